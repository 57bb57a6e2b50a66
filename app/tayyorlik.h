#pragma once

#include "app/platforma/kutilayotgan_yiqilish.h"
#include "app/platforma/qulf_jurnali.h"
#include "kanal/qiymat.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zumrak {

// The station self-check a technician runs before the first exam: what was found on this PC
// (gathered by `tayyorlikFaktlari`), and the pure rules that turn it into one line per item.

// How a native service answered "holat".
struct XizmatFakti {
    enum class Turi { javob, yoq, xato, vaqt };
    Turi turi = Turi::vaqt;
    kanal::Qiymat natija;  // the reply map, when `javob`
    QString xabar;         // the error's text, when `xato`
};

struct TayyorlikFaktlari {
    // The station file.
    QString stansiyaYoli;
    bool faylBor = false;
    bool faylOqildi = false;  // UTF-8 text holding a JSON object
    bool apiNotogri = false;  // "api" is there but is no http(s) address
    QString api;              // the base in use
    std::optional<QString> nom;
    bool telefonBor = false;
    bool parolBor = false;

    // The real sign-in with the file's credentials.
    enum class Kirish { sinalmadi, kirildi, rad, vaqt };
    Kirish kirish = Kirish::sinalmadi;
    QString kirishXabari;  // the session's own text when refused
    bool parolXato = false;

    // One request to the waiting list with the session's token (or none).
    enum class Server { sinalmadi, javob, ulanmadi, vaqt };
    Server server = Server::sinalmadi;
    int serverHolati = 0;  // the HTTP status, when `javob`
    QString serverXabari;  // the connection error's text, when `ulanmadi`
    qint64 serverMs = 0;   // how long that request took
    std::optional<qint64> soatFarqiMs;  // server clock minus station clock, when the server told

    XizmatFakti nutq;
    XizmatFakti ovoz;
    XizmatFakti qulf;
    qint64 xizmatKutishMs = 0;  // how long a service was given to answer

    // The lock journal.
    JurnalKorigi jurnal;

    // The support folder's disk.
    QString papka;
    std::optional<qint64> boshJoyBayt;

    // The self-update.
    bool yangilanishKalitiBor = true;   // a signing key is built in (else self-update is off)
    QString yangilanishPapkasi;         // the staging folder; empty: none (self-update is off)
    QString ornatishPapkasi;            // the folder an update replaces
    bool ornatishYozilarmi = true;      // and whether the station's user can replace it
    bool yangilanishYozuviBor = false;
    std::optional<QString> tayyorVersiya;  // a staged update the next start installs
    // The newest version (above the running one) whose install failed, and why.
    std::optional<QString> muvaffaqiyatsizVersiya;
    QString muvaffaqiyatsizSabab;
};

enum class TayyorlikDarajasi { tayyor, ogohlantirish, xato };

// One item of the report: what it is, what was found, and what to do when it is not ready.
struct TayyorlikBandi {
    TayyorlikDarajasi daraja = TayyorlikDarajasi::tayyor;
    QString nom;
    QString holat;
    QString chora;

    // "✓ Nom: holat", "! Nom: holat — nima qilish kerak: chora", "✗ …"
    QString qator() const;
};

struct TayyorlikHisoboti {
    QList<TayyorlikBandi> bandlar;
    int kod = 0;  // 0 only when no item blocks an exam

    // Every item's line, then one closing line.
    QStringList qatorlar() const;
};

// Thresholds: the clock warns past 30 s of difference (the exam follows the server's clock
// itself); free disk blocks under 50 MB and warns under 200 MB (an update needs room).
inline constexpr qint64 soatChegarasiMs = 30'000;
inline constexpr qint64 diskXatoBayt = 50LL * 1024 * 1024;
inline constexpr qint64 diskOgohBayt = 200LL * 1024 * 1024;

TayyorlikHisoboti tayyorlikHisoboti(const TayyorlikFaktlari& f);

}  // namespace zumrak
