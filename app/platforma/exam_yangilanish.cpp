#include "app/platforma/exam_yangilanish.h"

#include "app/core/aloqa_xatosi.h"
#include "app/core/fayl.h"
#include "app/core/http_mijoz.h"
#include "app/platforma/exam_qulfi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QStringDecoder>

#ifdef Q_OS_WIN
#include "app/platforma/windows_yangilanish_tizimi.h"
#else
#include "app/platforma/posix_yangilanish_tizimi.h"
#endif

namespace zumrak {

namespace {

// The pending record's object. Throws YangilanishXatosi when it cannot be read as one.
QJsonObject yozuvniOqi(const QString& yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) throw YangilanishXatosi(yol + ": " + f.errorString());
    const QByteArray baytlar = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString matn = utf8.decode(baytlar);
    const QJsonValue v = jsonOqi(matn);
    if (utf8.hasError() || !v.isObject()) throw YangilanishXatosi(yol + QStringLiteral(": shakli noto'g'ri"));
    return v.toObject();
}

// Builds made for tests take a shorter period from ZUMRAK_YANGILANISH_ORALIGI (seconds), so an
// end-to-end run sees the checks around an exam without waiting half an hour.
qint64 tekshirishOraligi() {
#ifdef ZUMRAK_YANGILANISH_MUHITI
    bool ok = false;
    const qint64 s = qEnvironmentVariable("ZUMRAK_YANGILANISH_ORALIGI").toLongLong(&ok);
    if (ok && s > 0) return s * 1000;
#endif
    return ExamYangilanish::oraliqMs;
}

}  // namespace

QString yangilanishHolatiNomi(YangilanishHolati h) {
    switch (h) {
        case YangilanishHolati::kutish: return QStringLiteral("kutish");
        case YangilanishHolati::tekshirilmoqda: return QStringLiteral("tekshirilmoqda");
        case YangilanishHolati::yuklanmoqda: return QStringLiteral("yuklanmoqda");
        case YangilanishHolati::tayyor: return QStringLiteral("tayyor");
        case YangilanishHolati::xato: return QStringLiteral("xato");
    }
    return {};
}

