#include "app/platforma/qulf_jurnali.h"

#include "app/core/fayl.h"
#include "app/core/vaqt_manbai.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

namespace zumrak {

namespace {

FaylXatosi xato(const QString& nima, const QString& yol, const QString& sabab) {
    return FaylXatosi((nima + " " + yol + ": " + sabab).toStdString());
}

// The bytes of the journal; nothing when there is no file. Throws when it is there but
// cannot be read.
std::optional<QByteArray> baytlar(const QString& yol) {
    QFile f(yol);
    if (!f.exists()) return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) throw xato(QStringLiteral("o'qilmadi"), yol, f.errorString());
    QByteArray b = f.readAll();
    if (f.error() != QFileDevice::NoError) throw xato(QStringLiteral("o'qilmadi"), yol, f.errorString());
    return b;
}

std::optional<KutilayotganYiqilish> yozuvi(const QByteArray& b) {
    QJsonParseError jsonXato;
    const QJsonDocument doc = QJsonDocument::fromJson(b, &jsonXato);
    if (jsonXato.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return KutilayotganYiqilish::fromJson(doc.object());
}

// A verdict's worth of bytes to disk beside the journal and gone again. The side file is this
// check's own, so a write of the journal under way (in this or another process) is not touched.
void yozibKor(const QString& papka, const QString& yol) {
    if (!QDir().mkpath(papka)) throw FaylXatosi(("papka yaratilmadi " + papka).toStdString());
    const QString yan = yol + QStringLiteral(".tekshiruv");
    QFile f(yan);
    const KutilayotganYiqilish namuna{QStringLiteral("tekshiruv"), QStringLiteral("fokus"),
                                      VaqtManbai::joriy().hozir(), QStringLiteral("vaqt")};
    const QByteArray b = QJsonDocument(namuna.toJson()).toJson(QJsonDocument::Compact);
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size() &&
                    diskkaYoz(f);
    const QString sabab = f.errorString();
    f.close();
    QFile::remove(yan);
    if (!ok) throw xato(QStringLiteral("yozilmadi"), yan, sabab);
}

}  // namespace

FaylQulfJurnali::FaylQulfJurnali(QString papka)
    : _papka(std::move(papka)), _yol(faylYoli(_papka, QString::fromLatin1(faylNomi))) {}

QCoro::Task<std::optional<KutilayotganYiqilish>> FaylQulfJurnali::oqi() {
    // Only the journal itself is read: a ".yangi" left by an interrupted write is not a verdict.
    // The verdict may well be in a file that cannot be read now: that is no "nothing pending".
    const std::optional<QByteArray> b = baytlar(_yol);
    if (!b) co_return std::nullopt;
    if (auto yozuv = yozuvi(*b)) co_return yozuv;

    // Not a verdict we can send: kept for a technician, never quietly taken for "nothing".
    const QString vaqt =
        VaqtManbai::joriy().hozir().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString yangi;
    for (int n = 0;; ++n) {
        yangi = faylYoli(_papka, QStringLiteral("qulf-jurnal.buzuq-%1%2.json")
                                     .arg(vaqt, n == 0 ? QString() : QStringLiteral("-%1").arg(n)));
        if (!QFile::exists(yangi)) break;
    }
    QFile f(_yol);
    if (!f.rename(yangi)) throw xato(QStringLiteral("chetga olinmadi"), _yol, f.errorString());
    papkaniDiskkaYoz(_papka);
    _chetgaOlingan = yangi;
    co_return std::nullopt;
}

QCoro::Task<> FaylQulfJurnali::yoz(KutilayotganYiqilish yozuv) {
    if (!QDir().mkpath(_papka)) throw FaylXatosi(("papka yaratilmadi " + _papka).toStdString());
    atomikYoz(_yol, QJsonDocument(yozuv.toJson()).toJson(QJsonDocument::Compact),
              QStringLiteral(".yangi"));
    co_return;
}

QCoro::Task<> FaylQulfJurnali::yozishniTekshir() {
    yozibKor(_papka, _yol);
    co_return;
}

QCoro::Task<> FaylQulfJurnali::ochir() {
    QFile f(_yol);
    if (f.exists() && !f.remove()) throw xato(QStringLiteral("o'chirilmadi"), _yol, f.errorString());
    co_return;
}

QStringList FaylQulfJurnali::chetgaOlinganlar(const QString& papka) {
    QStringList r;
    const QDir d(papka);
    for (const QString& nom :
         d.entryList({QStringLiteral("qulf-jurnal.buzuq-*.json")}, QDir::Files, QDir::Name))
        r << faylYoli(papka, nom);
    return r;
}

JurnalKorigi FaylQulfJurnali::korigi(const QString& papka) {
    JurnalKorigi k;
    const QString yol = faylYoli(papka, QString::fromLatin1(faylNomi));
    try {
        if (const auto b = baytlar(yol)) {
            k.faylBor = true;
            k.yozuv = yozuvi(*b);
            k.buzuq = !k.yozuv;
        }
    } catch (const FaylXatosi& e) {
        k.faylBor = true;
        k.oqilmadi = QString::fromUtf8(e.what());
    }
    k.chetgaOlinganlar = chetgaOlinganlar(papka);
    try {
        yozibKor(papka, yol);
    } catch (const FaylXatosi& e) {
        k.yozilmaydi = QString::fromUtf8(e.what());
    }
    return k;
}

}  // namespace zumrak
