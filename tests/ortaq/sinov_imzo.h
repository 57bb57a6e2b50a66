#pragma once

#include "app/platforma/exam_manifest.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace zumrak::sinov {

// An Ed25519 key pair for signing manifests in tests.
struct KalitJufti {
    QByteArray ochiq;   // 32 bytes
    QByteArray maxfiy;  // 64 bytes (libsodium's form)
};

KalitJufti yangiKalit();
// The repository's test key (tests/sinov-kaliti), which test builds accept; built in, so tests
// read no file for it.
KalitJufti sinovKaliti();
// Its private key file, for tools/yangilanish-chop-et.
QString sinovKalitiFayli();

// The manifest with "signature" and "signatureKey" by this key, over the canonical text.
ExamManifest imzola(ExamManifest m, const KalitJufti& k);
// The same on a manifest object as the server sends it (other members kept).
QJsonObject imzola(QJsonObject manifest, const KalitJufti& k);

}  // namespace zumrak::sinov