int versiyaSolishtir(const QString& v, const QString& joriy) {
    const QStringList a = v.split(u'.');
    const QStringList b = joriy.split(u'.');
    auto qism = [](const QStringList& l, qsizetype i) -> qint64 {
        if (i >= l.size()) return 0;
        bool ok = false;
        const qint64 n = l[i].toLongLong(&ok);
        return ok ? n : 0;
    };
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qint64 x = qism(a, i), y = qism(b, i);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

ExamYangilanish::ExamYangilanish(std::function<bool()> qulfYoqilganmi,
                                 std::shared_ptr<HttpYangilanishTarmogi> tarmoq,
                                 std::shared_ptr<YangilanishTizimi> tizim, QString joriyVersiya)
    : _qulfYoqilganmi(std::move(qulfYoqilganmi)),
      _tarmoq(std::move(tarmoq)),
      _tizim(std::move(tizim)),
      _joriyVersiya(std::move(joriyVersiya)) {
    if (!_tarmoq || !_tizim) throw HolatXatosi("ExamYangilanish: tarmoq yoki tizim berilmagan");
}

void ExamYangilanish::_holatga(YangilanishHolati h, QString xato) {
    _holat = h;
    if (h == YangilanishHolati::xato) _oxirgiXato = std::move(xato);
    emit ozgardi();
}

void ExamYangilanish::fondaBoshla() {
    if (_taymer.faol()) return;
    _taymer = harSafar(tekshirishOraligi(), [this] { yolgaQoy(tekshir(), "yangilanish"); });
    // The first check at once, on the loop's next turn: setting up its secure connection is no
    // part of the step that started it (at startup, building the first screen).
    navbatga([this, q = _tirik.qorovul()] {
        if (q) yolgaQoy(tekshir(), "yangilanish");
    });
}

QCoro::Task<> ExamYangilanish::tekshir() {
    if (_qulfYoqilganmi && _qulfYoqilganmi()) co_return;
    if (_holat == YangilanishHolati::tekshirilmoqda || _holat == YangilanishHolati::yuklanmoqda)
        co_return;
    _holatga(YangilanishHolati::tekshirilmoqda);
    const Qorovul q = _tirik.qorovul();
    const auto tarmoq = _tarmoq;
    try {
        const std::optional<QJsonValue> json = co_await tarmoq->manifest();
        if (!q) co_return;
        if (!json) {
            _holatga(YangilanishHolati::kutish);
            co_return;
        }
        const std::optional<ExamManifest> m = ExamManifest::fromJson(*json);
        if (!m) throw YangilanishXatosi(QStringLiteral("manifest to'liq emas yoki shakli noto'g'ri"));
        if (versiyaSolishtir(m->version, _joriyVersiya) != 1) {
            _holatga(YangilanishHolati::kutish);
            co_return;
        }
        if (_tayyorVersiya == m->version) {
            _holatga(YangilanishHolati::tayyor);
            co_return;
        }
        co_await _yukla(*m);
    } catch (const AloqaXatosi&) {
        // The network or the server: the next check simply tries again.
        if (q) _holatga(YangilanishHolati::kutish);
    } catch (const std::exception& x) {
        if (q) _holatga(YangilanishHolati::xato, QString::fromUtf8(x.what()));
    }
}

QCoro::Task<> ExamYangilanish::_yukla(ExamManifest m) {
    _holatga(YangilanishHolati::yuklanmoqda);
    const Qorovul q = _tirik.qorovul();
    const auto tarmoq = _tarmoq;
    const auto tizim = _tizim;
    const QString kutilayotgan = _kutilayotgan();
    const QString papka = tizim->papka();
    if (!QDir().mkpath(papka)) throw YangilanishXatosi(papka + QStringLiteral(": papka yaratilmadi"));
    const QString zip = faylYoli(papka, "zumrak-exam-" + m.version + ".zip");
    co_await tarmoq->yukla(m.file, zip, m.sizeBytes);
    if (!q) co_return;

    const qint64 hajm = QFileInfo(zip).size();
    QString xesh;
    try {
        xesh = (co_await tizim->sha256(zip)).toLower();
    } catch (...) {
        QFile::remove(zip);
        throw;
    }
    if (!q) co_return;
    const bool xeshMos = xesh == m.sha256;
    if (hajm != m.sizeBytes || !xeshMos) {
        QFile::remove(zip);
        throw YangilanishXatosi(QStringLiteral("yuklangan fayl buzilgan (hajm %1 / %2, xesh mos: %3)")
                                    .arg(hajm)
                                    .arg(m.sizeBytes)
                                    .arg(xeshMos ? u"true" : u"false"));
    }

    const QString pending = QDir::toNativeSeparators(faylYoli(papka, "pending-" + m.version));
    QDir(pending).removeRecursively();
    try {
        co_await tizim->zipOch(zip, pending);
    } catch (...) {
        QFile::remove(zip);
        QDir(pending).removeRecursively();
        throw;
    }
    QFile::remove(zip);
    if (!q) co_return;
    atomikYoz(kutilayotgan,
              jsonYoz(TartibliObyekt{{QStringLiteral("version"), m.version},
                                     {QStringLiteral("dir"), pending}}));
    _tayyorVersiya = m.version;
    _holatga(YangilanishHolati::tayyor);
}

QCoro::Task<bool> ExamYangilanish::ornat() {
    if ((_qulfYoqilganmi && _qulfYoqilganmi()) || _holat != YangilanishHolati::tayyor) co_return false;
    const Qorovul q = _tirik.qorovul();
    const auto tizim = _tizim;
    try {
        const QJsonValue dir = yozuvniOqi(_kutilayotgan()).value(QStringLiteral("dir"));
        if (!dir.isString()) throw YangilanishXatosi(QStringLiteral("pending.json: \"dir\" matn emas"));
        const QString papka = dir.toString();
        co_await tizim->almashtir(papka);
        co_return true;
    } catch (const std::exception& x) {
        if (q) _holatga(YangilanishHolati::xato, QString::fromUtf8(x.what()));
    }
    co_return false;
}

std::optional<TayyorYangilanish> tayyorYangilanishniOqi(const QString& yol, const QString& joriy) {
    if (!QFileInfo::exists(yol)) return std::nullopt;
    try {
        const QJsonObject o = yozuvniOqi(yol);
        const QJsonValue version = o.value(QStringLiteral("version"));
        const QJsonValue dir = o.value(QStringLiteral("dir"));
        if (version.isString() && dir.isString() && QFileInfo(dir.toString()).isDir() &&
            versiyaSolishtir(version.toString(), joriy) == 1)
            return TayyorYangilanish{version.toString(), dir.toString()};
    } catch (const YangilanishXatosi&) {
        // Unreadable: the same as stale.
    }
    return std::nullopt;
}

QCoro::Task<bool> ExamYangilanish::boshidaQollash() {
    const QString yol = _kutilayotgan();
    if (!QFileInfo::exists(yol)) co_return false;
    const auto tizim = _tizim;
    try {
        if (const auto t = tayyorYangilanishniOqi(yol, _joriyVersiya)) {
            co_await tizim->almashtir(t->papka);
            co_return true;
        }
    } catch (const std::exception&) {
        // Unreadable, or the script did not start: dropped like a stale record.
    }
    QFile::remove(yol);
    co_return false;
}

std::function<void()> avtoOrnatishniUlash(const std::shared_ptr<ExamYangilanish>& yangilanish,
                                          const std::shared_ptr<ExamQulfi>& qulf,
                                          std::function<void()> chiqish) {
    auto ishlamoqda = std::make_shared<bool>(false);
    auto ishlovchi = [w = std::weak_ptr<ExamYangilanish>(yangilanish), ishlamoqda, chiqish] {
        auto y = w.lock();
        if (!y || *ishlamoqda || y->holat() != YangilanishHolati::tayyor) return;
        *ishlamoqda = true;
        auto urinish = [](std::shared_ptr<ExamYangilanish> y, std::shared_ptr<bool> ishlamoqda,
                          std::function<void()> chiqish) -> QCoro::Task<> {
            bool boshlandi = false;
            try {
                boshlandi = co_await y->ornat();
            } catch (...) {
                boshlandi = false;
            }
            if (boshlandi && chiqish) chiqish();
            *ishlamoqda = false;
        };
        yolgaQoy(urinish(std::move(y), ishlamoqda, chiqish), "avtoOrnatish");
    };
    const QMetaObject::Connection c1 =
        QObject::connect(yangilanish.get(), &ExamYangilanish::ozgardi, yangilanish.get(), ishlovchi);
    const QMetaObject::Connection c2 =
        QObject::connect(qulf.get(), &ExamQulfi::ozgardi, qulf.get(), ishlovchi);
    return [c1, c2] {
        QObject::disconnect(c1);
        QObject::disconnect(c2);
    };
}

std::shared_ptr<YangilanishTizimi> standartYangilanishTizimi(const QString& papka) {
#ifdef Q_OS_WIN
    using Tizim = WindowsYangilanishTizimi;
#else
    using Tizim = PosixYangilanishTizimi;
#endif
    return std::make_shared<Tizim>(std::make_shared<QtJarayonYurgizuvchi>(), JarayonMalumoti::joriy(),
                                   papka.isEmpty() ? Tizim::standartPapka() : papka);
}

}  // namespace zumrak
