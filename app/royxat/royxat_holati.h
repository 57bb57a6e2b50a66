#pragma once

#include "app/core/toast.h"
#include "app/royxat/filtr.h"
#include "app/royxat/oquvchi.h"
#include "app/royxat/royxat_sahifasi.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace zumrak {

// Outcome of the last list request.
enum class Aloqa { onlayn, oflayn, server };

// What the tester screen shows: the list or the exam in its place.
enum class Ekran { royxat, exam };

// The list's pauses and periods.
struct RoyxatVaqt {
    static constexpr qint64 qidiruvKutish = 180;
    // Nothing: no periodic reload.
    static inline std::optional<qint64> yangilash = 10'000;
};

// Why a row cannot start, as the detail panel shows it.
struct SababKorinishi {
    QString sarlavha;
    QString tafsil;
    QString rasm;

    bool operator==(const SababKorinishi&) const = default;
};

// Nothing for rows that can start or continue (`tayyor`, `uzilgan`).
std::optional<SababKorinishi> sabab(const Oquvchi& o);
std::optional<QString> sababSarlavha(const Oquvchi& o);
// A failed step the server can open again from the confirmation dialog.
bool qaytaOchsaBoladi(const Oquvchi& o);
// What keeps an open confirmation from its action once a reload shows its student as `yangi`:
// nothing while the row still allows it (a reopen for a dialog opened to reopen, else a start),
// otherwise the row's reason.
std::optional<QString> tasdiqTosigi(bool qaytaOchish, const Oquvchi& yangi);
// The reason of a confirmation whose student the complete waiting list no longer holds.
inline const QString royxatdaYoq = QStringLiteral("Kutish ro'yxatida yo'q");

// The full list as last received, with each name already in `ismNormal` form: normalising
// happens once per reload, not once per row on every keystroke while offline.
struct OflaynKesh {
    QList<Oquvchi> qatorlar;
    QStringList normalIsmlar;

    OflaynKesh() = default;
    explicit OflaynKesh(QList<Oquvchi> q);
};

// The fresh rows followed by the old rows they do not hold (by `studentId`): what a reload that
// did not reach the end knows, without losing what it did not ask for again.
QList<Oquvchi> birlashtir(const QList<Oquvchi>& yangi, const QList<Oquvchi>& eski);

// The cached rows that belong to the filter and whose name contains the query, compared as
// `ismNormal` does; what the list shows when the internet is gone.
QList<Oquvchi> oflaynSuz(const OflaynKesh& kesh, Filtr filtr, const QString& sorov);

// A value for a nullable field of `copyWith`; an empty function keeps the field.
template <class T>
using Beruvchi = std::function<std::optional<T>()>;

struct RoyxatHolati;

// One entry per field; what is left out stays as it is.
struct RoyxatOzgarishi {
    std::optional<Aloqa> aloqa{};
    std::optional<bool> yuklangan{};
    std::optional<std::map<Filtr, int>> sonlar{};
    std::optional<int> mos{};
    std::optional<QList<Oquvchi>> oquvchilar{};
    Beruvchi<QString> keyingi{};
    std::optional<Qoidalar> qoidalar{};
    std::optional<QString> sorov{};
    std::optional<Filtr> filtr{};
    std::optional<int> hl{};
    Beruvchi<Oquvchi> tanlangan{};
    Beruvchi<Oquvchi> tasdiq{};
    Beruvchi<Toast> toast{};
    std::optional<bool> urinmoqda{};
    std::optional<bool> keyingiYuklanmoqda{};
    std::optional<bool> sozlama{};
    std::optional<Ekran> ekran{};
    Beruvchi<Oquvchi> examdagi{};
    std::optional<bool> qaytaOchilmoqda{};
    std::optional<bool> kirishRad{};
    std::optional<bool> keyingiXato{};
    Beruvchi<QString> tasdiqTosiq{};
    Beruvchi<QString> hukmKutmoqda{};
    Beruvchi<QString> buzuqJurnal{};
};

// Producer of an explicit null for `copyWith`.
template <class T>
Beruvchi<T> yoq() {
    return [] { return std::optional<T>{}; };
}
template <class T>
Beruvchi<T> qiymat(T v) {
    return [v = std::move(v)] { return std::optional<T>(v); };
}

// Everything the tester screen draws from; replaced whole on every change.
struct RoyxatHolati {
    Aloqa aloqa = Aloqa::onlayn;
    bool yuklangan = false;
    std::map<Filtr, int> sonlar;
    int mos = 0;
    QList<Oquvchi> oquvchilar;
    std::optional<QString> keyingi;
    Qoidalar qoidalar;
    QString sorov;
    Filtr filtr = Filtr::hammasi;
    int hl = 0;
    std::optional<Oquvchi> tanlangan;
    std::optional<Oquvchi> tasdiq;
    std::optional<Toast> toast;
    bool urinmoqda = false;
    bool keyingiYuklanmoqda = false;
    bool sozlama = false;
    Ekran ekran = Ekran::royxat;
    std::optional<Oquvchi> examdagi;
    bool qaytaOchilmoqda = false;
    // With `aloqa` = `server`: the centre refused the station's sign-in, not a server that is
    // down.
    bool kirishRad = false;
    // The next page failed on the server: the rows stay, the list ends with a retry, and paging
    // waits for it.
    bool keyingiXato = false;
    // Why the open confirmation can no longer do what it was opened for (a reload changed the
    // student); its main button is disabled while this is set.
    std::optional<QString> tasdiqTosiq;
    // A verdict of an earlier exam has not reached the server: why (no exam starts until it
    // does; the station keeps trying).
    std::optional<QString> hukmKutmoqda;
    // The file an unreadable verdict journal was kept aside in, for the technician.
    std::optional<QString> buzuqJurnal;

    RoyxatHolati copyWith(const RoyxatOzgarishi& o) const;

    // A query or a filter narrows the list.
    bool natijaRejimi() const;
    // "12 ta topildi" while searching, else "12 o'quvchi".
    QString natijaMatni() const;
    QList<Oquvchi> uzilganlar() const;

    bool operator==(const RoyxatHolati&) const = default;
};

}  // namespace zumrak
