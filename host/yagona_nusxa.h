#pragma once

#include <memory>

namespace zumrak::host {

// Holds the one-instance-per-session claim for as long as it lives.
class YagonaNusxa {
public:
    virtual ~YagonaNusxa() = default;
};

// Claims the session's single instance; nothing when another instance holds it.
std::unique_ptr<YagonaNusxa> yagonaNusxaniEgalla();

}  // namespace zumrak::host
