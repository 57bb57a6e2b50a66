#pragma once

#include <QString>

namespace zumrak {

// The tone a toast is drawn in.
enum class ToastOhang { qora, yashil, qizil };

// A short message at the bottom of a screen. `id` lets the owner's timer clear only its own toast.
struct Toast {
    QString xabar;
    ToastOhang ohang = ToastOhang::qora;
    int id = 0;

    static constexpr int korinishMs = 2400;

    friend bool operator==(const Toast&, const Toast&) = default;
};

}  // namespace zumrak
