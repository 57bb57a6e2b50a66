#pragma once

// The arithmetic and the reading behind scripts/olchov's table, apart from the processes it
// runs, so it can be checked on fixed inputs.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zumrak::olchov {

// CPU time a process has used (user + system, all threads), in clock ticks, from the text of
// /proc/<pid>/stat; nothing when the text is not such a line.
std::optional<qint64> protsessorTaktlari(const QByteArray& stat);

// The peak resident memory (VmHWM) in KiB, from the text of /proc/<pid>/status.
std::optional<qint64> tepaXotiraKb(const QByteArray& status);

// The first line of a `--tekshiruv` report: "kadr <ms>", from the program's start to its first
// frame, and for the station " kirish <ms>", the part of it spent waiting for the sign-in.
// Nothing while the line is not complete.
struct KadrHisoboti {
    double kadrMs = 0;
    double kirishMs = 0;
    // What the program spent itself: everything but the wait for the sign-in.
    double ozMs() const { return kadrMs - kirishMs; }
};
std::optional<KadrHisoboti> kadrHisoboti(const QString& matn);

// The middle value (the mean of the two middle ones for an even count); nothing for none.
std::optional<double> mediana(QList<double> qiymatlar);

// A benchmark's figure: the median when it repeats, else its one run, in milliseconds of CPU
// time (its own measure for a benchmark that times itself).
struct BenchNatija {
    QString nom;   // the benchmark's run name, e.g. "RoyxatSahifasi50"
    double ms = 0;
    QString xato;  // the benchmark's own error, when it skipped
};
// Everything one Google Benchmark JSON report holds; nothing when it is not one.
std::optional<QList<BenchNatija>> benchNatijalari(const QByteArray& json);

// A time in a Google Benchmark unit ("ns", "us", "ms", "s") as milliseconds.
std::optional<double> msga(double qiymat, const QString& birlik);

// The most a benchmark may take, from bench/maqsadlar.
struct Maqsad {
    QString nom;
    double ms = 0;
    QString matn;  // as the table shows it, e.g. "≤ 2 ms"
};
// Lines "<name> <number> <unit>"; '#' starts a comment; a line that is not one is an error
// naming its number.
struct MaqsadlarXatosi {
    int qator = 0;
};
QList<Maqsad> maqsadlarniOqi(const QString& matn, MaqsadlarXatosi* xato = nullptr);

// A row of the table; empty cells show as "—" or nothing.
struct Qator {
    QString olchov;
    QString natija;
    QString maqsad;
    QString nisbat;
    std::optional<bool> bajarildi;
};
// The table as Markdown.
QString jadval(const QList<Qator>& qatorlar);

// "1.23" with two decimals, "0.0042" style kept readable for small figures.
QString son(double qiymat);

}  // namespace zumrak::olchov
