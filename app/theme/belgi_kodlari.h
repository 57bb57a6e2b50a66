#pragma once

#include <string_view>

namespace zumrak {

struct BelgiKodi {
    std::string_view nom;
    char32_t kod;
};

// Every icon glyph the screens draw. This table is the only list: tools/belgilar reads the code
// points from it to cut the icon font, so a glyph missing here is missing from the program.
// Names on the right are the glyphs' own names in the icon font.
inline constexpr BelgiKodi belgiJadvali[] = {
    {"davom", 0xE037},          // play_arrow: continue buttons, resume badges
    {"qayta", 0xE042},          // replay: retry, retake and reopen buttons
    {"eshitish", 0xE050},       // volume_up: the listening state, the questions rule card
    {"oflayn", 0xE2C1},         // cloud_off: offline and server-error chips and banner
    {"mikrofon", 0xE31D},       // mic: the microphone, "Ayting yoki bosing"
    {"taymer", 0xE425},         // timer: time limits, "Vaqt tugadi", the time rule card
    {"sozlama", 0xE429},        // tune: the "Ko'rinish" button
    {"orqaga", 0xE5C4},         // arrow_back: "Orqaga"
    {"oldinga", 0xE5C8},        // arrow_forward: start buttons, the main result button
    {"yopish", 0xE5CD},         // close: a wrong answer, clearing the search
    {"wifi", 0xE63E},           // wifi: the online chip
    {"undov", 0xE645},          // priority_high: window exit, failed outcome, failed-step badge
    {"togri", 0xE668},          // check: a correct answer, passed outcome, "Tayyor"
    {"yurak", 0xE87E},          // favorite: the allowed number of wrong answers
    {"qulf", 0xE899},           // lock: a row that cannot start
    {"navbat", 0xEA5B},         // hourglass_top: the queued-step badge
    {"qidiruv", 0xEF7A},        // search: the search field
    {"soat", 0xEFD6},           // schedule: the clock chip
    {"xato", 0xE000},           // error: error panels
    {"ogohlantirish", 0xE002},  // warning: warnings
    {"quloq", 0xE023},          // hearing: heard answers
    {"mikrofonYoq", 0xE02B},    // mic_off: speech errors
    {"tenglik", 0xE1B8},        // graphic_eq: sound being played
    {"quloqchin", 0xE310},      // headphones: listening steps
    {"enter", 0xE31B},          // keyboard_return: the Enter key hint
    {"bekorDoira", 0xE5C9},     // cancel: a failed item
    {"ongga", 0xE5CC},          // chevron_right: rows that open
    {"pastgaOch", 0xE5CF},      // expand_more: expandable groups
    {"yangilash", 0xE5D5},      // refresh: reloading
    {"yuqori", 0xE5D8},         // arrow_upward: the up-key hint
    {"past", 0xE5DB},           // arrow_downward: the down-key hint
    {"wifiYoq", 0xE648},        // wifi_off: no network
    {"odam", 0xE7FD},           // person: a student without a picture
    {"maktab", 0xE80C},         // school: the centre
    {"yulduz", 0xE838},         // star: results
    {"togriDoira", 0xE86C},     // check_circle: a passed item
    {"qumSoat", 0xE88B},        // hourglass_empty: waiting
    {"malumot", 0xE88E},        // info: notes
    {"tarjima", 0xE8E2},        // translate: translation questions
    {"kalendar", 0xE935},       // calendar_today: "Qayta — ertadan"
};

consteval char32_t belgiKodi(std::string_view nom) {
    for (const BelgiKodi& b : belgiJadvali)
        if (b.nom == nom)
            return b.kod;
    throw "no such icon in belgiJadvali";  // a compile error in a constant expression
}

// The icons by role, for the screens.
namespace belgi {
inline constexpr char32_t davom = belgiKodi("davom");
inline constexpr char32_t qayta = belgiKodi("qayta");
inline constexpr char32_t eshitish = belgiKodi("eshitish");
inline constexpr char32_t oflayn = belgiKodi("oflayn");
inline constexpr char32_t mikrofon = belgiKodi("mikrofon");
inline constexpr char32_t taymer = belgiKodi("taymer");
inline constexpr char32_t sozlama = belgiKodi("sozlama");
inline constexpr char32_t orqaga = belgiKodi("orqaga");
inline constexpr char32_t oldinga = belgiKodi("oldinga");
inline constexpr char32_t yopish = belgiKodi("yopish");
inline constexpr char32_t wifi = belgiKodi("wifi");
inline constexpr char32_t undov = belgiKodi("undov");
inline constexpr char32_t togri = belgiKodi("togri");
inline constexpr char32_t yurak = belgiKodi("yurak");
inline constexpr char32_t qulf = belgiKodi("qulf");
inline constexpr char32_t navbat = belgiKodi("navbat");
inline constexpr char32_t qidiruv = belgiKodi("qidiruv");
inline constexpr char32_t soat = belgiKodi("soat");
inline constexpr char32_t xato = belgiKodi("xato");
inline constexpr char32_t ogohlantirish = belgiKodi("ogohlantirish");
inline constexpr char32_t quloq = belgiKodi("quloq");
inline constexpr char32_t mikrofonYoq = belgiKodi("mikrofonYoq");
inline constexpr char32_t tenglik = belgiKodi("tenglik");
inline constexpr char32_t quloqchin = belgiKodi("quloqchin");
inline constexpr char32_t enter = belgiKodi("enter");
inline constexpr char32_t bekorDoira = belgiKodi("bekorDoira");
inline constexpr char32_t ongga = belgiKodi("ongga");
inline constexpr char32_t pastgaOch = belgiKodi("pastgaOch");
inline constexpr char32_t yangilash = belgiKodi("yangilash");
inline constexpr char32_t yuqori = belgiKodi("yuqori");
inline constexpr char32_t past = belgiKodi("past");
inline constexpr char32_t wifiYoq = belgiKodi("wifiYoq");
inline constexpr char32_t odam = belgiKodi("odam");
inline constexpr char32_t maktab = belgiKodi("maktab");
inline constexpr char32_t yulduz = belgiKodi("yulduz");
inline constexpr char32_t togriDoira = belgiKodi("togriDoira");
inline constexpr char32_t qumSoat = belgiKodi("qumSoat");
inline constexpr char32_t malumot = belgiKodi("malumot");
inline constexpr char32_t tarjima = belgiKodi("tarjima");
inline constexpr char32_t kalendar = belgiKodi("kalendar");
}  // namespace belgi

}  // namespace zumrak
