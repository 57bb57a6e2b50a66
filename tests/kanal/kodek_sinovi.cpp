#include "kanal/kodek.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zumrak::kanal {
namespace {

// Little-endian bytes of a double, as the format writes them.
Baytlar haqiqiyBaytlari(double d) {
    Baytlar b;
    const auto u = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    return b;
}

Baytlar ulash(Baytlar a, const Baytlar& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Kodek, EveryKind_ShouldEncodeToTheFormatsBytes_AndDecodeBack) {
    struct Holat {
        const char* nomi;
        Qiymat q;
        Baytlar baytlar;
    };
    const std::vector<Holat> holatlar = {
        {"null", Qiymat(), {0}},
        {"true", true, {1}},
        {"false", false, {2}},
        {"int32", 5, {3, 5, 0, 0, 0}},
        {"int32 -1", -1, {3, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int32 min", INT32_MIN, {3, 0, 0, 0, 0x80}},
        {"int64", std::int64_t{1} << 40, {4, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"int64 past int32 max", std::int64_t{INT32_MAX} + 1, {4, 0, 0, 0, 0x80, 0, 0, 0, 0}},
        {"int64 below int32 min", std::int64_t{INT32_MIN} - 1,
         {4, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"float64", 1.5, ulash({6, 0, 0, 0, 0, 0, 0, 0}, haqiqiyBaytlari(1.5))},
        {"text", "ok", {7, 2, 'o', 'k'}},
        {"empty text", "", {7, 0}},
        {"UTF-8 text", "o\xCA\xBBq", {7, 4, 'o', 0xCA, 0xBB, 'q'}},
        {"byte list", Baytlar{0, 0xFF, 7}, {8, 3, 0, 0xFF, 7}},
        {"list", Qiymat::list({1, "a", nullptr}), {12, 3, 3, 1, 0, 0, 0, 7, 1, 'a', 0}},
        {"empty list", Qiymat::list({}), {12, 0}},
        {"map",
         Qiymat::map({{"ok", true}, {"n", 2}}),
         {13, 2, 7, 2, 'o', 'k', 1, 7, 1, 'n', 3, 2, 0, 0, 0}},
        {"empty map", Lugat{}, {13, 0}},
        {"nested",
         Qiymat::map({{"l", Qiymat::list({Qiymat::map({})})}}),
         {13, 1, 7, 1, 'l', 12, 1, 13, 0}},
    };
    for (const auto& h : holatlar) {
        SCOPED_TRACE(h.nomi);
        EXPECT_EQ(encodeMessage(h.q), h.baytlar);
        const Qiymat oqilgan = decodeMessage(h.baytlar);
        EXPECT_EQ(oqilgan, h.q);
    }
}

TEST(Kodek, SmallInt64_ShouldTravelAsInt32) {
    const Baytlar b = encodeMessage(std::int64_t{7});
    EXPECT_EQ(b, (Baytlar{3, 7, 0, 0, 0}));
    EXPECT_EQ(decodeMessage(b).turi(), QiymatTuri::butun32);
    // A peer may still send a small value as int64; it reads as the same number.
    const Qiymat q = decodeMessage(Baytlar{4, 7, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(q.turi(), QiymatTuri::butun64);
    EXPECT_EQ(q.butun(), 7);
}

TEST(Kodek, Map_ShouldKeepItsKeyOrderOnTheWire) {
    const Qiymat q = Qiymat::map({{"z", 1}, {"a", 2}});
    const Baytlar b = encodeMessage(q);
    EXPECT_EQ(b, (Baytlar{13, 2, 7, 1, 'z', 3, 1, 0, 0, 0, 7, 1, 'a', 3, 2, 0, 0, 0}));
    EXPECT_EQ(encodeMessage(decodeMessage(b)), b);
}

// Sizes 253 and 254, 65535 and 65536 sit on either side of each size form's limit.
TEST(Kodek, SizePrefix_ShouldSwitchForm_AtItsBoundaries) {
    struct Chegara {
        std::size_t n;
        Baytlar olcham;
    };
    const std::vector<Chegara> chegaralar = {
        {0, {0}},
        {253, {253}},
        {254, {254, 254, 0}},
        {65535, {254, 0xFF, 0xFF}},
        {65536, {255, 0, 0, 1, 0}},
    };
    for (const auto& c : chegaralar) {
        std::string matn(c.n, 'x');
        Baytlar baytlar(c.n, 0xAB);
        Qiymat::Royxat royxat(c.n);
        Lugat lugat;
        for (std::size_t i = 0; i < c.n; ++i) lugat.qoy(std::to_string(i), nullptr);

        struct Tur {
            const char* nomi;
            std::uint8_t turBayti;
            Qiymat q;
        };
        const std::vector<Tur> turlar = {
            {"text", 7, matn}, {"bytes", 8, baytlar}, {"list", 12, royxat}, {"map", 13, lugat}};
        for (const auto& t : turlar) {
            SCOPED_TRACE(std::string(t.nomi) + " " + std::to_string(c.n));
            const Baytlar b = encodeMessage(t.q);
            ASSERT_GT(b.size(), c.olcham.size());
            EXPECT_EQ(b[0], t.turBayti);
            const auto olchamOxiri = b.begin() + 1 + static_cast<std::ptrdiff_t>(c.olcham.size());
            EXPECT_EQ(Baytlar(b.begin() + 1, olchamOxiri), c.olcham);
            EXPECT_EQ(decodeMessage(b), t.q);
        }
    }
}

TEST(Kodek, NonShortestSizePrefix_ShouldStillRead) {
    EXPECT_EQ(decodeMessage(Baytlar{7, 254, 2, 0, 'o', 'k'}), Qiymat("ok"));
    EXPECT_EQ(decodeMessage(Baytlar{8, 255, 1, 0, 0, 0, 9}), Qiymat(Baytlar{9}));
}

// The value of a double starts at a multiple of 8 counted from the start of the whole message,
// whatever precedes it.
TEST(Kodek, Float64_ShouldBeAlignedFromTheStartOfTheMessage) {
    for (std::size_t oldin = 0; oldin <= 9; ++oldin) {
        SCOPED_TRACE(oldin);
        Qiymat::Royxat r(oldin);  // nulls, one byte each
        r.push_back(-2.75);
        const Baytlar b = encodeMessage(r);
        const std::size_t turJoyi = 2 + oldin;
        const std::size_t qiymatJoyi = (turJoyi + 1 + 7) / 8 * 8;
        ASSERT_EQ(b.size(), qiymatJoyi + 8);
        EXPECT_EQ(b[turJoyi], 6);
        for (std::size_t i = turJoyi + 1; i < qiymatJoyi; ++i) EXPECT_EQ(b[i], 0) << i;
        EXPECT_EQ(Baytlar(b.begin() + static_cast<std::ptrdiff_t>(qiymatJoyi), b.end()),
                  haqiqiyBaytlari(-2.75));
        EXPECT_EQ(decodeMessage(b), Qiymat(r));
    }

    // In a map, with a key before each of two doubles.
    const Qiymat lugat = Qiymat::map({{"a", 0.5}, {"bcdefg", 1e300}});
    const Baytlar b = encodeMessage(lugat);
    // 13 2 | 7 1 'a' | 6 pad(2) | 8 bytes | 7 6 'b'..'g' | 6 pad(7) | 8 bytes
    ASSERT_EQ(b.size(), 40u);
    EXPECT_EQ(Baytlar(b.begin() + 8, b.begin() + 16), haqiqiyBaytlari(0.5));
    EXPECT_EQ(Baytlar(b.begin() + 32, b.end()), haqiqiyBaytlari(1e300));
    EXPECT_EQ(decodeMessage(b), lugat);

    // After a reply's leading byte and a method name the count still starts at the message.
    const Baytlar javob = encodeSuccessEnvelope(3.0);
    ASSERT_EQ(javob.size(), 16u);
    EXPECT_EQ(Baytlar(javob.begin() + 8, javob.end()), haqiqiyBaytlari(3.0));
    EXPECT_EQ(decodeEnvelope(javob).natija, Qiymat(3.0));
    const Baytlar chaqiruv = encodeMethodCall("f", 3.0);  // 7 1 'f' 6 pad(4) | 8 bytes
    ASSERT_EQ(chaqiruv.size(), 16u);
    EXPECT_EQ(decodeMethodCall(chaqiruv).argumentlar, Qiymat(3.0));
}

TEST(Kodek, NestingAtTheLimit_ShouldRoundTrip) {
    Qiymat q = 1;
    for (std::size_t i = 0; i < chuqurlikChegarasi; ++i) q = Qiymat::list({q});
    EXPECT_EQ(decodeMessage(encodeMessage(q)), q);
}

TEST(Kodek, ValuesTheFormatCannotCarry_ShouldNotBeWritten) {
    Qiymat chuqur = 1;
    for (std::size_t i = 0; i <= chuqurlikChegarasi; ++i) chuqur = Qiymat::map({{"k", chuqur}});
    struct Holat {
        const char* nomi;
        std::function<void()> yoz;
        KodekXatoTuri turi;
    };
    const std::vector<Holat> holatlar = {
        {"text not UTF-8", [] { encodeMessage("a\xFF"); }, KodekXatoTuri::notogriMatn},
        {"key not UTF-8", [] { encodeMessage(Qiymat::map({{"\xC0\x80", 1}})); },
         KodekXatoTuri::notogriMatn},
        {"too deep", [&] { encodeMessage(chuqur); }, KodekXatoTuri::judaChuqur},
        {"method name not UTF-8", [] { encodeMethodCall("\xED\xA0\x80"); },
         KodekXatoTuri::notogriMatn},
        {"error code not UTF-8", [] { encodeErrorEnvelope("\xF4\x90\x80\x80"); },
         KodekXatoTuri::notogriMatn},
    };
    for (const auto& h : holatlar) {
        SCOPED_TRACE(h.nomi);
        try {
            h.yoz();
            ADD_FAILURE() << "written";
        } catch (const KodekXatosi& e) {
            EXPECT_EQ(e.turi(), h.turi) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("Qiymatni yozib bo'lmadi", 0), 0u) << e.what();
        }
    }
}

TEST(UsulKodeki, MethodCall_ShouldBeNameThenArguments) {
    const Qiymat args = Qiymat::map({{"qulf", true}});
    const Baytlar b = encodeMethodCall("yoq", args);
    EXPECT_EQ(b, (Baytlar{7, 3, 'y', 'o', 'q', 13, 1, 7, 4, 'q', 'u', 'l', 'f', 1}));
    const UsulChaqiruvi c = decodeMethodCall(b);
    EXPECT_EQ(c.usul, "yoq");
    EXPECT_EQ(c.argumentlar, args);
    EXPECT_EQ(encodeMethodCall("holat"), (Baytlar{7, 5, 'h', 'o', 'l', 'a', 't', 0}));
}

TEST(UsulKodeki, Envelopes_ShouldSaySuccessErrorOrNotImplemented) {
    const Baytlar ok = encodeSuccessEnvelope(Qiymat::map({{"ok", true}}));
    EXPECT_EQ(ok, (Baytlar{0, 13, 1, 7, 2, 'o', 'k', 1}));
    const Konvert k = decodeEnvelope(ok);
    EXPECT_EQ(k.turi, KonvertTuri::natija);
    EXPECT_TRUE(k.okmi());
    EXPECT_TRUE(k.natija["ok"].mantiqiy());

    const Baytlar xato =
        encodeErrorEnvelope("band", std::string("Qurilma band"), Qiymat::list({1}));
    EXPECT_EQ(xato, (Baytlar{1, 7, 4, 'b', 'a', 'n', 'd', 7, 12, 'Q', 'u', 'r', 'i', 'l', 'm', 'a',
                             ' ', 'b', 'a', 'n', 'd', 12, 1, 3, 1, 0, 0, 0}));
    const Konvert x = decodeEnvelope(xato);
    EXPECT_EQ(x.turi, KonvertTuri::xato);
    EXPECT_FALSE(x.okmi());
    EXPECT_EQ(x.kod, "band");
    EXPECT_EQ(x.xabar, "Qurilma band");
    EXPECT_EQ(x.tafsilot, Qiymat::list({1}));

    const Konvert xabarsiz = decodeEnvelope(encodeErrorEnvelope("band"));
    EXPECT_EQ(xabarsiz.kod, "band");
    EXPECT_FALSE(xabarsiz.xabar.has_value());
    EXPECT_TRUE(xabarsiz.tafsilot.boshmi());

    EXPECT_EQ(decodeEnvelope(Baytlar{}).turi, KonvertTuri::amalgaOshirilmagan);
}

}  // namespace
}  // namespace zumrak::kanal
