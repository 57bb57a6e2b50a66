#pragma once

#include "app/exam/exam_natijasi.h"
#include "app/royxat/oquvchi.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The rules of the result view.
namespace zumrak {

// The zoom r and the arrangement of the two panes in a window W × H: side by side, the left
// 420 + e wide and the right 500 × r + e, sharing what is left over; stacked when narrower.
struct NatijaJoylashuvi {
    qreal r = 1;
    bool ustma = false;  // the left pane stands above the right one
    qreal chapEn = 0;
    qreal ongEn = 0;
    bool operator==(const NatijaJoylashuvi&) const = default;
};
NatijaJoylashuvi natijaJoylashuvi(QSizeF oyna);

// "natija-otdi" or "natija-yiqildi".
QString natijaKaliti(bool otdi);

// The child on the left pane, by outcome and by the girl guess.
QString natijaRasmi(bool otdi, const QString& ism);
// The picture's box on a pane of the given size: 86 % of its width, at most 0.84 of its height
// and at most 640 high.
QSizeF natijaRasmQutisi(QSizeF pane);

// The bubble under the short name.
QString pufakIzohi(bool otdi);
// "Barakalla!", or why the exam failed.
QString natijaSarlavhasi(const ExamNatijasi& n);
// The first caption of the number tiles.
QString togriIzohi(bool otdi);

struct MalumotQatori {
    QString rasm;
    QString matn;
    bool operator==(const MalumotQatori&) const = default;
};
QList<MalumotQatori> malumotQatorlari(const ExamNatijasi& n);

// The next step's picture: its type read as a step kind; an unknown kind gives the default.
QString keyingiRasmi(const KeyingiQadam& k);
QString keyingiMatni(const KeyingiQadam& k);

// The main button: "Ro'yxatga" without a next step, else "4-qadamga o'tish".
QString asosiyTugmaMatni(const ExamNatijasi& n);
// The automatic-return bar's text and filled share.
QString qaytishMatni(const ExamNatijasi& n, qint64 qoldiMs);
qreal qaytishUlushi(qint64 qoldiMs);

// One piece of confetti: height and width in px, left edge in percent of the width, fall
// duration and delay in seconds.
struct KonfettiBolagi {
    qreal boyi = 0;
    qreal chap = 0;
    qreal dav = 0;
    qreal en = 0;
    qreal kech = 0;
    bool operator==(const KonfettiBolagi&) const = default;
};

// The 44 pieces for a result shown at `urugMs` (milliseconds since the epoch): the same time
// always gives the same pieces.
QList<KonfettiBolagi> konfetti(qint64 urugMs);

// Where piece i is at t seconds in a view `korinish` big inside a window `oynaBoyi` high: its
// rectangle before turning, the turn in radians about its centre, and its colour.
struct KonfettiHolati {
    QRectF quti;
    qreal burchak = 0;
    QColor rang;
};
KonfettiHolati konfettiHolati(const KonfettiBolagi& b, int i, qreal t, QSizeF korinish,
                              qreal oynaBoyi);
// The time by which every piece has fallen out of sight.
qreal konfettiTugashi(const QList<KonfettiBolagi>& bolaklar);

}  // namespace zumrak
