#pragma once

#include <QStringList>

#include <memory>

namespace zumrak::host {

class HostOynasi;

// The platform's own steps of the process start, taken by `hostMain` in this order: console,
// arguments, (single instance), what a lock left behind, COM, before the UI toolkit, (UI
// toolkit, window), window ready. Destroying it undoes what it opened.
class PlatformaBoshi {
public:
    virtual ~PlatformaBoshi() = default;
    // Joins the console of the program that started us, if any.
    virtual void konsolniUla() {}
    // The application's arguments in order, without the program path.
    virtual QStringList argumentlar(int argc, char** argv) const;
    // Puts back what a lock of an earlier run changed in the system and could not put back
    // itself (the process died while locked). Only the instance that holds the station runs it.
    virtual void qulfQoldiginiTikla() {}
    // The native services' apartment, on the UI thread.
    virtual void comniOch() {}
    // Just before the UI toolkit starts: its platform options.
    virtual void uiOldidan() {}
    // After the UI toolkit starts: an installer's registration of this installation names the
    // running version (self-update changes it behind the installer's back).
    virtual void ornatishniQaydEt() {}
    // The window exists (native handle made) and is not shown yet.
    virtual void oynaYaratildi(HostOynasi&) {}
    // Writes text to standard output as the reader sees it: UTF-8, or wide characters on a
    // Windows console, whose code page would mangle it.
    virtual void chiqar(const QString& matn) const;
};

std::unique_ptr<PlatformaBoshi> platformaBoshi();

}  // namespace zumrak::host
