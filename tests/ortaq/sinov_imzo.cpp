#include "ortaq/sinov_imzo.h"

#include "app/platforma/manifest_imzosi.h"

#include <QJsonValue>

#include <sodium.h>

#include <stdexcept>

namespace zumrak::sinov {

KalitJufti yangiKalit() {
    if (sodium_init() < 0) throw std::runtime_error("sodium_init");
    KalitJufti k{QByteArray(crypto_sign_PUBLICKEYBYTES, '\0'), QByteArray(crypto_sign_SECRETKEYBYTES, '\0')};
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(k.ochiq.data()),
                        reinterpret_cast<unsigned char*>(k.maxfiy.data()));
    return k;
}

KalitJufti sinovKaliti() {
    if (sodium_init() < 0) throw std::runtime_error("sodium_init");
    // A PKCS#8 Ed25519 key is 48 bytes of DER whose last 32 are the seed.
    const QByteArray der = QByteArray::fromBase64(ZUMRAK_SINOV_KALITI_PEM);
    if (der.size() != 48) throw std::runtime_error("sinov kaliti o'qilmadi");
    KalitJufti k{QByteArray(crypto_sign_PUBLICKEYBYTES, '\0'), QByteArray(crypto_sign_SECRETKEYBYTES, '\0')};
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(k.ochiq.data()),
                             reinterpret_cast<unsigned char*>(k.maxfiy.data()),
                             reinterpret_cast<const unsigned char*>(der.constData() + 16));
    return k;
}

QString sinovKalitiFayli() { return QStringLiteral(ZUMRAK_SINOV_KALITI_FAYLI); }

ExamManifest imzola(ExamManifest m, const KalitJufti& k) {
    const QByteArray matn = manifestMatni(m);
    QByteArray imzo(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(imzo.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(matn.constData()),
                         static_cast<unsigned long long>(matn.size()),
                         reinterpret_cast<const unsigned char*>(k.maxfiy.constData()));
    m.signature = QString::fromLatin1(imzo.toBase64());
    m.signatureKey = QString::fromLatin1(k.ochiq.toBase64());
    return m;
}

QJsonObject imzola(QJsonObject manifest, const KalitJufti& k) {
    const auto m = ExamManifest::fromJson(manifest);
    if (!m) throw std::runtime_error("imzolanadigan manifest yaroqsiz");
    const ExamManifest i = imzola(*m, k);
    manifest.insert(QStringLiteral("signature"), i.signature);
    manifest.insert(QStringLiteral("signatureKey"), i.signatureKey);
    return manifest;
}

}  // namespace zumrak::sinov
