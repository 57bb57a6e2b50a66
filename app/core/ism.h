#pragma once

#include <QRegularExpression>
#include <QString>

namespace zumrak {

// The apostrophes Uzbek Latin writes oʻ, gʻ and the tutuq belgisi with, plus what operators
// type instead: U+02BB, U+02BC, U+2019, U+2018, U+0027 and U+0060. Each is one UTF-16 unit.
inline constexpr char16_t apostrofBelgilari[] = u"\u02BB\u02BC\u2019\u2018'`";
inline const QRegularExpression apostrof{QLatin1Char('[') + QString::fromUtf16(apostrofBelgilari) +
                                         QLatin1Char(']')};

bool apostrofmi(QChar c);

// The normal form used for matching: lower case, every apostrophe deleted, so "Oʻgʻiloy",
// "O'g'iloy" and "Ogiloy" compare equal.
QString ismNormal(const QString& matn);

// A name cut around the place a search query occurs in it; oldin + mos + keyin is the name.
// The pieces are QStrings, so their sizes are UTF-16 offsets: the highlight covers
// [mosBoshi(), mosBoshi() + mos.size()) of the displayed name, which is exactly the range a
// QTextLayout::FormatRange (or any Qt text view) takes. A character outside the BMP is never
// cut in half.
struct Ajratma {
    QString oldin;
    QString mos;
    QString keyin;

    qsizetype mosBoshi() const { return oldin.size(); }
    bool operator==(const Ajratma&) const = default;
};

// Where the query occurs in the name, ignoring case and apostrophes; the highlighted piece keeps
// the name's own spelling. No query (or spaces only) or no occurrence: the whole name in `oldin`.
Ajratma ajratish(const QString& ism, const QString& sorov);

// What to call the student: the given name, with parts in parentheses dropped and a leading
// surname skipped. Empty when the name has no words.
QString qisqaIsm(const QString& ism);

// Whether the name looks like a girl's: some word ends like a female surname.
bool qizmi(const QString& ism);

// The face in avatars and the character in the confirmation dialog, by the girl guess.
QString yuzRasmi(const QString& ism);
QString examPersonaji(const QString& ism);

}  // namespace zumrak
