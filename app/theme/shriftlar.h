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

// Registers the embedded font files with the application's font database. The work is done on the
// first call; later calls return the same answer. True when every file gave the family; a file that
// does not is reported on stderr and skipped, and Qt falls back to a system font for its weight.
// Needs a QGuiApplication.
bool shriftlarniYukla();

// Registers one Onest file (a resource or a path). False, with one line on stderr, when it does
// not load or holds another family; nothing stays registered then.
bool shriftFayliniYukla(const QString& yol);

}  // namespace zumrak
