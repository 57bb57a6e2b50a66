#include "app/platforma/exam_yangilanish.h"

#include "almashtir/tizim.h"
#include "almashtir/yozuvlar.h"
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

QString matnga(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string utf8ga(const QString& s) { return s.toStdString(); }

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

// The staged version's folder and file list, from the staging folder and the version alone.
QString pendingPapkasi(const QString& papka, const QString& versiya) {
    return qYol(almashtir::pendingPapkasi(fsYol(papka), utf8ga(versiya)));
}

}  // namespace

QString yangilanishHolatiNomi(YangilanishHolati h) {
    switch (h) {
        case YangilanishHolati::kutish: return QStringLiteral("kutish");
        case YangilanishHolati::tekshirilmoqda: return QStringLiteral("tekshirilmoqda");
        case YangilanishHolati::yuklanmoqda: return QStringLiteral("yuklanmoqda");
        case YangilanishHolati::tayyor: return QStringLiteral("tayyor");
        case YangilanishHolati::xato: return QStringLiteral("xato");
        case YangilanishHolati::ochirilgan: return QStringLiteral("ochirilgan");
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

std::optional<TayyorYangilanish> tayyorYangilanishniOqi(const QString& papka, const QString& joriy,
                                                        const QList<QByteArray>& kalitlar, QString* sabab) {
    auto yoq = [&](const QString& s) -> std::optional<TayyorYangilanish> {
        if (sabab) *sabab = s;
        return std::nullopt;
    };
    const QString yol = faylYoli(papka, QStringLiteral("pending.json"));
    if (papka.isEmpty() || !QFileInfo::exists(yol)) return yoq(QStringLiteral("kutilayotgan yangilanish yo'q"));
    QJsonObject o;
    try {
        o = yozuvniOqi(yol);
    } catch (const YangilanishXatosi& x) {
        return yoq(x.xabar());
    }
    const QString versiya = o.value(QStringLiteral("version")).toString();
    const std::optional<ExamManifest> m = ExamManifest::fromJson(o.value(QStringLiteral("manifest")));
    if (!m || m->version != versiya) return yoq(QStringLiteral("pending.json: manifest yo'q yoki versiyaga mos emas"));
    if (const ImzoHolati h = imzoniTekshir(*m, kalitlar); h != ImzoHolati::togri) return yoq(imzoXabari(h));
    if (versiyaSolishtir(versiya, joriy) != 1)
        return yoq(QStringLiteral("%1 versiya o'rnatilganidan (%2) yangi emas").arg(versiya, joriy));
    if (almashtir::muvaffaqiyatsizmi(fsYol(papka), utf8ga(versiya)))
        return yoq(QStringLiteral("%1 versiya avval o'rnatilmagan").arg(versiya));
    if (!QFileInfo(pendingPapkasi(papka, versiya)).isDir() ||
        !QFileInfo::exists(qYol(almashtir::royxatYoli(fsYol(papka), utf8ga(versiya)))))
        return yoq(QStringLiteral("%1 versiyaning tayyorlangan papkasi yoki ro'yxati yo'q").arg(versiya));
    return TayyorYangilanish{versiya, *m};
}

ExamYangilanish::ExamYangilanish(std::function<bool()> qulfYoqilganmi,
                                 std::shared_ptr<HttpYangilanishTarmogi> tarmoq,
                                 std::shared_ptr<YangilanishTizimi> tizim, QString joriyVersiya,
                                 QList<QByteArray> kalitlar)
    : _qulfYoqilganmi(std::move(qulfYoqilganmi)),
      _tarmoq(std::move(tarmoq)),
      _tizim(std::move(tizim)),
      _joriyVersiya(std::move(joriyVersiya)),
      _kalitlar(std::move(kalitlar)) {
    if (!_tarmoq || !_tizim) throw HolatXatosi("ExamYangilanish: tarmoq yoki tizim berilmagan");
    if (_kalitlar.isEmpty()) {
        _holat = YangilanishHolati::ochirilgan;
        _sabab = QStringLiteral("dasturda yangilanish imzosi kaliti yo'q: o'z-o'zini yangilash o'chirilgan");
    } else if (_tizim->papka().isEmpty()) {
        _holat = YangilanishHolati::ochirilgan;
        _sabab = QStringLiteral("yangilanish papkasi yo'q (LOCALAPPDATA o'rnatilmagan): o'z-o'zini yangilash o'chirilgan");
    }
}

void ExamYangilanish::_holatga(YangilanishHolati h, QString sabab) {
    _holat = h;
    if (h == YangilanishHolati::xato) _sabab = std::move(sabab);
    emit ozgardi();
}

void ExamYangilanish::_jurnalga(const QString& matn) const {
    QFile f(faylYoli(_tizim->papka(), matnga(almashtir::jurnalNomi)));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write('[' + QByteArray::fromStdString(almashtir::hozir()) + "] " + matn.toUtf8() + '\n');
}

void ExamYangilanish::fondaBoshla() {
    if (_holat == YangilanishHolati::ochirilgan || _taymer.faol()) return;
    _taymer = harSafar(tekshirishOraligi(), [this] { yolgaQoy(tekshir(), "yangilanish"); });
    yolgaQoy(tekshir(), "yangilanish");
}

QCoro::Task<> ExamYangilanish::tekshir() {
    if (_holat == YangilanishHolati::ochirilgan) co_return;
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
        // Before anything else is believed: an unsigned or altered manifest is never acted on.
        if (const ImzoHolati imzo = imzoniTekshir(*m, _kalitlar); imzo != ImzoHolati::togri)
            throw YangilanishXatosi(imzoXabari(imzo));
        if (versiyaSolishtir(m->version, _joriyVersiya) != 1) {
            _holatga(YangilanishHolati::kutish);
            co_return;
        }
        // A version that failed here waits for a newer one: fetching it again would only loop.
        if (almashtir::muvaffaqiyatsizmi(fsYol(_tizim->papka()), utf8ga(m->version))) {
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
    // The install replaces the folder that holds the program: without the right to write there
    // (a package manager's installation) an update could only fail, and then again and again.
    const QString ornatish = tizim->ornatishPapkasi();
    if (!almashtir::yozilarmi(fsYol(ornatish)))
        throw YangilanishXatosi("o'rnatish papkasiga yozib bo'lmaydi: " + ornatish);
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

    const QString pending = QDir::toNativeSeparators(pendingPapkasi(papka, m.version));
    const QString royxatYoli = qYol(almashtir::royxatYoli(fsYol(papka), utf8ga(m.version)));
    auto tashla = [&] {
        QFile::remove(zip);
        QDir(pending).removeRecursively();
        QFile::remove(royxatYoli);
    };
    // What an earlier attempt at this version left.
    QDir(pending).removeRecursively();
    QFile::remove(royxatYoli);
    try {
        co_await tizim->zipOch(zip, pending);
    } catch (...) {
        tashla();
        throw;
    }
    QFile::remove(zip);
    if (!q) co_return;
    // A package without the program, or without the helper that installs the next one, would
    // leave the station stuck.
    const QString dastur = QFileInfo(tizim->jarayon().exe).fileName();
    for (const QString& kerak : {dastur, matnga(almashtir::yordamchiNomi)}) {
        if (!QFileInfo(faylYoli(pending, kerak)).isFile()) {
            tashla();
            throw YangilanishXatosi("yangilanish ildizida " + kerak + " yo'q");
        }
    }
    // Every unpacked file reaches the disk, and is listed with its digest, before the record
    // names the version: the helper copies nothing that differs from this list.
    try {
        const auto royxat = almashtir::royxatTuz(fsYol(pending));
        almashtir::atomikYoz(fsYol(royxatYoli), almashtir::royxatMatni(royxat));
    } catch (const std::exception& x) {
        tashla();
        throw YangilanishXatosi(QStringLiteral("tayyorlangan fayllar ro'yxatga olinmadi: ") + QString::fromUtf8(x.what()));
    }
    atomikYoz(kutilayotgan, jsonYoz(TartibliObyekt{{QStringLiteral("version"), m.version},
                                                   {QStringLiteral("dir"), pending},
                                                   {QStringLiteral("manifest"), m.toJson()}}));
    _tayyorVersiya = m.version;
    _holatga(YangilanishHolati::tayyor);
}

QStringList ExamYangilanish::_yordamchiga(const QString& rejim) const {
    return {rejim,
            QStringLiteral("--pid"), QString::number(_tizim->jarayon().pid),
            QStringLiteral("--papka"), QDir::toNativeSeparators(_tizim->papka()),
            QStringLiteral("--dastur"), QDir::toNativeSeparators(_tizim->jarayon().exe)};
}

QCoro::Task<bool> ExamYangilanish::ornat() {
    if ((_qulfYoqilganmi && _qulfYoqilganmi()) || _holat != YangilanishHolati::tayyor || _sinovda)
        co_return false;
    const Qorovul q = _tirik.qorovul();
    const auto tizim = _tizim;
    try {
        // Checked again as it is about to run: the record names a signed version, and its folder
        // comes from the staging folder and that version alone.
        QString sabab;
        const auto t = tayyorYangilanishniOqi(tizim->papka(), _joriyVersiya, _kalitlar, &sabab);
        if (!t) throw YangilanishXatosi("tayyorlangan yangilanish o'rnatilmaydi: " + sabab);
        QStringList a = _yordamchiga(QStringLiteral("ornat"));
        a << QStringLiteral("--versiya") << t->versiya << QStringLiteral("--joriy") << _joriyVersiya;
        co_await tizim->yordamchiniBoshla(a);
        co_return true;
    } catch (const std::exception& x) {
        if (q) _holatga(YangilanishHolati::xato, QString::fromUtf8(x.what()));
    }
    co_return false;
}

QCoro::Task<bool> ExamYangilanish::_tikla(QString versiya, QString sabab) {
    const auto tizim = _tizim;
    try {
        almashtir::muvaffaqiyatsizQosh(fsYol(tizim->papka()), utf8ga(versiya), utf8ga(sabab));
    } catch (const std::exception&) {
        // Still put back; only the memory of the failure is lost.
    }
    _jurnalga(versiya + " versiya qaytariladi: " + sabab);
    try {
        QStringList a = _yordamchiga(QStringLiteral("tikla"));
        a << QStringLiteral("--sabab") << sabab;
        co_await tizim->yordamchiniBoshla(a);
        co_return true;
    } catch (const std::exception& x) {
        _jurnalga(QStringLiteral("XATO: ") + QString::fromUtf8(x.what()));
    }
    co_return false;
}

QCoro::Task<bool> ExamYangilanish::boshidaQollash() {
    const QString papka = _tizim->papka();
    if (papka.isEmpty() || !QFileInfo(papka).isDir()) co_return false;
    const auto fsPapka = fsYol(papka);
    // A helper at work starts the program itself once it is done.
    if (almashtir::Qulf::bandmi(fsPapka / almashtir::qulfNomi)) co_return true;

    if (std::optional<almashtir::OrnatishYozuvi> y = almashtir::yozuvniOqi(fsPapka)) {
        const QString yangi = matnga(y->yangi);
        if (y->bosqich == almashtir::Bosqich::kochirish) {
            if (co_await _tikla(yangi, QStringLiteral("o'rnatish oxiriga yetmadi"))) co_return true;
        } else if (yangi != _joriyVersiya) {
            // The package said one version and holds another: installing it again would never end.
            if (co_await _tikla(yangi, QStringLiteral("o'rnatilgan dastur %1 versiyani ko'rsatdi").arg(_joriyVersiya)))
                co_return true;
        } else {
            ++y->ochilishlar;
            try {
                almashtir::yozuvniYoz(fsPapka, *y);
            } catch (const std::exception&) {
                // The count is lost for this start only.
            }
            if (y->ochilishlar > almashtir::sinovOchilishlari) {
                if (co_await _tikla(yangi, QStringLiteral("%1 marta ochilib ro'yxat ekraniga yetmadi")
                                               .arg(almashtir::sinovOchilishlari)))
                    co_return true;
            }
            _sinovda = true;
        }
    }

    const QString yol = _kutilayotgan();
    if (!QFileInfo::exists(yol)) co_return false;
    const auto tizim = _tizim;
    if (!_sinovda) {
        try {
            if (const auto t = tayyorYangilanishniOqi(papka, _joriyVersiya, _kalitlar)) {
                QStringList a = _yordamchiga(QStringLiteral("ornat"));
                a << QStringLiteral("--versiya") << t->versiya << QStringLiteral("--joriy") << _joriyVersiya;
                co_await tizim->yordamchiniBoshla(a);
                co_return true;
            }
        } catch (const std::exception&) {
            // The helper did not start: dropped like a stale record.
        }
    }
    QFile::remove(yol);
    co_return false;
}

void ExamYangilanish::royxatgaYetdi() {
    if (!_sinovda) return;
    _sinovda = false;
    const auto papka = fsYol(_tizim->papka());
    // The record first: the helper watching this start takes its absence as the good news.
    almashtir::ochir(papka / almashtir::yozuvNomi);
    almashtir::ochir(papka / almashtir::zaxiraNomi);
    almashtir::ochir(papka / almashtir::zaxiraRoyxatiNomi);
    _jurnalga(_joriyVersiya + " ro'yxat ekraniga yetdi: yangi versiya ishlayapti");
    emit ozgardi();
}

std::function<void()> avtoOrnatishniUlash(const std::shared_ptr<ExamYangilanish>& yangilanish,
                                          const std::shared_ptr<ExamQulfi>& qulf,
                                          const std::shared_ptr<EkranTinchligi>& tinchlik,
                                          std::function<void()> chiqish) {
    // The calm is timed on its own; the updater's states come and go with every check and do not
    // restart it.
    struct Ilgak : std::enable_shared_from_this<Ilgak> {
        std::weak_ptr<ExamYangilanish> y;
        std::weak_ptr<ExamQulfi> qulf;
        // Held here: startup keeps no reference of its own.
        std::shared_ptr<EkranTinchligi> tinchlik;
        std::function<void()> chiqish;
        bool ishlamoqda = false;
        bool vaqtiKeldi = false;  // calm for the whole pause
        Taymer taymer;

        bool tinchmi() const {
            const auto yy = y.lock();
            const auto q = qulf.lock();
            return yy && q && tinchlik && !yy->sinovda() && !q->bandmi() && !q->yetkazilmoqdami() &&
                   tinchlik->tinchmi();
        }

        void qara() {
            if (ishlamoqda) return;
            if (!tinchmi()) {
                taymer.bekor();
                vaqtiKeldi = false;
                return;
            }
            if (!vaqtiKeldi) {
                if (!taymer.faol())
                    taymer = keyin(ExamYangilanish::tinchlikMs, [w = weak_from_this()] {
                        if (const auto h = w.lock()) {
                            h->vaqtiKeldi = true;
                            h->qara();
                        }
                    });
                return;
            }
            const auto yy = y.lock();
            if (!yy || yy->holat() != YangilanishHolati::tayyor) return;
            ishlamoqda = true;
            auto urinish = [](std::shared_ptr<ExamYangilanish> y, std::shared_ptr<Ilgak> h) -> QCoro::Task<> {
                bool boshlandi = false;
                try {
                    boshlandi = co_await y->ornat();
                } catch (...) {
                    boshlandi = false;
                }
                if (boshlandi && h->chiqish) h->chiqish();
                h->ishlamoqda = false;
            };
            yolgaQoy(urinish(yy, shared_from_this()), "avtoOrnatish");
        }
    };
    auto h = std::make_shared<Ilgak>();
    h->y = yangilanish;
    h->qulf = qulf;
    h->tinchlik = tinchlik;
    h->chiqish = std::move(chiqish);
    // The connections own the hook; all on the updater's lifetime, whose end drops it.
    auto qara = [h] { h->qara(); };
    const QMetaObject::Connection c1 =
        QObject::connect(yangilanish.get(), &ExamYangilanish::ozgardi, yangilanish.get(), qara);
    const QMetaObject::Connection c2 = QObject::connect(qulf.get(), &ExamQulfi::ozgardi, yangilanish.get(), qara);
    const QMetaObject::Connection c3 =
        QObject::connect(tinchlik.get(), &EkranTinchligi::ozgardi, yangilanish.get(), qara);
    h->qara();
    return [c1, c2, c3, h] {
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        QObject::disconnect(c3);
        h->taymer.bekor();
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
