#pragma once

#include "app/core/reyestr.h"
#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"
#include "app/core/versiya.h"
#include "app/platforma/exam_manifest.h"
#include "app/platforma/http_yangilanish_tarmogi.h"
#include "app/platforma/yangilanish_tizimi.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zumrak {

class ExamQulfi;

// kutish: idle; tekshirilmoqda: checking; yuklanmoqda: downloading and unpacking; tayyor: a
// verified update is staged; xato: the last check or install failed.
enum class YangilanishHolati { kutish, tekshirilmoqda, yuklanmoqda, tayyor, xato };

QString yangilanishHolatiNomi(YangilanishHolati h);

// -1, 0 or 1 as `v` is lower than, equal to or higher than `joriy`. Parts split on "." count by
// their integer value (0 when not a number); a missing part counts as 0.
int versiyaSolishtir(const QString& v, const QString& joriy = ilovaVersiyasi());

// An update staged by an earlier run that the next start installs.
struct TayyorYangilanish {
    QString versiya;
    QString papka;
};

// Reads the pending record at `yol`: only a record naming an existing folder and a version
// newer than `joriy` counts; anything else is stale and the next start deletes it.
std::optional<TayyorYangilanish> tayyorYangilanishniOqi(const QString& yol, const QString& joriy);

// The station's self-update: checks the server at start and every 30 minutes, downloads a newer
// version, verifies its size and digest, stages it and records it as pending; the install step
// replaces the program once no exam holds the lock. Nothing of it is shown on screen.
class ExamYangilanish : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 oraliqMs = 1800 * 1000;

    ExamYangilanish(std::function<bool()> qulfYoqilganmi,
                    std::shared_ptr<HttpYangilanishTarmogi> tarmoq,
                    std::shared_ptr<YangilanishTizimi> tizim,
                    QString joriyVersiya = ilovaVersiyasi());

    const QString& joriyVersiya() const { return _joriyVersiya; }
    YangilanishHolati holat() const { return _holat; }
    // The version staged in this run.
    const std::optional<QString>& tayyorVersiya() const { return _tayyorVersiya; }
    // Why the state last became `xato` (for diagnostics; never shown).
    const QString& oxirgiXato() const { return _oxirgiXato; }
    const std::shared_ptr<HttpYangilanishTarmogi>& tarmoq() const { return _tarmoq; }
    const std::shared_ptr<YangilanishTizimi>& tizim() const { return _tizim; }

    // Checks at once, then every 30 minutes; a second call changes nothing.
    void fondaBoshla();
    // One check, with a download when a newer version is published. Does nothing while the
    // lock is on or while a check or download runs. Never throws.
    QCoro::Task<> tekshir();
    // Starts the install step for the staged update; true when it runs and the caller must
    // end the process. False while the lock is on or nothing is staged.
    QCoro::Task<bool> ornat();
    // Installs an update staged by an earlier run; true when the install step runs and startup
    // must end the process at once. A stale or unreadable record is deleted.
    QCoro::Task<bool> boshidaQollash();

signals:
    void ozgardi();

private:
    QCoro::Task<> _yukla(ExamManifest manifest);
    QString _kutilayotgan() const { return _tizim->_kutilayotganYoli(); }
    void _holatga(YangilanishHolati h, QString xato = {});

    std::function<bool()> _qulfYoqilganmi;
    std::shared_ptr<HttpYangilanishTarmogi> _tarmoq;
    std::shared_ptr<YangilanishTizimi> _tizim;
    QString _joriyVersiya;
    YangilanishHolati _holat = YangilanishHolati::kutish;
    std::optional<QString> _tayyorVersiya;
    QString _oxirgiXato;
    Taymer _taymer;
    Tirik _tirik;
};

// Installs a staged update as soon as the updater has one and the lock is off: right after it
// was staged, or when the exam that held the lock ends. `chiqish` ends the process once the
// install step runs. The returned function removes the hook.
std::function<void()> avtoOrnatishniUlash(const std::shared_ptr<ExamYangilanish>& yangilanish,
                                          const std::shared_ptr<ExamQulfi>& qulf,
                                          std::function<void()> chiqish);

// The install step of the system this program was built for, staging in its own folder or in
// `papka` when given.
std::shared_ptr<YangilanishTizimi> standartYangilanishTizimi(const QString& papka = {});

// The updater; nothing unless startup installs one.
inline const Provider<ExamYangilanish> examYangilanishProvider{
    QStringLiteral("examYangilanishProvider"),
    [](Reyestr&) { return std::shared_ptr<ExamYangilanish>(); }};

}  // namespace zumrak
