#pragma once

#include "app/platforma/exam_manifest.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zumrak {

// An update manifest is trusted only through its publisher's Ed25519 signature, made offline
// with a key the station carries built in: whoever answers for the update server (or the TLS path
// to it) cannot make the station run code of their own.
//
// The signature covers a canonical text of the members, never the JSON as sent, so a server that
// re-serialises or reorders the object does not break it:
//   "zumrak-exam-manifest/1\nversion=<version>\nfile=<file>\nsha256=<lower case>\nsizeBytes=<n>\n"
// It is carried as two added members: "signature" (base64 of the 64-byte signature) and
// "signatureKey" (base64 of the signer's 32-byte public key). Other members are ignored.

// togri: signed by a key the station carries; the others are why not.
enum class ImzoHolati { togri, imzosiz, buzuq, begonaKalit, notogri };

// The text the signature covers.
QByteArray manifestMatni(const ExamManifest& m);

ImzoHolati imzoniTekshir(const ExamManifest& m, const QList<QByteArray>& kalitlar);
// Why the manifest is refused, for the updater's state (empty for `togri`).
QString imzoXabari(ImzoHolati h);

// A public key from its base64 text; nothing unless it is exactly 32 bytes.
std::optional<QByteArray> ochiqKalit(const QString& base64);
// The keys built into this program at configure time (ZUMRAK_YANGILANISH_KALITLARI, and the test
// key in test builds). Empty: self-update is off.
QList<QByteArray> ichkiKalitlar();

}  // namespace zumrak
