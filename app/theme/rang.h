#pragma once

#include <QColor>

// The palette. Every screen takes its colours from here; each comment says where a colour is used.
namespace zumrak::rang {

inline QColor argb(QRgb qiymat) { return QColor::fromRgba(qiymat); }

// Purple, the brand colour.
inline const QColor asosiy = argb(0xFF5801C0);       // active controls, current segment, accents
inline const QColor asosiyHover = argb(0xFF4500A0);  // primary purple under the pointer

// Text.
inline const QColor matn = argb(0xFF1B1530);           // main text
inline const QColor matnIkkinchi = argb(0xFF6B6685);   // secondary text, flat segments
inline const QColor matnPill = argb(0xFF3B3550);       // text on white pills
inline const QColor ochirilganMatn = argb(0xFFA29EB4); // text and icons of a disabled button
inline const QColor oq = argb(0xFFFFFFFF);             // text on purple, cards, panels

// Surfaces.
inline const QColor sahifa = argb(0xFFF5F3FB);        // page background
inline const QColor ochirilganFon = argb(0xFFF3F1F8); // disabled button fill, neutral pill

// Light purple fills and spinner tracks.
inline const QColor binafshaOch = argb(0xFFEEE6FD);     // avatar circle, light purple fills
inline const QColor binafshaIz = argb(0xFFE6DDFB);      // the exam spinner's track
inline const QColor binafshaYumshoq = argb(0xFFE8DCFC); // soft purple fills
inline const QColor binafshaXira = argb(0xFFF3EDFE);    // highlighted row under the pointer
inline const QColor qatorYoritilgan = argb(0xFFF7F3FE); // highlighted or selected list row
inline const QColor qatorHover = argb(0xFFFBFAFE);      // a plain list row under the pointer
inline const QColor binafshaDoira = argb(0xFFE2D4FA);   // the pale circle behind the character
// Mid and pale purple accents.
inline const QColor binafshaOrta = argb(0xFFB79BF0);    // hover border of a clickable variant
inline const QColor binafshaRangpar = argb(0xFFD9C9F8); // unlit waveform bars

inline const QColor kulrangIz = argb(0xFFE6E2EF);   // grey track, borders, future segments
inline const QColor taymerOqish = argb(0xFFB9B3CC); // the timer while the prompt is being read
inline const QColor kulrangLilak = argb(0xFFCFC8DF); // the microphone and the unread words while reading

// Correct.
inline const QColor yashil = argb(0xFF1FA463);     // fill
inline const QColor yashilOch = argb(0xFFE3F5EB);  // pale fill
inline const QColor yashilMatn = argb(0xFF0E7A45); // text
inline const QColor yashilTuq = argb(0xFF0B5E35);  // dark text

// Wrong.
inline const QColor qizil = argb(0xFFE5484D);     // fill
inline const QColor qizilOch = argb(0xFFFDECEC);  // pale fill
inline const QColor qizilMatn = argb(0xFFB42318); // text
inline const QColor qizilTuq = argb(0xFF8A1C13);  // dark text
inline const QColor qizilTugun = argb(0xFFFCDCDC);     // the failed step's queue node
inline const QColor qizilTugunMatn = argb(0xFF9F1D14); // its number

// Warning orange.
inline const QColor toqsariq = argb(0xFFEF7D06);     // fill
inline const QColor toqsariqOch = argb(0xFFFFF0DE);  // pale fill
inline const QColor toqsariqMatn = argb(0xFFA04F00); // text

// Search-match highlight.
inline const QColor moslikFon = argb(0xFFFFE3C2);  // behind the matched part of a name
inline const QColor moslikMatn = argb(0xFF8A4300); // the matched part itself

// The confetti of a passed exam, besides purple, orange, green and the mid purple.
inline const QColor konfettiOch = argb(0xFFFFD9AE); // light apricot pieces
// The scrim under the dialogs.
inline const QColor parda = argb(0x8C140E28);

// The failure flash: the red inner glow over the exam screen.
inline const QColor chaqnashFon = argb(0x29E5484D);   // over the whole area
inline const QColor chaqnashRamka = argb(0x8CE5484D); // the frame along the edges

}  // namespace zumrak::rang
