#include "app/platforma/manifest_imzosi.h"

#include <sodium.h>

namespace zumrak {

namespace {

std::optional<QByteArray> base64dan(const QJsonValue& v, qsizetype uzunlik) {
    if (!v.isString()) return std::nullopt;
    const auto r = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() != uzunlik) return std::nullopt;
    // Only the one canonical spelling of those bytes.
    if (r.decoded.toBase64() != v.toString().toLatin1()) return std::nullopt;
    return r.decoded;
}

bool sodiumTayyor() {
    static const bool tayyor = sodium_init() >= 0;
    return tayyor;
}

}  // namespace

QByteArray manifestMatni(const ExamManifest& m) {
    return "zumrak-exam-manifest/1\nversion=" + m.version.toUtf8() + "\nfile=" + m.file.toUtf8() +
           "\nsha256=" + m.sha256.toLower().toUtf8() + "\nsizeBytes=" + QByteArray::number(m.sizeBytes) + '\n';
}

ImzoHolati imzoniTekshir(const ExamManifest& m, const QList<QByteArray>& kalitlar) {
    auto yoqmi = [](const QJsonValue& v) { return v.isUndefined() || v.isNull(); };
    if (yoqmi(m.signature) && yoqmi(m.signatureKey)) return ImzoHolati::imzosiz;
    const auto imzo = base64dan(m.signature, crypto_sign_BYTES);
    const auto kalit = base64dan(m.signatureKey, crypto_sign_PUBLICKEYBYTES);
    if (!imzo || !kalit) return ImzoHolati::buzuq;
    if (!kalitlar.contains(*kalit)) return ImzoHolati::begonaKalit;
    const QByteArray matn = manifestMatni(m);
    if (!sodiumTayyor() ||
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(imzo->constData()),
                                    reinterpret_cast<const unsigned char*>(matn.constData()),
                                    static_cast<unsigned long long>(matn.size()),
                                    reinterpret_cast<const unsigned char*>(kalit->constData())) != 0)
        return ImzoHolati::notogri;
    return ImzoHolati::togri;
}

QString imzoXabari(ImzoHolati h) {
    switch (h) {
        case ImzoHolati::togri: return {};
        case ImzoHolati::imzosiz: return QStringLiteral("manifest imzolanmagan");
        case ImzoHolati::buzuq: return QStringLiteral("manifest imzosining shakli noto'g'ri");
        case ImzoHolati::begonaKalit:
            return QStringLiteral("manifest stansiya tanimaydigan kalit bilan imzolangan");
        case ImzoHolati::notogri:
            return QStringLiteral("manifest imzosi mos emas: imzolangandan keyin o'zgartirilgan");
    }
    return {};
}

std::optional<QByteArray> ochiqKalit(const QString& base64) {
    return base64dan(QJsonValue(base64), crypto_sign_PUBLICKEYBYTES);
}

QList<QByteArray> ichkiKalitlar() {
    QList<QByteArray> r;
    for (const QString& k : QStringLiteral(ZUMRAK_YANGILANISH_KALITLARI).split(u',', Qt::SkipEmptyParts))
        if (const auto kalit = ochiqKalit(k.trimmed())) r << *kalit;
    return r;
}

}  // namespace zumrak
