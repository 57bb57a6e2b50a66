#pragma once

#include "app/theme/matn_uslubi.h"
#include "app/theme/rang.h"

// Text styles and sizes the list views and their dialogs share, built on the palette and the
// text style of the theme.
namespace zumrak::royxatUslubi {

using tokens::exMatn;

// Rows and cards.
inline const MatnUslubi ism = exMatn(700, 15, 1.3, {.rang = rang::matn});
inline const MatnUslubi osti = exMatn(500, 12.5, 1.3, {.rang = rang::matnIkkinchi});
inline const MatnUslubi qadam = exMatn(700, 14, 1.3, {.rang = rang::matn});
inline const MatnUslubi mavzu = exMatn(500, 12.5, 1.3, {.rang = rang::matnIkkinchi});
inline const MatnUslubi izoh = exMatn(600, 12, 1.3);
inline const MatnUslubi navbat = exMatn(600, 12, 1.3, {.rang = rang::matnIkkinchi});
inline const MatnUslubi ustunSarlavha = exMatn(700, 12, 1.2, {.rang = rang::matnIkkinchi});
inline const MatnUslubi natija = exMatn(700, 14, 1.3, {.rang = rang::matnIkkinchi});
inline const MatnUslubi kartaIsm = exMatn(800, 17, 1.25, {.rang = rang::matn});

// Status chips: compact and plain.
inline const MatnUslubi chipIxcham = exMatn(800, 11, 1.2, {.em = 0.04});
inline const MatnUslubi chipOddiy = exMatn(700, 12.5, 1.2);
inline constexpr int chipBalandligi = 26;
inline constexpr int chipIchX = 11;

// Row buttons.
inline const MatnUslubi tugma = exMatn(800, 14, 1.2);
inline constexpr int tugmaBalandligi = 40;
inline constexpr int tugmaRadiusi = 12;
inline constexpr int tugmaIchX = 14;
inline constexpr int tugmaBelgisi = 18;
inline constexpr qreal hoverYorqinligi = 0.88;

// Filters.
inline const MatnUslubi filtrYorliq = exMatn(700, 14, 1.25, {.rang = rang::matnIkkinchi});
inline const MatnUslubi filtrSon = exMatn(800, 26, 1.1, {.em = -0.02, .raqam = true});
inline const MatnUslubi chipYorliq = exMatn(700, 14, 1.2, {.rang = rang::matnPill});
inline const MatnUslubi chipSon = exMatn(800, 12, 1.2, {.raqam = true});

// Cards and panels.
inline constexpr int jadvalRadiusi = 30;
inline constexpr int kartaRadiusi = 26;
inline constexpr int qatorBalandligi = 74;
inline constexpr int natijaBalandligi = 80;
inline constexpr int bolimOraligi = 18;  // between the filters and what follows them
inline const MatnUslubi bolimSarlavha = exMatn(800, 22, 1.25, {.em = -0.01, .rang = rang::matn});
inline const MatnUslubi katta = exMatn(800, 24, 1.2, {.em = -0.01, .rang = rang::matn});
inline const MatnUslubi oddiyMatn = exMatn(600, 14, 1.35, {.rang = rang::matnIkkinchi});
inline const MatnUslubi qalinMatn = exMatn(700, 14, 1.35, {.rang = rang::matn});

// Rule cards: the confirmation's variant has larger values.
inline const MatnUslubi qoidaQiymat = exMatn(800, 20, 1.15, {.raqam = true});
inline const MatnUslubi qoidaQiymatKatta = exMatn(800, 22, 1.15, {.raqam = true});
inline const MatnUslubi qoidaIzoh = exMatn(600, 12, 1.3, {.rang = rang::matnIkkinchi});

}  // namespace zumrak::royxatUslubi
