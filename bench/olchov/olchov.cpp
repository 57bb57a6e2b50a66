// Every performance figure of the station in one run (scripts/olchov): the benchmarks, the time
// to the first frame and the peak memory of zumrak_exam against a bare Qt window measured the
// same way, and the station's idle CPU, all printed as one Markdown table.
//
//   zumrak_olchov [--oraliq SECONDS] [--takror N] [--chiqish FILE] [--faqat bench|ishga|cpu]
//
// The station runs against a freshly seeded demo centre on loopback, with its files in a private
// folder, on a private Xvfb when there is one (offscreen otherwise).
#include "bench/olchov/olchov_hisob.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

using namespace zumrak::olchov;

void xabar(const QString& matn) {
    std::fprintf(stderr, "zumrak_olchov: %s\n", qPrintable(matn));
    std::fflush(stderr);
}

// Runs the event loop (QProcess needs it) until the condition holds or the time is up.
bool kut(const std::function<bool()>& shart, qint64 chegaraMs, int qadamMs = 2) {
    QElapsedTimer t;
    t.start();
    while (!shart()) {
        if (t.elapsed() > chegaraMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, qadamMs);
        QThread::msleep(qadamMs);
    }
    return true;
}

void tinch(qint64 ms) { kut([] { return false; }, ms, 100); }

