// The publisher's signature on an update manifest: what the station accepts, as one table of
// the manifests a server may send.
#include "app/platforma/manifest_imzosi.h"
#include "ortaq/sinov_imzo.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace zumrak {
namespace {

using H = ImzoHolati;

const QString xesh = QStringLiteral("ab12cd34ef56ab12cd34ef56ab12cd34ef56ab12cd34ef56ab12cd34ef56ab12");

QJsonObject manifest() {
    return QJsonObject{{"version", "0.1.10"}, {"file", "zumrak-exam-0.1.10.zip"}, {"sha256", xesh},
                       {"sizeBytes", 48213}};
}

// What the station reads the server's text as.
H tekshir(const QByteArray& matn, const QList<QByteArray>& kalitlar) {
    const auto m = ExamManifest::fromJson(QJsonDocument::fromJson(matn).object());
    if (!m) {
        ADD_FAILURE() << "not a manifest: " << matn.constData();
        return H::imzosiz;
    }
    return imzoniTekshir(*m, kalitlar);
}

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

TEST(ManifestImzosi, TheCanonicalTextIsFixedWhateverTheJsonLooksLike) {
    auto m = ExamManifest::fromJson(manifest());
    ASSERT_TRUE(m);
    // The publishing tool signs exactly these bytes.
    EXPECT_EQ(manifestMatni(*m), QByteArray("zumrak-exam-manifest/1\nversion=0.1.10\nfile=zumrak-exam-0.1.10.zip\n"
                                            "sha256=" + xesh.toLatin1() + "\nsizeBytes=48213\n"));
    m->sha256 = xesh.toUpper();
    EXPECT_EQ(manifestMatni(*m).count(xesh.toLatin1()), 1) << "the digest is signed in lower case";
}

TEST(ManifestImzosi, AcceptsOnlyAManifestSignedByABuiltInKey) {
    const sinov::KalitJufti eski = sinov::yangiKalit(), yangi = sinov::yangiKalit(), begona = sinov::yangiKalit();
    // Rotating: the stations carry the old and the new key while releases move to the new one.
    const QList<QByteArray> ikkala{eski.ochiq, yangi.ochiq};
    const QList<QByteArray> faqatYangi{yangi.ochiq};
    const QJsonObject imzolangan = sinov::imzola(manifest(), yangi);
    auto bilan = [&](std::function<void(QJsonObject&)> ozgart) {
        QJsonObject o = imzolangan;
        ozgart(o);
        return json(o);
    };
    const QString imzo = imzolangan.value("signature").toString();
    struct Hol {
        const char* nima;
        QByteArray matn;
        QList<QByteArray> kalitlar;
        H kutilgan;
    } hollar[] = {
        {"signed by the new key", json(imzolangan), ikkala, H::togri},
        {"signed by the old key, still built in", json(sinov::imzola(manifest(), eski)), ikkala, H::togri},
        {"signed by the old key, no longer built in", json(sinov::imzola(manifest(), eski)), faqatYangi, H::begonaKalit},
        {"signed by a key nobody built in", json(sinov::imzola(manifest(), begona)), ikkala, H::begonaKalit},
        {"another key's signature naming a built-in key",
         bilan([&](QJsonObject& o) { o["signature"] = sinov::imzola(manifest(), begona)["signature"]; }), ikkala,
         H::notogri},
        {"version (and its file) changed",
         bilan([](QJsonObject& o) { o["version"] = "9.0.0"; o["file"] = "zumrak-exam-9.0.0.zip"; }), ikkala, H::notogri},
        {"digest changed", bilan([](QJsonObject& o) { o["sha256"] = QString(64, u'0'); }), ikkala, H::notogri},
        {"size changed", bilan([](QJsonObject& o) { o["sizeBytes"] = 48214; }), ikkala, H::notogri},
        // What a server may do to the JSON without touching what was signed.
        {"members reordered and spaced by the server",
         "{ \"signatureKey\" : \"" + yangi.ochiq.toBase64() + "\",\n  \"sizeBytes\": 48213.0, \"signature\": \"" +
             imzo.toLatin1() + "\", \"sha256\": \"" + xesh.toLatin1() + "\", \"file\": \"zumrak-exam-0.1.10.zip\", "
             "\"version\": \"0.1.10\" }",
         ikkala, H::togri},
        {"digest in upper case", bilan([](QJsonObject& o) { o["sha256"] = xesh.toUpper(); }), ikkala, H::togri},
        {"unknown extra members", bilan([](QJsonObject& o) { o["notes"] = "tez"; o["minVersion"] = "0.1.0"; }),
         ikkala, H::togri},
        {"no signature at all", json(manifest()), ikkala, H::imzosiz},
        {"a signature without its key", bilan([](QJsonObject& o) { o.remove("signatureKey"); }), ikkala, H::buzuq},
        {"a key without a signature", bilan([](QJsonObject& o) { o.remove("signature"); }), ikkala, H::buzuq},
        {"signature not base64", bilan([](QJsonObject& o) { o["signature"] = "imzo!"; }), ikkala, H::buzuq},
        {"signature one byte short",
         bilan([&](QJsonObject& o) {
             o["signature"] = QString::fromLatin1(QByteArray::fromBase64(imzo.toLatin1()).chopped(1).toBase64());
         }),
         ikkala, H::buzuq},
        {"signature as a number", bilan([](QJsonObject& o) { o["signature"] = 5; }), ikkala, H::buzuq},
        {"no key built in", json(imzolangan), {}, H::begonaKalit},
    };
    for (const Hol& h : hollar) EXPECT_EQ(tekshir(h.matn, h.kalitlar), h.kutilgan) << h.nima;
    // Each refusal has its own reason.
    QStringList xabarlar;
    for (H h : {H::imzosiz, H::buzuq, H::begonaKalit, H::notogri}) xabarlar << imzoXabari(h);
    xabarlar.removeDuplicates();
    EXPECT_EQ(xabarlar.size(), 4);
    EXPECT_TRUE(imzoXabari(H::togri).isEmpty());
}

TEST(ManifestImzosi, OnlyTestBuildsCarryTheRepositorysTestKey) {
    const QByteArray sinovKaliti = sinov::sinovKaliti().ochiq;
    EXPECT_EQ(ochiqKalit(QString::fromLatin1(sinovKaliti.toBase64())), sinovKaliti);
    EXPECT_EQ(ochiqKalit(QStringLiteral("qisqa")), std::nullopt);
#ifdef ZUMRAK_YANGILANISH_MUHITI
    EXPECT_TRUE(ichkiKalitlar().contains(sinovKaliti));
#else
    EXPECT_FALSE(ichkiKalitlar().contains(sinovKaliti));
#endif
}

}  // namespace
}  // namespace zumrak
