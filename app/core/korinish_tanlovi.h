#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <concepts>
#include <optional>

namespace zumrak {

// The three looks the operator picks in the settings. Stored as the member's name.
enum class RoyxatKorinishi { jadval, kartalar, qidiruv };
enum class TaymerKorinishi { halqa, chiziq, ramka };
enum class SpeakingKorinishi { personaj, markaz, suhbat };

QString nomi(RoyxatKorinishi k);
QString nomi(TaymerKorinishi k);
QString nomi(SpeakingKorinishi k);

// The member whose name is exactly `nom`, or nothing.
std::optional<RoyxatKorinishi> royxatKorinishiOqi(const QString& nom);
std::optional<TaymerKorinishi> taymerKorinishiOqi(const QString& nom);
std::optional<SpeakingKorinishi> speakingKorinishiOqi(const QString& nom);

template <class T>
concept KorinishMaydoni = std::same_as<T, RoyxatKorinishi> || std::same_as<T, TaymerKorinishi> ||
    std::same_as<T, SpeakingKorinishi>;

// The station's view preferences: an immutable value, changed through copyWith.
class KorinishTanlovi {
public:
    KorinishTanlovi() = default;
    KorinishTanlovi(RoyxatKorinishi royxat, TaymerKorinishi taymer, SpeakingKorinishi speaking)
        : _royxat(royxat), _taymer(taymer), _speaking(speaking) {}

    RoyxatKorinishi royxat() const { return _royxat; }
    TaymerKorinishi taymer() const { return _taymer; }
    SpeakingKorinishi speaking() const { return _speaking; }

    // A copy with the given fields replaced; each field is named by its type:
    // `t.copyWith(TaymerKorinishi::chiziq)`, `t.copyWith(RoyxatKorinishi::kartalar,
    // SpeakingKorinishi::suhbat)`.
    template <KorinishMaydoni... M>
    KorinishTanlovi copyWith(M... maydonlar) const {
        KorinishTanlovi n = *this;
        (n.qoy(maydonlar), ...);
        return n;
    }

    // {"royxat": ..., "taymer": ..., "speaking": ...} with the members' names.
    QJsonObject toJson() const;
    // Never fails: a non-object counts as {}, and each field that is not exactly one of its
    // members' names takes its own default without touching the others.
    static KorinishTanlovi fromJson(const QJsonValue& qiymat);

    // The file's bytes: compact JSON with the keys in the order royxat, taymer, speaking
    // (QJsonDocument would sort them).
    QByteArray jsonMatni() const;

    // "KorinishTanlovi(jadval, halqa, personaj)"
    QString matn() const;

    bool operator==(const KorinishTanlovi&) const = default;

private:
    void qoy(RoyxatKorinishi k) { _royxat = k; }
    void qoy(TaymerKorinishi k) { _taymer = k; }
    void qoy(SpeakingKorinishi k) { _speaking = k; }

    RoyxatKorinishi _royxat = RoyxatKorinishi::jadval;
    TaymerKorinishi _taymer = TaymerKorinishi::halqa;
    SpeakingKorinishi _speaking = SpeakingKorinishi::personaj;
};

}  // namespace zumrak
