#pragma once

#include "app/core/korinish_tanlovi.h"
#include "app/royxat/oquvchi.h"
#include "app/royxat/royxat_holati.h"

#include <QColor>
#include <QList>
#include <QString>

#include <Qt>

namespace zumrak {

// The list views' rules as plain functions: what a widget shows is decided here and only
// painted there, so each rule is tested as a table without a window.

// A table column: its minimum width and its share of what is left.
struct Ustun {
    qreal min = 0;
    qreal ulush = 0;
};

inline constexpr int ustunOraligi = 14;

// Widths for the columns in `A` pixels with 14-pixel gaps: columns with a share grow in
// proportion, and a column whose share would leave it below its minimum is fixed at the
// minimum while the rest is shared again. When A cannot hold the minimums every column ends
// at its minimum.
QList<qreal> cssUstunlar(const QList<Ustun>& ustunlar, qreal A);

// From this window width on, the table shows the detail panel and a click selects a row.
inline constexpr int kengEkran = 1180;
// From this table width on, the table has the queue column.
inline constexpr int kengJadval = 960;
inline constexpr int tafsilotEni = 380;
inline constexpr int tafsilotOraligi = 22;

inline bool kengmi(int oynaEni) { return oynaEni >= kengEkran; }
// The table's width T in content width C.
inline int jadvalEni(int C, bool keng) { return keng ? C - tafsilotEni - tafsilotOraligi : C; }
// The columns of a table T wide: name, step, [queue,] status, button.
QList<Ustun> jadvalUstunlari(int T);
// The cell widths of a row (T − 44 shared among the columns).
QList<qreal> jadvalKataklari(int T);

// Filter cards over W: 1 to 4 columns of at least 180 pixels.
int filtrUstunlari(qreal W);
// Student cards over C: as many 310-pixel columns as fit, at least one.
int kartaUstunlari(qreal C);
// The cell width of `n` columns over W with 14-pixel gaps.
qreal katakEni(qreal W, int n);
// The search field and the result line stand side by side when the line fits beside a
// field of reasonable width.
inline bool qidiruvYonmaYon(qreal bor, qreal natijaEni) { return bor >= natijaEni + 266; }

// The row button: icon, whether it is drawn enabled, and its label.
struct TugmaHolati {
    char32_t belgi = 0;
    bool yoqilgan = false;
    QString yorliq;
    bool operator==(const TugmaHolati&) const = default;
};
TugmaHolati tugmaHolati(const Oquvchi& o, bool onlayn, bool toliq = false);

// The status chip's colours and type: compact is 11-pixel weight-800 letter-spaced text,
// the other 12.5-pixel weight 700.
struct ChipUslubi {
    QColor fon;
    QColor matn;
    bool ixcham = false;
    bool operator==(const ChipUslubi&) const = default;
};
ChipUslubi chipUslubi(const Oquvchi& o);
// The colour of a row's note.
QColor izohRangi(TesterKodi k);

// Step text: "3-qadam", or "—" without a step; the topic, or nothing.
QString qadamMatni(const Oquvchi& o);
QString mavzuMatni(const Oquvchi& o);
// "5 ta qadam", or "—" for an empty queue.
QString navbatMatni(const Oquvchi& o);

// Queue dots: the first 8 numbers of the queue, red for the failed step.
struct NavbatNuqtasi {
    int raqam = 0;
    bool yiqilgan = false;
    bool operator==(const NavbatNuqtasi&) const = default;
};
QList<NavbatNuqtasi> navbatNuqtalari(const Oquvchi& o);

// Queue nodes of the detail panel: the first 11 numbers, then "+M" for the rest.
struct NavbatTuguni {
    QString matn;
    bool raqamli = true;  // false for "+M"
    bool yiqilgan = false;
    bool birinchi = false;
    bool operator==(const NavbatTuguni&) const = default;
};
QList<NavbatTuguni> navbatTugunlari(const Oquvchi& o);

// The three rule cards: questions, allowed mistakes, time.
struct QoidaKartasi {
    char32_t belgi = 0;
    QString qiymat;
    QString izoh;
    QColor rang;
    bool operator==(const QoidaKartasi&) const = default;
};
QList<QoidaKartasi> qoidaKartalari(int savollar, const Qoidalar& q);
// The step's number of questions, 0 without a step.
inline int savollarSoni(const Oquvchi& o) { return o.step ? o.step->questions : 0; }

// Whether a row is drawn highlighted: the selected row on a wide screen, or the keyboard row
// while a (trimmed) query is typed.
bool yoritilganmi(const RoyxatHolati& h, int indeks, bool keng);
// The search view's results have no selection and do not trim the query.
bool natijaYoritilganmi(const RoyxatHolati& h, int indeks);
// Whether the view draws the keyboard highlight on row `hl`, which is what Enter opens and the
// arrows scroll to. A wide screen's selection is not it: with an empty query the first row is
// selected by itself, and Enter must not open a student nobody chose.
bool hlKorinadimi(const RoyxatHolati& h, RoyxatKorinishi tur);

// The confirmation dialog's three modes.
enum class TasdiqRejimi { davom, qayta, boshla };
TasdiqRejimi tasdiqRejimi(const Oquvchi& o);
struct TasdiqMatnlari {
    QString pufak;    // the speech bubble's second line
    QString yuqori;   // the eyebrow
    QString tugma;    // the main button
    char32_t belgi = 0;
};
TasdiqMatnlari tasdiqMatnlari(TasdiqRejimi r);

// The confirmation panel in `bor` pixels of width: W = min(bor, 880); side by side from 740
// on, the spare width split evenly between the two panes.
struct TasdiqOlchami {
    int en = 0;
    bool yonma = false;
    int chap = 0;
    int ong = 0;
};
TasdiqOlchami tasdiqOlchami(int bor);

// A key typed anywhere on the list that goes to the search field: one Latin letter or an
// apostrophe, without Ctrl, Meta or Alt.
bool qidiruvHarfimi(const QString& matn, Qt::KeyboardModifiers m);

}  // namespace zumrak
