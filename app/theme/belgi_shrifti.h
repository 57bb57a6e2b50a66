#pragma once

#include <QFont>
#include <QString>

#include <array>

namespace zumrak {

// The cuts of the icon font that travel with the program (tools/belgilar): fill 0 and 1,
// weight 400 and 700, and these optical sizes.
inline constexpr std::array<int, 4> belgiOptiklari{20, 24, 32, 48};
inline constexpr std::array<int, 2> belgiVaznlari{400, 700};

// The optical size an icon of this size is drawn at: the size clamped to 20…48, then the nearest
// cut (the larger one when two are equally near).
int belgiOptigi(qreal olcham);

// The family of one cut ("MaterialSymbolsRounded F1 W700 O24"); a weight other than 400 and 700
// takes the nearer of the two.
QString belgiOilasi(bool toldirilgan, int vazn, int optik);

// Its resource (":/belgilar/MaterialSymbolsRounded-F1-W700-O24.ttf").
QString belgiFayli(bool toldirilgan, int vazn, int optik);

// The font an icon of this size, fill and weight is drawn with.
QFont belgiShrifti(qreal olcham, bool toldirilgan, int vazn);

}  // namespace zumrak
