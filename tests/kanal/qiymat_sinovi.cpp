/*
 * Tests for Qiymat, a value that holds one of several kinds named by QiymatTuri. Each constructor
 * chooses the kind from its C++ argument type. Typed accessors return the held value or throw
 * QiymatXatosi; the *Yoki forms fall back to a default instead. operator[] lookups yield a null
 * value rather than throwing. Lugat, the map kind, keeps keys in first-insertion order, yet map
 * equality ignores that order.
 */
#include "kanal/qiymat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace zumrak::kanal {
namespace {

// Each row pairs a constructed value with its expected kind; turiNomi labels the failing row.
TEST(Qiymat, Constructors_ShouldPickTheKind) {
    struct Holat {
        Qiymat q;
        QiymatTuri turi;
    };
    const std::vector<Holat> holatlar = {
        {Qiymat(), QiymatTuri::bosh},
        {nullptr, QiymatTuri::bosh},
        {true, QiymatTuri::mantiqiy},
        {5, QiymatTuri::butun32},
        {std::int16_t{-3}, QiymatTuri::butun32},
        {std::int64_t{5}, QiymatTuri::butun64},
        // An unsigned 32-bit value can pass the int32 range, so it is kept 64-bit.
        {std::uint32_t{4000000000u}, QiymatTuri::butun64},
        {1.5, QiymatTuri::haqiqiy},
        {1.5f, QiymatTuri::haqiqiy},
        {"matn", QiymatTuri::matn},
        {std::string("matn"), QiymatTuri::matn},
        {Baytlar{1, 2}, QiymatTuri::baytlar},
        {Qiymat::list({1, "a"}), QiymatTuri::royxat},
        {Qiymat::map({{"ok", true}}), QiymatTuri::lugat},
    };
    for (const auto& h : holatlar) EXPECT_EQ(h.q.turi(), h.turi) << turiNomi(h.turi);
    // The 64-bit kind keeps 4000000000 exact instead of wrapping to a negative int32.
    EXPECT_EQ(Qiymat(std::uint32_t{4000000000u}).butun(), 4000000000);
    // The largest uint64 does not fit in int64, so constructing it throws.
    EXPECT_THROW(Qiymat{std::numeric_limits<std::uint64_t>::max()}, QiymatXatosi);
}

TEST(Qiymat, Accessors_ShouldReturnTheValue_AndThrowForAnotherKind) {
    EXPECT_EQ(Qiymat(std::int32_t{-7}).butun(), -7);
    EXPECT_EQ(Qiymat(std::int64_t{1} << 40).butun(), std::int64_t{1} << 40);
    EXPECT_EQ(Qiymat("salom").matn(), "salom");
    EXPECT_TRUE(Qiymat(true).mantiqiy());
    EXPECT_EQ(Qiymat(2.5).haqiqiy(), 2.5);
    EXPECT_EQ(Qiymat(Baytlar{9}).baytlar(), Baytlar{9});

    try {
        static_cast<void>(Qiymat(5).matn());
        FAIL() << "matn() of an integer";
    } catch (const QiymatXatosi& e) {
        // The message names the expected kind first and the held kind second.
        EXPECT_STREQ(e.what(), "matn kutilgan edi, butun32 keldi");
    }
    // A double is not converted to an integer; the kind must match.
    EXPECT_THROW(static_cast<void>(Qiymat(1.0).butun()), QiymatXatosi);
    EXPECT_THROW(static_cast<void>(Qiymat().lugat()), QiymatXatosi);

    // The fallbacks do no conversion: the string "true" gives the default false, and an integer
    // gives the default string. butunYoki reads both integer widths.
    EXPECT_FALSE(Qiymat("true").mantiqiyYoki(false));
    EXPECT_EQ(Qiymat().butunYoki(30), 30);
    EXPECT_EQ(Qiymat(std::int64_t{9}).butunYoki(30), 9);
    EXPECT_EQ(Qiymat(3).matnYoki("yo'q"), "yo'q");
}

// Chained lookups never throw: a missing key, or indexing an integer or a list, yields null.
TEST(Qiymat, Lookup_ShouldGiveNull_WhenKeyMissingOrNotAMap) {
    const Qiymat q = Qiymat::map({{"a", Qiymat::map({{"b", 1}})}, {"bosh", nullptr}});
    EXPECT_EQ(q["a"]["b"].butun(), 1);
    EXPECT_TRUE(q["yoq"].boshmi());
    EXPECT_TRUE(q["a"]["b"]["c"].boshmi());
    EXPECT_TRUE(Qiymat::list({1})["a"].boshmi());
    // bormi tells a key stored with a null value apart from a key that is absent, which operator[]
    // cannot do.
    EXPECT_TRUE(q.lugat().bormi("bosh"));
    EXPECT_FALSE(q.lugat().bormi("yoq"));
}

// Starting from c, a, b: replacing a keeps its slot, d is appended, and removing c leaves a, b, d.
// A second removal of c returns false.
TEST(Qiymat, Map_ShouldKeepFirstInsertionOrder) {
    Lugat l{{"c", 1}, {"a", 2}, {"b", 3}};
    l.qoy("a", 20);  // replaced in place
    l.qoy("d", 4);
    ASSERT_TRUE(l.olibTashla("c"));
    EXPECT_FALSE(l.olibTashla("c"));
    std::vector<std::string> kalitlar;
    for (const auto& [k, v] : l) kalitlar.push_back(k);
    EXPECT_EQ(kalitlar, (std::vector<std::string>{"a", "b", "d"}));
    // Removal shifts the positions the lookup uses.
    EXPECT_EQ(l.top("b")->butun(), 3);
    // After c's removal, d now sits at a different position, and the lookup must still find it.
    EXPECT_EQ(l.top("d")->butun(), 4);
    EXPECT_EQ(l.top("a")->butun(), 20);
}

// Integers compare by value across widths. Integer and double, bool and integer, and null and
// false all differ. Maps compare key-value sets regardless of order, while lists compare in order.
TEST(Qiymat, Equality) {
    EXPECT_EQ(Qiymat(std::int32_t{5}), Qiymat(std::int64_t{5}));
    EXPECT_NE(Qiymat(1), Qiymat(1.0));
    EXPECT_NE(Qiymat(true), Qiymat(1));
    EXPECT_NE(Qiymat(), Qiymat(false));
    // Two NaNs compare equal here, unlike with double's ==.
    EXPECT_EQ(Qiymat(std::nan("")), Qiymat(std::nan("")));
    EXPECT_EQ(Qiymat::map({{"a", 1}, {"b", 2}}), Qiymat::map({{"b", 2}, {"a", 1}}));
    EXPECT_NE(Qiymat::map({{"a", 1}}), Qiymat::map({{"a", 1}, {"b", 2}}));
    EXPECT_NE(Qiymat::map({{"a", 1}}), Qiymat::map({{"a", 2}}));
    EXPECT_NE(Qiymat::list({1, 2}), Qiymat::list({2, 1}));
    EXPECT_EQ(Qiymat::list({Qiymat::map({{"x", "y"}})}), Qiymat::list({Qiymat::map({{"x", "y"}})}));
}

}  // namespace
}  // namespace zumrak::kanal
