#pragma once

// Sizes shared by the controls, in logical pixels. Controls read them here (or through their style
// structs) rather than writing numbers in their painting code.
namespace zumrak::olcham {

inline constexpr int panjaraOraligi = 14;  // between cells of a grid and of a row of cells

// The primary button.
inline constexpr int tugmaBalandligi = 58;
inline constexpr int tugmaRadiusi = 18;
inline constexpr int tugmaBelgisi = 22;    // its trailing icon
inline constexpr int tugmaIchOraliq = 28;  // from the edge to the content, left and right
inline constexpr int tugmaOraliq = 10;     // between the label and the icon or leading view

// Text highlight (a matched part of a name).
inline constexpr int ajratmaRadiusi = 5;
inline constexpr double ajratmaYuqori = 0.97;  // above the baseline, × font size
inline constexpr double ajratmaPast = 0.305;   // below the baseline, × font size

// Spinners.
inline constexpr int aylanuvchiQalinligi = 3;   // the list spinner's stroke
inline constexpr int aylanishMs = 800;          // one turn of either spinner
inline constexpr double aylanishBoshi = -135;   // where the arc starts, degrees clockwise from 3 o'clock
inline constexpr double aylanishYoyi = 90;      // the arc's length, degrees

// The failure flash's frame along the inside of the edges.
inline constexpr int chaqnashRamkasi = 10;

// The floating exam-room icon.
inline constexpr int suzuvchiIkonka = 124;
inline constexpr double suzuvchiSigma = 28;      // blur of its tinted glow
inline constexpr double suzuvchiTomchi = 18;     // how far the glow sits below the picture
inline constexpr double suzuvchiKotarilish = 5;  // how high it floats
inline constexpr int suzuvchiDavriMs = 3200;     // one float up and down

// The toast.
inline constexpr int toastRadiusi = 18;
inline constexpr double toastEnUlushi = 0.8;  // of the page width, at most
inline constexpr int toastIchX = 22;
inline constexpr int toastIchY = 14;

// A card: the corner radius of the outer shadow painter's card.
inline constexpr int kartaRadiusi = 24;

// The list area: the size views read is the scrolling region less its padding.
inline constexpr int maydonChetX = 64;  // 32 left + 32 right
inline constexpr int maydonChetY = 36;  // 4 top + 32 bottom

// The search field's heights.
inline constexpr int maydonOddiy = 56;
inline constexpr int maydonKatta = 74;

// Animation frames.
inline constexpr int kadrMs = 16;

// Icons: the optical sizes are clamped to this range.
inline constexpr int belgiOptikMin = 20;
inline constexpr int belgiOptikMax = 48;

}  // namespace zumrak::olcham
