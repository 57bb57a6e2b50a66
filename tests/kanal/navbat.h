#pragma once

#include "kanal/messenger.h"

#include <cstddef>
#include <deque>
#include <functional>

namespace zumrak::sinov {

// A hand-driven executor: work waits in a queue until the test runs it.
struct Navbat {
    std::deque<std::function<void()>> ishlar;

    kanal::Ijrochi ijrochi() {
        return [this](std::function<void()> ish) { ishlar.push_back(std::move(ish)); };
    }

    // Runs the oldest piece of work; false when there is none.
    bool bittasi() {
        if (ishlar.empty()) return false;
        auto ish = std::move(ishlar.front());
        ishlar.pop_front();
        ish();
        return true;
    }

    // Runs work until none is left, including work posted meanwhile; returns how much ran.
    std::size_t hammasi() {
        std::size_t n = 0;
        while (bittasi()) ++n;
        return n;
    }
};

}  // namespace zumrak::sinov
