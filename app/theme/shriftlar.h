#pragma once

#include <QFont>
#include <QString>

#include <array>

namespace zumrak {

// The family every text of the station is drawn in.
inline QString shriftOilasi() { return QStringLiteral("Onest"); }

// The weights that travel with the program, one file each (":/shriftlar/Onest-<weight>.ttf").
inline constexpr std::array<QFont::Weight, 5> shriftVaznlari{
    QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold, QFont::ExtraBold};

// The variants of the text style, each its own family (`matnOilasi`), one file per weight
// (":/shriftlar/Onest<fayl>-<weight>.ttf").
struct ShriftVarianti {
    const char* fayl;
    bool raqam;  // tabular digits
    bool tekis;  // no contextual alternates or ligatures
};
inline constexpr std::array<ShriftVarianti, 3> shriftVariantlari{
    {{"Raqam", true, false}, {"Tekis", false, true}, {"RaqamTekis", true, true}}};

// Registers the text font's own weights, embedded in the program, with the application's font
// database. The work is done on the first call; later calls return the same answer. True when
// every file gave its family; a file that does not is reported on stderr and skipped, and Qt
// falls back to a system font for it. Needs a QGuiApplication.
//
// The variants' weights and the icon font's cuts are registered when a style first asks for them
// (`variantniYukla`, `belgiNusxasiniYukla`): the first screen needs few of them, and each file
// costs time and memory at startup.
bool shriftlarniYukla();

// Registers the file of the text variant (tabular digits, no alternates) with the weight nearest
// to `vazn`, once: a screen registers only the weights it draws. The plain family needs nothing.
// The answer is that of the first call.
bool variantniYukla(bool raqam, bool tekis, int vazn);

// The index in shriftVaznlari of the weight nearest to `vazn`.
int shriftVazniIndeksi(int vazn);

// Registers one cut of the icon font once; the answer is that of the first call.
bool belgiNusxasiniYukla(bool toldirilgan, int vazn, int optik);

// Registers one font file (a resource or a path) that must hold the family `oila`. False, with one
// line on stderr, when it does not load or holds another family; nothing stays registered then.
bool shriftFayliniYukla(const QString& yol, const QString& oila = shriftOilasi());

}  // namespace zumrak
