#pragma once

#include "app/core/vazifa.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zumrak {

// The speech log: one line per recognition event ("<UTC time>\t<event>\t<text>\t<diagnostic>"),
// written in order after the caller has moved on, and moved to "<name>.1" once it grows past its
// size cap. The log never fails its caller: a failed write is only counted.
class NutqJurnali {
public:
    static constexpr qint64 standartChegara = 0x80000;  // 524288 bytes
    static constexpr const char* faylNomi = "nutq-jurnal.txt";

    explicit NutqJurnali(QString yol, qint64 chegara = standartChegara);
    NutqJurnali(const NutqJurnali&) = delete;
    NutqJurnali& operator=(const NutqJurnali&) = delete;

    const QString& yol() const { return _h->yol; }
    // Writes that failed so far.
    int xatolar() const { return _h->xatolar; }

    // Queues one line stamped with the current time; it is written after every earlier one.
    void yoz(const QString& hodisa, const std::optional<QString>& matn = std::nullopt,
             const std::optional<QString>& tashxis = std::nullopt);

    // Completes once every line queued so far has been written (or has failed).
    QCoro::Task<> yozilishiniKut();

    // Missing text becomes empty; runs of tabs and line breaks become one space; trimmed.
    static QString tozala(const std::optional<QString>& matn);

private:
    // Shared with the queued work, so lines queued just before the log goes away still land.
    struct Holat {
        QString yol;
        qint64 chegara;
        int xatolar = 0;
        std::deque<QByteArray> navbat;
        bool rejada = false;
        std::vector<Tamomlovchi<>> kutuvchilar;
    };
    static void _yurgiz(const std::shared_ptr<Holat>& h);
    static bool _qoshib(Holat& h, const QByteArray& qator);

    std::shared_ptr<Holat> _h;
};

}  // namespace zumrak
