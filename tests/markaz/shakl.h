#pragma once

#include "app/core/shakl_xatosi.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <exception>
#include <string>

// What the station's own readers leave open. They read some fields leniently (a missing flag
// takes a default, any status text passes, a result with an unknown status reads as none) so
// an old server still works; the demo centre sends every one of them. Each check returns the
// list of problems found, so a failure names every bad field at once.
namespace zumrak::sinov::shakl {

// Runs one of the station's readers; empty when it read the reply, else why it could not.
template <class F>
std::string oqilmadi(F&& oqi) {
    try {
        oqi();
        return {};
    } catch (const ShaklXatosi& e) {
        return e.xabar.toStdString();
    } catch (const std::exception& e) {
        return e.what();
    }
}

QStringList examUrinishi(const QJsonValue& v);
QStringList examNatijasi(const QJsonValue& v);
QStringList javobNatijasi(const QJsonValue& v);
// The sign-in reply; the session's reader of it is its own business.
QStringList tokenJufti(const QJsonValue& v);
// A refusal: "error" a string, "message" a string or a list of strings.
QStringList rad(const QJsonValue& v);

}  // namespace zumrak::sinov::shakl
