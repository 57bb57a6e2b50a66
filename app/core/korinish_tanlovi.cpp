/*
 * Converts the three view enums to and from their stored names through constexpr tables, and reads
 * and writes KorinishTanlovi as JSON. Writing sends each field through nomi; reading looks each
 * field's text up in its own table and falls back, field by field, to the value a
 * default-constructed KorinishTanlovi holds. jsonMatni builds the file bytes with a fixed key
 * order, and matn gives a readable one-line text.
 */
#include "app/core/korinish_tanlovi.h"

#include <QJsonDocument>

#include <array>
#include <utility>

namespace zumrak {

namespace {

// Pairs each member with its stored name; both lookups below scan the table from first entry to
// last.
template <class E, std::size_t N>
using Nomlar = std::array<std::pair<E, const char*>, N>;

// Names match exactly in both directions, so a member left out of a table would be written as an
// empty string and could never be read back.
constexpr Nomlar<RoyxatKorinishi, 3> royxatNomlari{{{RoyxatKorinishi::jadval, "jadval"},
                                                    {RoyxatKorinishi::kartalar, "kartalar"},
                                                    {RoyxatKorinishi::qidiruv, "qidiruv"}}};
constexpr Nomlar<TaymerKorinishi, 3> taymerNomlari{{{TaymerKorinishi::halqa, "halqa"},
                                                    {TaymerKorinishi::chiziq, "chiziq"},
                                                    {TaymerKorinishi::ramka, "ramka"}}};
constexpr Nomlar<SpeakingKorinishi, 3> speakingNomlari{{{SpeakingKorinishi::personaj, "personaj"},
                                                        {SpeakingKorinishi::markaz, "markaz"},
                                                        {SpeakingKorinishi::suhbat, "suhbat"}}};

// A linear scan over at most three entries; an enum value missing from the table gives an empty
// QString.
template <class E, std::size_t N>
QString nomiDan(const Nomlar<E, N>& nomlar, E k) {
    for (const auto& [m, n] : nomlar)
        if (m == k) return QString::fromLatin1(n);
    return {};
}

// Comparison is exact and case-sensitive: "jadval" matches, while "Jadval" or " jadval" gives
// nullopt.
template <class E, std::size_t N>
std::optional<E> nomdan(const Nomlar<E, N>& nomlar, const QString& nom) {
    for (const auto& [m, n] : nomlar)
        if (nom == QLatin1String(n)) return m;
    return std::nullopt;
}

// Keys shared by toJson, fromJson and jsonMatni, so writing and reading use the same names.
const QString kRoyxat = QStringLiteral("royxat");
const QString kTaymer = QStringLiteral("taymer");
const QString kSpeaking = QStringLiteral("speaking");

// A field's member, or nothing when the value is absent, not a text or not a member's name.
template <class F>
auto maydon(const QJsonObject& o, const QString& kalit, F oqi) {
    const QJsonValue v = o.value(kalit);
    // The empty value is the reader's own optional, so a missing key, a number or null ends the
    // same way as an unknown name: {"taymer": 2} gives nullopt and then halqa.
    return v.isString() ? oqi(v.toString()) : decltype(oqi(QString())){};
}

}  // namespace

QString nomi(RoyxatKorinishi k) { return nomiDan(royxatNomlari, k); }
QString nomi(TaymerKorinishi k) { return nomiDan(taymerNomlari, k); }
QString nomi(SpeakingKorinishi k) { return nomiDan(speakingNomlari, k); }

std::optional<RoyxatKorinishi> royxatKorinishiOqi(const QString& nom) {
    return nomdan(royxatNomlari, nom);
}
std::optional<TaymerKorinishi> taymerKorinishiOqi(const QString& nom) {
    return nomdan(taymerNomlari, nom);
}
std::optional<SpeakingKorinishi> speakingKorinishiOqi(const QString& nom) {
    return nomdan(speakingNomlari, nom);
}

QJsonObject KorinishTanlovi::toJson() const {
    return QJsonObject{
        {kRoyxat, nomi(_royxat)}, {kTaymer, nomi(_taymer)}, {kSpeaking, nomi(_speaking)}};
}

KorinishTanlovi KorinishTanlovi::fromJson(const QJsonValue& qiymat) {
    const QJsonObject o = qiymat.toObject();  // {} for anything but an object
    // Used only to supply defaults, so fromJson follows the in-class initialisers.
    const KorinishTanlovi s;
    return KorinishTanlovi(maydon(o, kRoyxat, royxatKorinishiOqi).value_or(s._royxat),
                           maydon(o, kTaymer, taymerKorinishiOqi).value_or(s._taymer),
                           maydon(o, kSpeaking, speakingKorinishiOqi).value_or(s._speaking));
}

QByteArray KorinishTanlovi::jsonMatni() const {
    // Each pair goes through the JSON encoder on its own; only the outer object is joined here,
    // to keep the key order.
    auto juft = [](const QString& kalit, const QString& qiymat) {
        // For ("taymer", "chiziq") this gives {"taymer":"chiziq"}, and mid(1, size - 2) keeps
        // "taymer":"chiziq" with Qt's escaping applied.
        QByteArray b = QJsonDocument(QJsonObject{{kalit, qiymat}}).toJson(QJsonDocument::Compact);
        return b.mid(1, b.size() - 2);  // drop the braces
    };
    // For the defaults this yields {"royxat":"jadval","taymer":"halqa","speaking":"personaj"}.
    return '{' + juft(kRoyxat, nomi(_royxat)) + ',' + juft(kTaymer, nomi(_taymer)) + ',' +
           juft(kSpeaking, nomi(_speaking)) + '}';
}

QString KorinishTanlovi::matn() const {
    return QStringLiteral("KorinishTanlovi(%1, %2, %3)")
        .arg(nomi(_royxat), nomi(_taymer), nomi(_speaking));
}

}  // namespace zumrak
