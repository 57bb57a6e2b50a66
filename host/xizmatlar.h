#pragma once

namespace zumrak::kanal {
class Uch;
}

namespace zumrak::host {

// Registers the native services on the host's end of the messenger, in the order voice, speech
// recognition, lock. A service this platform lacks is simply absent: the application then gets
// "no handler" on that channel and treats it as an ordinary failure.
void xizmatlarniRoyxatla(kanal::Uch& hostUchi);

}  // namespace zumrak::host
