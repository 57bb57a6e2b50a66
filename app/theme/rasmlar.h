#pragma once

#include <QSize>
#include <QString>
#include <QStringView>

#include <array>
#include <string_view>

namespace zumrak {

// A picture of the screens: its path as the screens name it, and the logical size it is drawn at,
// the largest the screens show it. The program carries it as the resource ":/" + path, and at
// twice the size as the same path with "@2x" before ".png". tools/rasmlar renders both.
struct RasmFayli {
    std::string_view yol;
    int en;
    int boy;
};

// Every picture of the screens. Characters are 340 x 400 (width / height = 0.85, the countdown's
// box); the round speaking portraits are square.
inline constexpr std::array rasmFayllari{
    RasmFayli{"assets/dizayn/zumrak-mark.png", 128, 128},
    RasmFayli{"assets/dizayn/girl-face.png", 128, 128},
    RasmFayli{"assets/dizayn/boy-face.png", 128, 128},
    RasmFayli{"assets/dizayn/qiz-exam.png", 340, 400},
    RasmFayli{"assets/dizayn/char-exam.png", 340, 400},
    RasmFayli{"assets/dizayn/exam/bola-tayyor.png", 340, 400},
    RasmFayli{"assets/dizayn/qiz-speak.png", 320, 320},
    RasmFayli{"assets/dizayn/char-speak.png", 320, 320},
    RasmFayli{"assets/dizayn/qiz-tabrik.png", 340, 400},
    RasmFayli{"assets/dizayn/bola-tabrik.png", 340, 400},
    RasmFayli{"assets/dizayn/qiz-tanbeh.png", 340, 400},
    RasmFayli{"assets/dizayn/char-tanbeh.png", 340, 400},
    RasmFayli{"assets/dizayn/img/grammatika.png", 64, 64},
    RasmFayli{"assets/dizayn/img/lugat.png", 64, 64},
    RasmFayli{"assets/dizayn/img/shadowing.png", 64, 64},
    RasmFayli{"assets/dizayn/img/speaking.png", 64, 64},
    RasmFayli{"assets/dizayn/img/exam-talab.png", 64, 64},
    RasmFayli{"assets/dizayn/img/kalendar.png", 64, 64},
    RasmFayli{"assets/dizayn/img/yiqildi.png", 64, 64},
    RasmFayli{"assets/dizayn/img/otdi.png", 64, 64},
    RasmFayli{"assets/dizayn/img/blok.png", 64, 64},
    RasmFayli{"assets/dizayn/img/foiz.png", 64, 64},
    RasmFayli{"assets/dizayn/img/tarjima.png", 64, 64},
    RasmFayli{"assets/dizayn/img/guruh.png", 64, 64},
    RasmFayli{"assets/dizayn/img/exam-xona.png", 124, 124},
    RasmFayli{"assets/dizayn/exam/server-xato.png", 128, 128},
    RasmFayli{"assets/dizayn/exam/oflayn.png", 128, 128},
    RasmFayli{"assets/dizayn/exam/davom.png", 64, 64},
};

// The logical size of a picture, or an invalid size when the program has no picture by that path.
QSize rasmOlchami(QStringView yol);

// The resource to read for a picture drawn at `miqyos` device pixels per pixel of its 1x file:
// the 2x file once the 1x one would be enlarged, so it stays sharp on high-DPI screens and where
// a screen shows it larger than its logical size.
QString rasmManbasi(QStringView yol, qreal miqyos = 1);

}  // namespace zumrak
