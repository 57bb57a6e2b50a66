#include "bench/olchov/olchov_hisob.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace zumrak::olchov {

std::optional<qint64> protsessorTaktlari(const QByteArray& stat) {
    // The command name sits in parentheses and may itself hold spaces and ')': the fields
    // start after the last ')'.
    const qsizetype yopiq = stat.lastIndexOf(')');
    if (yopiq < 0) return std::nullopt;
    const QList<QByteArray> maydonlar = stat.mid(yopiq + 1).simplified().split(' ');
    // Field 3 (state) is the first here; utime and stime are fields 14 and 15.
    if (maydonlar.size() < 13) return std::nullopt;
    bool ok1 = false, ok2 = false;
    const qint64 user = maydonlar[11].toLongLong(&ok1);
    const qint64 tizim = maydonlar[12].toLongLong(&ok2);
    if (!ok1 || !ok2) return std::nullopt;
    return user + tizim;
}

std::optional<qint64> tepaXotiraKb(const QByteArray& status) {
    for (const QByteArray& q : status.split('\n')) {
        if (!q.startsWith("VmHWM:")) continue;
        const QList<QByteArray> qismlar = q.mid(6).simplified().split(' ');
        bool ok = false;
        const qint64 kb = qismlar.value(0).toLongLong(&ok);
        if (ok && qismlar.value(1) == "kB") return kb;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<KadrHisoboti> kadrHisoboti(const QString& matn) {
    static const QRegularExpression qator(QStringLiteral("^kadr (\\d+)(?: kirish (\\d+))?\n"));
    const QRegularExpressionMatch m = qator.match(matn);
    if (!m.hasMatch()) return std::nullopt;
    KadrHisoboti h;
    h.kadrMs = m.captured(1).toDouble();
    if (m.hasCaptured(2)) h.kirishMs = std::min(h.kadrMs, m.captured(2).toDouble());
    return h;
}

std::optional<double> mediana(QList<double> qiymatlar) {
    if (qiymatlar.isEmpty()) return std::nullopt;
    std::sort(qiymatlar.begin(), qiymatlar.end());
    const qsizetype n = qiymatlar.size();
    return n % 2 ? qiymatlar[n / 2] : (qiymatlar[n / 2 - 1] + qiymatlar[n / 2]) / 2;
}

std::optional<double> msga(double qiymat, const QString& birlik) {
    if (birlik == u"ns") return qiymat / 1e6;
    if (birlik == u"us") return qiymat / 1e3;
    if (birlik == u"ms") return qiymat;
    if (birlik == u"s") return qiymat * 1e3;
    return std::nullopt;
}

namespace {
// "X/repeats:5/manual_time" -> "X": the run's options are not part of the benchmark's name;
// its arguments ("X/50") are.
QString asosiyNom(const QString& nom) {
    static const QRegularExpression tanlov(
        QStringLiteral("^(repeats|threads|iterations|min_time|min_warmup_time):|"
                       "^(manual_time|real_time|process_time)$"));
    QStringList qismlar = nom.split(u'/');
    qismlar.removeIf([](const QString& q) { return tanlov.match(q).hasMatch(); });
    return qismlar.join(u'/');
}
}  // namespace

std::optional<QList<BenchNatija>> benchNatijalari(const QByteArray& json) {
    const QJsonDocument hujjat = QJsonDocument::fromJson(json);
    if (!hujjat.isObject() || !hujjat.object().value(u"benchmarks").isArray()) return std::nullopt;
    QList<BenchNatija> natijalar;
    QStringList medianaBorlar;
    const QJsonArray hammasi = hujjat.object().value(u"benchmarks").toArray();
    for (const QJsonValue& v : hammasi) {
        const QJsonObject b = v.toObject();
        if (b.value(u"aggregate_name").toString() == u"median")
            medianaBorlar << b.value(u"run_name").toString();
    }
    for (const QJsonValue& v : hammasi) {
        const QJsonObject b = v.toObject();
        const QString nom = b.value(u"run_name").toString(b.value(u"name").toString());
        const bool aggregat = b.value(u"run_type").toString() == u"aggregate";
        // A repeated benchmark is its median; its single runs and other aggregates are left.
        if (medianaBorlar.contains(nom) ? b.value(u"aggregate_name").toString() != u"median"
                                        : aggregat)
            continue;
        BenchNatija n;
        n.nom = asosiyNom(nom);
        if (b.value(u"error_occurred").toBool()) {
            n.xato = b.value(u"error_message").toString();
        } else {
            // CPU time, which a busy machine disturbs less than the clock; a benchmark that
            // times itself (manual time) reports what it measured as its real time.
            const bool ozi = nom.endsWith(QLatin1String("/manual_time"));
            const QJsonValue vaqt = b.value(ozi || !b.contains(u"cpu_time") ? u"real_time" : u"cpu_time");
            const auto ms = msga(vaqt.toDouble(), b.value(u"time_unit").toString(QStringLiteral("ns")));
            if (!ms) return std::nullopt;
            n.ms = *ms;
        }
        natijalar << n;
    }
    return natijalar;
}

QList<Maqsad> maqsadlarniOqi(const QString& matn, MaqsadlarXatosi* xato) {
    QList<Maqsad> maqsadlar;
    const QStringList qatorlar = matn.split(u'\n');
    for (qsizetype i = 0; i < qatorlar.size(); ++i) {
        const QString q = qatorlar[i].section(u'#', 0, 0).simplified();
        if (q.isEmpty()) continue;
        const QStringList qismlar = q.split(u' ');
        bool ok = false;
        const double qiymat = qismlar.value(1).toDouble(&ok);
        const auto ms = ok && qismlar.size() == 3 ? msga(qiymat, qismlar[2]) : std::nullopt;
        if (!ms) {
            if (xato) xato->qator = static_cast<int>(i + 1);
            return {};
        }
        maqsadlar << Maqsad{qismlar[0], *ms, QStringLiteral("≤ %1 %2").arg(qismlar[1], qismlar[2])};
    }
    return maqsadlar;
}

QString son(double qiymat) {
    if (qiymat != 0 && qiymat < 0.1 && qiymat > -0.1) return QString::number(qiymat, 'g', 2);
    return QString::number(qiymat, 'f', qiymat < 100 ? 2 : 0);
}

QString jadval(const QList<Qator>& qatorlar) {
    QString t = QStringLiteral("| Measure | Figure | Target | Ratio | Met |\n"
                               "|---|---:|---|---:|:---:|\n");
    for (const Qator& q : qatorlar) {
        const QString bajarildi = !q.bajarildi ? QString() : *q.bajarildi ? QStringLiteral("yes")
                                                                          : QStringLiteral("**no**");
        t += QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                 .arg(q.olchov, q.natija.isEmpty() ? QStringLiteral("—") : q.natija,
                      q.maqsad.isEmpty() ? QStringLiteral("—") : q.maqsad, q.nisbat, bajarildi);
    }
    return t;
}

}  // namespace zumrak::olchov