QByteArray procdan(qint64 pid, const char* nom) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(nom)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void jarayonniToxtat(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

// The private surroundings every run of the station shares: its support folder with a station
// file for the demo centre, a runtime folder, and the display.
class Muhit {
public:
    bool tayyorla() {
        if (!_papka.isValid()) return xato(QStringLiteral("no temporary folder"));
        QDir(_papka.path()).mkpath(QStringLiteral("data/uz.zumrak/zumrak_exam"));
        QDir(_papka.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(yol(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        _env = QProcessEnvironment::systemEnvironment();
        _env.insert(QStringLiteral("XDG_DATA_HOME"), yol(QStringLiteral("data")));
        _env.insert(QStringLiteral("XDG_RUNTIME_DIR"), yol(QStringLiteral("runtime")));
        _displeyniOch();
        _markazniOch();
        return true;
    }

    ~Muhit() {
        jarayonniToxtat(_markaz);
        jarayonniToxtat(_xvfb);
    }

    QString yol(const QString& nom) const { return QDir(_papka.path()).filePath(nom); }
    const QProcessEnvironment& env() const { return _env; }
    bool markazBor() const { return _markazBor; }
    QString displey() const { return _displey; }

private:
    bool xato(const QString& matn) {
        xabar(matn);
        return false;
    }

    void _displeyniOch() {
        _env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            xabar(QStringLiteral("Xvfb is missing: the windows run offscreen"));
            return;
        }
        for (int n = 70; n < 100; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
            const QString soket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            _xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            _xvfb.setStandardOutputFile(QProcess::nullDevice());
            _xvfb.start(QStringLiteral("Xvfb"),
                        {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
            if (_xvfb.waitForStarted(3000) &&
                kut([&] { return QFile::exists(soket) || _xvfb.state() == QProcess::NotRunning; },
                    5000) &&
                _xvfb.state() == QProcess::Running) {
                _displey = QStringLiteral(":%1").arg(n);
                _env.insert(QStringLiteral("DISPLAY"), _displey);
                _env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
                return;
            }
            jarayonniToxtat(_xvfb);
        }
        xabar(QStringLiteral("Xvfb did not start: the windows run offscreen"));
    }

    void _markazniOch() {
        const QString dastur = QStringLiteral(ZUMRAK_OLCHOV_MARKAZ);
        if (dastur.isEmpty() || !QFile::exists(dastur)) {
            xabar(QStringLiteral("no demo centre in this build: the station runs without one"));
            return;
        }
        _markaz.setProcessChannelMode(QProcess::SeparateChannels);
        _markaz.setStandardErrorFile(yol(QStringLiteral("markaz.log")));
        _markaz.start(dastur, {QStringLiteral("--db"), yol(QStringLiteral("markaz.db")),
                               QStringLiteral("--seed"), QStringLiteral("--port"), QStringLiteral("0")});
        static const QRegularExpression manzil(QStringLiteral("(http[^ ]+/api) tinglamoqda"));
        QByteArray chiqish;
        QString api;
        kut(
            [&] {
                chiqish += _markaz.readAllStandardOutput();
                const auto m = manzil.match(QString::fromUtf8(chiqish));
                if (m.hasMatch()) api = m.captured(1);
                return !api.isEmpty() || _markaz.state() == QProcess::NotRunning;
            },
            30000, 20);
        if (api.isEmpty()) {
            xabar(QStringLiteral("the demo centre did not start (log: %1)").arg(yol("markaz.log")));
            jarayonniToxtat(_markaz);
            return;
        }
        QFile f(yol(QStringLiteral("data/uz.zumrak/zumrak_exam/stansiya.json")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QStringLiteral("{\"api\": \"%1\", \"nom\": \"Olchov stansiyasi\", "
                               "\"telefon\": \"+998900000001\", \"parol\": \"stansiya1-demo\"}\n")
                    .arg(api)
                    .toUtf8());
        _markazBor = true;
        xabar(QStringLiteral("demo centre at %1").arg(api));
    }

    QTemporaryDir _papka;
    QProcessEnvironment _env;
    QProcess _xvfb;
    QProcess _markaz;
    QString _displey;
    bool _markazBor = false;
};

// One start of a program that reports its first frame as `--tekshiruv FILE` does.
struct Ishga {
    double kadrMs = 0;     // as the program reports it: from its main to the frame
    double kirishMs = 0;   // the part of it the station waited for its sign-in
    double korindiMs = 0;  // from the launch to the report, seen from here
    double xotiraMb = 0;   // peak resident memory once it has settled
    double ozMs() const { return kadrMs - kirishMs; }
};

class Dastur {
public:
    Dastur(const Muhit& muhit, QString yol, QString nom, QProcessEnvironment env)
        : _muhit(muhit), _yol(std::move(yol)), _nom(std::move(nom)), _env(std::move(env)) {}
    Dastur(const Muhit& muhit, QString yol, QString nom)
        : Dastur(muhit, std::move(yol), std::move(nom), muhit.env()) {}

    // Starts the program and waits for its first frame; false when it never comes.
    bool boshla(Ishga& ishga) {
        const QString hisobot = _muhit.yol(_nom + QStringLiteral(".tekshiruv"));
        QFile::remove(hisobot);
        _p.setProcessEnvironment(_env);
        _p.setProcessChannelMode(QProcess::MergedChannels);
        _p.setStandardOutputFile(_muhit.yol(_nom + QStringLiteral(".log")), QIODevice::Append);
        QElapsedTimer t;
        t.start();
        _p.start(_yol, {QStringLiteral("--tekshiruv"), hisobot});
        std::optional<KadrHisoboti> h;
        const bool keldi = kut(
            [&] {
                QFile f(hisobot);
                if (f.open(QIODevice::ReadOnly)) h = kadrHisoboti(QString::fromUtf8(f.readAll()));
                return h || _p.state() == QProcess::NotRunning;
            },
            60000);
        if (!keldi || !h) {
            xabar(QStringLiteral("%1 showed no first frame (log: %2)")
                      .arg(_nom, _muhit.yol(_nom + QStringLiteral(".log"))));
            jarayonniToxtat(_p);
            return false;
        }
        ishga.korindiMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
        ishga.kadrMs = h->kadrMs;
        ishga.kirishMs = h->kirishMs;
        return true;
    }

    qint64 pid() const { return _p.processId(); }
    bool ishlayapti() const { return _p.state() == QProcess::Running; }
    ~Dastur() { jarayonniToxtat(_p); }

private:
    const Muhit& _muhit;
    QString _yol;
    QString _nom;
    QProcessEnvironment _env;
    QProcess _p;
};

// Starts, waits for the frame, lets the program settle, reads its peak memory, stops it.
std::optional<Ishga> birIshga(const Muhit& muhit, const QString& yol, const QString& nom,
                              const QProcessEnvironment& env) {
    Dastur d(muhit, yol, nom, env);
    Ishga ishga;
    if (!d.boshla(ishga)) return std::nullopt;
    // The station loads the list and speaks to its services after the first frame.
    tinch(3000);
    const auto kb = tepaXotiraKb(procdan(d.pid(), "status"));
    if (!kb) return std::nullopt;
    ishga.xotiraMb = static_cast<double>(*kb) / 1024.0;
    return ishga;
}

QString ms(double v) { return son(v) + QStringLiteral(" ms"); }

QString nisbatMatni(double n) { return son(n) + QStringLiteral("×"); }

// One figure of one program over the rounds, and its ratios to the bare window's figure of the
// same round: under a busy machine the ratio of a round is steadier than the ratio of medians.
struct Qatorlar {
    QList<double> qiymat, nisbat;
};

bool ishgaTushish(const Muhit& muhit, int takror, QList<Qator>& jadvalga) {
    // The station's figures are judged by its own part: the first frame less the bounded wait
    // for the sign-in, which the station must make before it shows anything.
    enum { oz, kadr, kirish, korindi, xotira, olchovlar };
    Qatorlar yalang[olchovlar], exam[olchovlar], fayliyoz[olchovlar];
    // The same station without a station file: no sign-in before the first frame at all.
    QProcessEnvironment fayliyozEnv = muhit.env();
    fayliyozEnv.insert(QStringLiteral("XDG_DATA_HOME"), muhit.yol(QStringLiteral("fayliyoz")));
    bool hammasi = true;
    auto qosh = [](Qatorlar (&q)[olchovlar], const Ishga& i, const Ishga& y) {
        const double qiymat[olchovlar] = {i.ozMs(), i.kadrMs, i.kirishMs, i.korindiMs, i.xotiraMb};
        const double asos[olchovlar] = {y.kadrMs, y.kadrMs, 0, y.korindiMs, y.xotiraMb};
        for (int k = 0; k < olchovlar; ++k) {
            q[k].qiymat << qiymat[k];
            if (asos[k] > 0) q[k].nisbat << qiymat[k] / asos[k];
        }
    };
    // Alternating, so a slow moment of the machine falls on all of them alike.
    for (int i = 0; i < takror; ++i) {
        xabar(QStringLiteral("startup %1/%2").arg(i + 1).arg(takror));
        const auto y = birIshga(muhit, QStringLiteral(ZUMRAK_OLCHOV_YALANG),
                                QStringLiteral("yalang_oyna"), muhit.env());
        const auto e = birIshga(muhit, QStringLiteral(ZUMRAK_OLCHOV_EXAM),
                                QStringLiteral("zumrak_exam"), muhit.env());
        std::optional<Ishga> f;
        if (muhit.markazBor())
            f = birIshga(muhit, QStringLiteral(ZUMRAK_OLCHOV_EXAM),
                         QStringLiteral("zumrak_exam-fayliyoz"), fayliyozEnv);
        hammasi = hammasi && y && e && (f || !muhit.markazBor());
        if (!y) continue;
        qosh(yalang, *y, *y);
        if (e) qosh(exam, *e, *y);
        if (f) qosh(fayliyoz, *f, *y);
    }
    const QString nechta = QStringLiteral("median of %1").arg(takror);
    auto qator = [&](const QString& nima, const Qatorlar& q, const QString& birlik,
                     std::optional<double> chegara, bool nisbatBilan = true) {
        const auto m = mediana(q.qiymat), n = mediana(q.nisbat);
        Qator r{QStringLiteral("%1 (%2)").arg(nima, nechta), m ? son(*m) + u' ' + birlik : QString(),
                {}, n && nisbatBilan ? nisbatMatni(*n) : QString(), {}};
        if (chegara) {
            r.maqsad = QStringLiteral("≤ %1× the bare window").arg(son(*chegara));
            if (n) r.bajarildi = *n <= *chegara;
        }
        jadvalga << r;
    };
    const QString examNomi = muhit.markazBor()
                                 ? QStringLiteral("zumrak_exam, signed in to the demo centre")
                                 : QStringLiteral("zumrak_exam, no centre");
    const QString fayliyozNomi = QStringLiteral("zumrak_exam without a station file (no sign-in)");
    const QString yalangNomi = QStringLiteral("bare Qt Widgets window, 1280×720");
    const QString birinchi = QStringLiteral("First frame, as `--tekshiruv` reports it: ");
    const QString ozi = QStringLiteral("First frame, the station's own part (less the sign-in wait): ");
    qator(ozi + examNomi, exam[oz], QStringLiteral("ms"), 1.3);
    if (muhit.markazBor()) qator(ozi + fayliyozNomi, fayliyoz[oz], QStringLiteral("ms"), 1.3);
    qator(QStringLiteral("Sign-in wait before the first frame: ") + examNomi, exam[kirish],
          QStringLiteral("ms"), std::nullopt, false);
    qator(birinchi + examNomi, exam[kadr], QStringLiteral("ms"), std::nullopt);
    qator(birinchi + yalangNomi, yalang[kadr], QStringLiteral("ms"), std::nullopt, false);
    const QString tashqi = QStringLiteral("Launch to first frame, seen from outside: ");
    qator(tashqi + examNomi, exam[korindi], QStringLiteral("ms"), std::nullopt);
    qator(tashqi + yalangNomi, yalang[korindi], QStringLiteral("ms"), std::nullopt, false);
    const QString tepa = QStringLiteral("Peak memory (VmHWM, 3 s after the first frame): ");
    qator(tepa + examNomi, exam[xotira], QStringLiteral("MiB"), 1.8);
    if (muhit.markazBor())
        qator(tepa + fayliyozNomi, fayliyoz[xotira], QStringLiteral("MiB"), 1.8);
    qator(tepa + yalangNomi, yalang[xotira], QStringLiteral("MiB"), std::nullopt, false);
    return hammasi;
}

// The station's CPU use while it sits on one screen, over a window of `oraliq` seconds.
struct CpuHolati {
    QString nom;
    QString qisqa;  // names the screenshot
    double maqsadFoiz;
    // Brings the running station to the screen; nothing for the one it shows after sign-in.
    std::function<bool(Dastur&)> ekrangaOlibBor;
};

struct CpuNatija {
    double foiz = 0;
    qint64 taktlar = 0;
};

// The whole screen as a PNG, so the table's reader can see what was measured (xwd and netpbm;
// nothing when they are missing).
void ekranniSaqla(const Muhit& muhit, const QString& png) {
    if (muhit.displey().isEmpty() || png.isEmpty()) return;
    QProcess p;
    p.setProcessEnvironment(muhit.env());
    p.setStandardOutputFile(png);
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                   QStringLiteral("xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) QFile::remove(png);
}

std::optional<CpuNatija> cpuFoizi(const Muhit& muhit, const CpuHolati& h, int oraliq,
                                  const QString& png) {
    Dastur d(muhit, QStringLiteral(ZUMRAK_OLCHOV_EXAM), QStringLiteral("zumrak_exam"));
    Ishga ishga;
    if (!d.boshla(ishga)) return std::nullopt;
    if (h.ekrangaOlibBor && !h.ekrangaOlibBor(d)) return std::nullopt;
    tinch(5000);  // the list arrives, the services answer, start-up animations end
    ekranniSaqla(muhit, png);
    const auto a = protsessorTaktlari(procdan(d.pid(), "stat"));
    QElapsedTimer t;
    t.start();
    tinch(static_cast<qint64>(oraliq) * 1000);
    const auto b = protsessorTaktlari(procdan(d.pid(), "stat"));
    const double soniya = static_cast<double>(t.nsecsElapsed()) / 1e9;
    if (!a || !b || !d.ishlayapti()) return std::nullopt;
    return CpuNatija{
        static_cast<double>(*b - *a) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / soniya * 100.0,
        *b - *a};
}

bool bosh(const Muhit& muhit, int oraliq, const QString& ekranlar, QList<Qator>& jadvalga) {
    bool hammasi = true;
    const QList<CpuHolati> holatlar = {
        {QStringLiteral("the screen it shows after sign-in"), QStringLiteral("royxat"),
         0.5, {}},
        // The exam question goes here once its screen exists: a CpuHolati whose
        // ekrangaOlibBor starts an exam on the demo centre and waits for the first question.
    };
    for (const CpuHolati& h : holatlar) {
        xabar(QStringLiteral("idle CPU on %1 over %2 s").arg(h.nom).arg(oraliq));
        const QString png = ekranlar.isEmpty() ? QString()
                                               : QDir(ekranlar).filePath(QStringLiteral("olchov-%1.png").arg(h.qisqa));
        const auto n = cpuFoizi(muhit, h, oraliq, png);
        Qator q{QStringLiteral("CPU of zumrak_exam on %1, %2 s").arg(h.nom).arg(oraliq),
                n ? QStringLiteral("%1 % of a core (%2 ticks of %3 ms)")
                        .arg(son(n->foiz)).arg(n->taktlar).arg(1000 / ::sysconf(_SC_CLK_TCK))
                  : QString(),
                QStringLiteral("≤ %1 %").arg(son(h.maqsadFoiz)), {}, {}};
        if (n) q.bajarildi = n->foiz <= h.maqsadFoiz;
        hammasi = hammasi && n.has_value();
        jadvalga << q;
    }
    jadvalga << Qator{QStringLiteral("CPU of zumrak_exam during a question"),
                      QStringLiteral("not measured yet"), QStringLiteral("≤ 10 %"), {}, {}};
    return hammasi;
}

bool benchlar(const Muhit& muhit, QList<Qator>& jadvalga) {
    QFile f(QStringLiteral(ZUMRAK_OLCHOV_MAQSADLAR));
    MaqsadlarXatosi mx;
    const QList<Maqsad> maqsadlar =
        f.open(QIODevice::ReadOnly) ? maqsadlarniOqi(QString::fromUtf8(f.readAll()), &mx) : QList<Maqsad>{};
    if (mx.qator) {
        xabar(QStringLiteral("%1:%2: not \"<benchmark> <number> <unit>\"").arg(f.fileName()).arg(mx.qator));
        return false;
    }
    const QFileInfoList dasturlar = QDir(QStringLiteral(ZUMRAK_OLCHOV_BENCH))
                                        .entryInfoList({QStringLiteral("bench_*")},
                                                       QDir::Files | QDir::Executable, QDir::Name);
    QProcessEnvironment env = muhit.env();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    bool hammasi = true;
    for (const QFileInfo& d : dasturlar) {
        xabar(QStringLiteral("running %1").arg(d.fileName()));
        const QString json = muhit.yol(d.fileName() + QStringLiteral(".json"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(d.filePath(), {QStringLiteral("--benchmark_out=") + json,
                               QStringLiteral("--benchmark_out_format=json"),
                               QStringLiteral("--benchmark_repetitions=5"),
                               QStringLiteral("--benchmark_report_aggregates_only=true")});
        const bool tugadi = p.waitForFinished(30 * 60 * 1000);
        QFile natija(json);
        const auto bor = natija.open(QIODevice::ReadOnly) ? benchNatijalari(natija.readAll()) : std::nullopt;
        if (!tugadi || p.exitCode() != 0 || !bor) {
            xabar(QStringLiteral("%1 failed").arg(d.fileName()));
            jadvalga << Qator{d.fileName(), QStringLiteral("failed"), {}, {}, false};
            hammasi = false;
            continue;
        }
        for (const BenchNatija& b : *bor) {
            Qator q{QStringLiteral("%1 / %2").arg(d.fileName(), b.nom),
                    b.xato.isEmpty() ? ms(b.ms) : QStringLiteral("skipped: ") + b.xato, {}, {}, {}};
            for (const Maqsad& m : maqsadlar)
                if (m.nom == b.nom) {
                    q.maqsad = m.matn;
                    if (b.xato.isEmpty()) q.bajarildi = b.ms <= m.ms;
                }
            jadvalga << q;
        }
    }
    return hammasi;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication ilova(argc, argv);
    int oraliq = 60, takror = 7;
    QString chiqish, faqat;
    const QStringList a = QCoreApplication::arguments();
    for (qsizetype i = 1; i < a.size(); ++i) {
        const bool keyingi = i + 1 < a.size();
        if (a[i] == u"--oraliq" && keyingi) oraliq = a[++i].toInt();
        else if (a[i] == u"--takror" && keyingi) takror = a[++i].toInt();
        else if (a[i] == u"--chiqish" && keyingi) chiqish = a[++i];
        else if (a[i] == u"--faqat" && keyingi) faqat = a[++i];
        else {
            std::fputs("Foydalanish: zumrak_olchov [--oraliq SONIYA] [--takror N] [--chiqish FAYL] "
                       "[--faqat bench|ishga|cpu]\n", stderr);
            return 2;
        }
    }
    if (oraliq <= 0 || takror <= 0) {
        std::fputs("zumrak_olchov: --oraliq and --takror take a positive number\n", stderr);
        return 2;
    }

    Muhit muhit;
    if (!muhit.tayyorla()) return 1;
    QList<Qator> qatorlar;
    bool ok = true;
    // A figure that could not be measured fails the run; a figure over its target does not.
    if (faqat.isEmpty() || faqat == u"ishga") ok = ishgaTushish(muhit, takror, qatorlar) && ok;
    const QString ekranlar = chiqish.isEmpty() ? QString() : QFileInfo(chiqish).absolutePath();
    if (faqat.isEmpty() || faqat == u"cpu") ok = bosh(muhit, oraliq, ekranlar, qatorlar) && ok;
    if (faqat.isEmpty() || faqat == u"bench") ok = benchlar(muhit, qatorlar) && ok;

    const QString sarlavha =
        QStringLiteral("Measured %1 on %2 (%3 cores), %4; display: %5. A ratio is the median of "
                       "the rounds' ratios to the bare window's figure in the same round.\n\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd")),
                 QSysInfo::prettyProductName())
            .arg(QThread::idealThreadCount())
            .arg(QStringLiteral("Release -O2"),
                 muhit.displey().isEmpty() ? QStringLiteral("offscreen")
                                           : QStringLiteral("Xvfb 1920×1080"));
    const QString matn = sarlavha + jadval(qatorlar);
    std::fputs("\n", stdout);
    std::fputs(matn.toUtf8().constData(), stdout);
    if (!chiqish.isEmpty()) {
        QFile f(chiqish);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(matn.toUtf8());
    }
    return ok ? 0 : 1;
}
