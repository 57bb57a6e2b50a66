// The update manifest as the server may send it: strict UTF-8, the JSON reader, the manifest's
// rules. What passes names a file the station will fetch and write, so it must be exactly the
// version's zip (no path in it), with a digest and a size it can check; and the reader must not
// take anything but one JSON value for a manifest. (Its signature is checked by libsodium, outside
// this target.)
//   build/fuzz/fuzz/fuzz_yangilanish_manifesti -dict=fuzz/yangilanish_manifesti.dict korpus fuzz/tohum/yangilanish_manifesti
#include "app/core/http_mijoz.h"
#include "app/platforma/exam_manifest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void topildi(const char* nima) {
    std::fprintf(stderr, "yangilanish_manifesti: %s\n", nima);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bayt, std::size_t soni) {
    using namespace zumrak;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString matn = utf8.decode(QByteArrayView(bayt, static_cast<qsizetype>(soni)));
    if (utf8.hasError()) return 0;
    const QJsonValue v = jsonOqi(matn);
    if (v.isObject()) {
        // The reader wraps the text to accept bare scalars; an object it returns must be the
        // whole text's own object.
        QJsonParseError xato{};
        const QJsonDocument yolgiz = QJsonDocument::fromJson(matn.toUtf8(), &xato);
        if (xato.error != QJsonParseError::NoError || yolgiz.object() != v.toObject())
            topildi("an object read out of text that is not that one object");
    }
    const std::optional<ExamManifest> m = ExamManifest::fromJson(v);
    if (!m) return 0;
    static const QRegularExpression versiya(QStringLiteral("\\A[0-9]+\\.[0-9]+\\.[0-9]+\\z"));
    static const QRegularExpression xesh(QStringLiteral("\\A[0-9a-f]{64}\\z"));
    if (!versiya.match(m->version).hasMatch()) topildi("a version that is not X.Y.Z");
    if (m->file != QStringLiteral("zumrak-exam-%1.zip").arg(m->version) ||
        m->file.contains(u'/') || m->file.contains(u'\\'))
        topildi("a file name that is not the version's zip");
    if (!xesh.match(m->sha256).hasMatch()) topildi("a digest that is not 64 lower-case hex digits");
    if (m->sizeBytes <= 0) topildi("a size that is not positive");
    if (m->sizeBytes > ExamManifest::engKattaHajm) topildi("a size over the largest update");
    return 0;
}
