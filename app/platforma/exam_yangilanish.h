#pragma once

#include "app/core/reyestr.h"
#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"
#include "app/core/versiya.h"
#include "app/platforma/ekran_tinchligi.h"
#include "app/platforma/exam_manifest.h"
#include "app/platforma/http_yangilanish_tarmogi.h"
#include "app/platforma/manifest_imzosi.h"
#include "app/platforma/yangilanish_tizimi.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zumrak {

class ExamQulfi;

// kutish: idle; tekshirilmoqda: checking; yuklanmoqda: downloading and unpacking; tayyor: a
// verified update is staged; xato: the last check or install failed; ochirilgan: self-update is
// off in this program (no signing key built in, or no safe staging folder). `sabab` says why for
// the last two.
enum class YangilanishHolati { kutish, tekshirilmoqda, yuklanmoqda, tayyor, xato, ochirilgan };

QString yangilanishHolatiNomi(YangilanishHolati h);

// -1, 0 or 1 as `v` is lower than, equal to or higher than `joriy`. Parts split on "." count by
// their integer value (0 when not a number); a missing part counts as 0.
int versiyaSolishtir(const QString& v, const QString& joriy = ilovaVersiyasi());

// An update staged by an earlier check that the next install puts in place.
struct TayyorYangilanish {
    QString versiya;
    ExamManifest manifest;
};

// The pending record of the staging folder `papka`, checked as the install checks it: its signed
// manifest (with `kalitlar`) names a version newer than `joriy` that has not failed before, and
// that version's folder and file list are in place (the folder is derived from the version,
// never read from the record). Otherwise nothing, and `sabab` (when given) says why.
std::optional<TayyorYangilanish> tayyorYangilanishniOqi(const QString& papka, const QString& joriy,
                                                        const QList<QByteArray>& kalitlar,
                                                        QString* sabab = nullptr);

// The station's self-update: checks the server at start and every 30 minutes, refuses a manifest
// without its publisher's signature, downloads a newer version, verifies its size and digest,
// stages it with a list of its files and records it as pending; the install helper replaces the
// program once no exam runs and the operator's screen is at rest, and a new version that does
// not reach the list screen is replaced by the kept one. Nothing of it is shown on screen.
class ExamYangilanish : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 oraliqMs = 1800 * 1000;
    // How long the screen must stay at rest before an automatic install: the list reloads after
    // an exam and may open the next step's confirmation (its request takes at most 15 s).
    static constexpr qint64 tinchlikMs = 15000;

    ExamYangilanish(std::function<bool()> qulfYoqilganmi,
                    std::shared_ptr<HttpYangilanishTarmogi> tarmoq,
                    std::shared_ptr<YangilanishTizimi> tizim,
                    QString joriyVersiya = ilovaVersiyasi(),
                    QList<QByteArray> kalitlar = ichkiKalitlar());

    const QString& joriyVersiya() const { return _joriyVersiya; }
    YangilanishHolati holat() const { return _holat; }
    // The version staged in this run.
    const std::optional<QString>& tayyorVersiya() const { return _tayyorVersiya; }
    // Why the state is `xato` or `ochirilgan` (for diagnostics; never shown).
    const QString& sabab() const { return _sabab; }
    // This run is a freshly installed version's start that has not reached the list screen yet.
    bool sinovda() const { return _sinovda; }
    const std::shared_ptr<HttpYangilanishTarmogi>& tarmoq() const { return _tarmoq; }
    const std::shared_ptr<YangilanishTizimi>& tizim() const { return _tizim; }

    // Checks at once, then every 30 minutes; a second call changes nothing. Nothing when off.
    void fondaBoshla();
    // One check, with a download when a newer version is published. Does nothing while the
    // lock is on or while a check or download runs. Never throws.
    QCoro::Task<> tekshir();
    // Starts the install helper for the staged update; true when it runs and the caller must
    // end the process. False while the lock is on, nothing is staged, or this version is still
    // on trial.
    QCoro::Task<bool> ornat();
    // At start, before anything else: puts the kept version back when the last install was cut
    // off or its version failed to reach the list screen within three starts (or reports another
    // version), else installs an update staged by an earlier run. True when the helper runs and
    // startup must end the process at once.
    QCoro::Task<bool> boshidaQollash();
    // The station shows its list screen: a freshly installed version has proved itself, and the
    // files kept for going back are dropped.
    void royxatgaYetdi();

signals:
    void ozgardi();

private:
    QCoro::Task<> _yukla(ExamManifest manifest);
    QString _kutilayotgan() const { return _tizim->_kutilayotganYoli(); }
    void _holatga(YangilanishHolati h, QString sabab = {});
    QStringList _yordamchiga(const QString& rejim) const;
    QCoro::Task<bool> _tikla(QString versiya, QString sabab);
    void _jurnalga(const QString& matn) const;

    std::function<bool()> _qulfYoqilganmi;
    std::shared_ptr<HttpYangilanishTarmogi> _tarmoq;
    std::shared_ptr<YangilanishTizimi> _tizim;
    QString _joriyVersiya;
    QList<QByteArray> _kalitlar;
    YangilanishHolati _holat = YangilanishHolati::kutish;
    std::optional<QString> _tayyorVersiya;
    QString _sabab;
    bool _sinovda = false;
    Taymer _taymer;
    Tirik _tirik;
};

// Installs a staged update once the updater has one, no exam holds the lock, no verdict is still
// on its way to the server, and the screen has been at rest for `ExamYangilanish::tinchlikMs`:
// never during an exam or its result. `chiqish` ends the process once the helper runs. The
// returned function removes the hook.
std::function<void()> avtoOrnatishniUlash(const std::shared_ptr<ExamYangilanish>& yangilanish,
                                          const std::shared_ptr<ExamQulfi>& qulf,
                                          const std::shared_ptr<EkranTinchligi>& tinchlik,
                                          std::function<void()> chiqish);

// The install step of the system this program was built for, staging in its own folder or in
// `papka` when given.
std::shared_ptr<YangilanishTizimi> standartYangilanishTizimi(const QString& papka = {});

// The updater; nothing unless startup installs one.
inline const Provider<ExamYangilanish> examYangilanishProvider{
    QStringLiteral("examYangilanishProvider"),
    [](Reyestr&) { return std::shared_ptr<ExamYangilanish>(); }};

}  // namespace zumrak
