#pragma once

#include "kanal/baytlar.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zumrak::kanal {

// What the sender of a message gets back. An empty `baytlar` with `turi == javob` is the
// codec's "not implemented"; `ishlovchiYoq` means nobody listens on the channel.
enum class JavobTuri { javob, ishlovchiYoq };
struct Javob {
    JavobTuri turi = JavobTuri::javob;
    Baytlar baytlar;
};

using JavobFn = std::function<void(Javob)>;
// A handler answers through `javobBer`, now or later, once; answering more than once does
// nothing, and a handler that drops it unanswered answers "not implemented".
using JavobBer = std::function<void(Baytlar)>;
using Ishlovchi = std::function<void(const Baytlar& xabar, JavobBer javobBer)>;
// Runs work later on the owner's event loop.
using Ijrochi = std::function<void(std::function<void()>)>;

class Messenger;

// One end of the messenger. What one end sends reaches the handler the other end set.
class Uch {
public:
    void send(const std::string& kanal, Baytlar xabar, JavobFn javob = {});
    // A null handler removes the channel's handler.
    void setHandler(const std::string& kanal, Ishlovchi ishlovchi);

private:
    friend class Messenger;
    Uch(Messenger& m, int tomon) : _m(m), _tomon(tomon) {}
    Messenger& _m;
    int _tomon;
};

// The in-process messenger between the application and the host. Every message and every reply
// is delivered through the executor, never inside the sender's call; only bytes cross. Once the
// messenger is destroyed nothing more is delivered or answered, and a message whose delivery
// work the executor throws away unrun is not answered either.
class Messenger {
public:
    explicit Messenger(Ijrochi ijrochi);
    Messenger(const Messenger&) = delete;
    Messenger& operator=(const Messenger&) = delete;
    ~Messenger();

    Uch& ilova() { return _ilova; }
    Uch& host() { return _host; }

private:
    friend class Uch;
    struct Holat;
    std::shared_ptr<Holat> _holat;
    Uch _ilova{*this, 0};
    Uch _host{*this, 1};
};

}  // namespace zumrak::kanal
