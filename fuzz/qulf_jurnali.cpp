// The lock journal with arbitrary content. A verdict read from it is written back through the
// journal and must read back equal (a verdict that does not survive its own journal is lost);
// after removal nothing is read. Content that is no verdict must be kept aside byte for byte,
// never dropped. Times whose UTC year has no four-digit ISO form are left out of
// the round trip: the journal's times come from the station's clock, which never gets there.
//   build/fuzz/fuzz/fuzz_qulf_jurnali -dict=fuzz/qulf_jurnali.dict korpus fuzz/tohum/qulf_jurnali
#include "app/core/fayl.h"
#include "app/platforma/qulf_jurnali.h"
#include "fuzz/fayl_yordam.h"

using namespace zumrak;

namespace {
void topildi(const char* nima) { fuzz::topildi("qulf_jurnali", nima); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::ilovaniTayyorla(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bayt, std::size_t soni) {
    fuzz::faylgaYoz(QString::fromLatin1(FaylQulfJurnali::faylNomi), bayt, soni);
    FaylQulfJurnali jurnal(fuzz::papka());
    const std::optional<KutilayotganYiqilish> oqilgan = fuzz::oxirigacha(jurnal.oqi());
    if (!oqilgan) {
        const std::optional<QString> chetda = jurnal.chetgaOlingan();
        if (!chetda) topildi("content that is no verdict was neither read nor kept");
        if (QFile::exists(jurnal.yol())) topildi("content kept aside is still taken for the journal");
        QFile f(*chetda);
        if (!f.open(QIODevice::ReadOnly) ||
            f.readAll() != QByteArray(reinterpret_cast<const char*>(bayt), static_cast<qsizetype>(soni)))
            topildi("content kept aside is not what the journal held");
        f.remove();
        return 0;
    }
    if (oqilgan->examId.isEmpty() || !oqilgan->vaqt.isValid())
        topildi("a verdict without an attempt or a time");

    const int yil = oqilgan->vaqt.toUTC().date().year();
    if (yil < 1 || yil > 9999) return 0;
    try {
        fuzz::oxirigacha(jurnal.yoz(*oqilgan));
    } catch (const FaylXatosi&) {
        topildi("the verdict cannot be written back");
    }
    const std::optional<KutilayotganYiqilish> qayta = fuzz::oxirigacha(jurnal.oqi());
    if (!qayta) topildi("a written verdict does not read back");
    if (!(*qayta == *oqilgan)) topildi("the verdict changed on its way through the journal");

    fuzz::oxirigacha(jurnal.ochir());
    if (fuzz::oxirigacha(jurnal.oqi())) topildi("a removed verdict still reads");
    return 0;
}
