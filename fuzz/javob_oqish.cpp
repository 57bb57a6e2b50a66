// Every reply reader on arbitrary bytes: the only way out of a reader is a value or a
// ShaklXatosi. Anything else (another exception, a sanitizer report) is a finding.
//   cmake --preset fuzz && cmake --build --preset fuzz
//   build/fuzz/fuzz/fuzz_javob_oqish -dict=fuzz/javob_oqish.dict -max_total_time=300 korpus fuzz/tohum/javob_oqish
#include "app/core/json_oquvchi.h"
#include "app/exam/exam_urinishi.h"
#include "app/exam/javob_natijasi.h"
#include "app/royxat/royxat_sahifasi.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>

namespace {

template <class F>
void oqib(F&& f) {
    try {
        f();
    } catch (const zumrak::ShaklXatosi&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bayt, std::size_t soni) {
    using namespace zumrak;
    // Bodies reach the readers only after strict UTF-8 decoding.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString matn = utf8.decode(QByteArrayView(bayt, static_cast<qsizetype>(soni)));
    if (utf8.hasError()) return 0;
    QJsonValue v;
    try {
        v = jsonTana(matn);
    } catch (const ShaklXatosi&) {
        return 0;
    }
    oqib([&] { RoyxatSahifasi::oqi(v); });
    oqib([&] { ExamUrinishi::oqi(v); });
    oqib([&] { JavobNatijasi::oqi(v); });
    oqib([&] { ExamNatijasi::oqi(v); });
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("items")).isArray())
            for (const QJsonValue& q : o.value(QStringLiteral("items")).toArray()) oqib([&] { Oquvchi::oqi(q); });
        oqib([&] { ExamSavoli::oqi(o.value(QStringLiteral("question"))); });
        // The finish reply carries its result one level down.
        oqib([&] { ExamNatijasi::oqi(o.value(QStringLiteral("result")), QStringLiteral("result")); });
    }
    return 0;
}
