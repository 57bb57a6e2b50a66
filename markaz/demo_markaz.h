#pragma once

#include <QString>

namespace zumrak::markaz {

class Ombor;
class Hisoblar;
class MarkazSoati;

// The demo accounts written by the seed (documented in markaz/README.md).
struct DemoHisob {
    const char* telefon;
    const char* ism;
    const char* rol;
    const char* parol;
};
inline constexpr DemoHisob demoHisoblar[] = {
    {"+998900000001", "Demo stansiya 1", "EXAM_STATION", "stansiya1-demo"},
    {"+998900000002", "Demo stansiya 2", "EXAM_STATION", "stansiya2-demo"},
    {"+998900000009", "Demo administrator", "ADMIN", "admin-demo"},
};

struct DemoXulosa {
    int oquvchilar = 0;
    int savollar = 0;
};

// Fills an empty database with a demo centre: rules, curriculum, groups, at least 120 students
// spread over every row code and filter, the question bank and the accounts above. Everything is
// derived from a fixed seed, so two seeded databases hold the same centre (apart from random
// salts, ids of running attempts and the day the failures are dated).
DemoXulosa demoMarkazYoz(Ombor& ombor, Hisoblar& hisoblar, const MarkazSoati& soat);

}  // namespace zumrak::markaz
