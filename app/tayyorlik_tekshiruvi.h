#pragma once

#include "app/core/versiya.h"
#include "app/platforma/manifest_imzosi.h"
#include "app/tayyorlik.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zumrak::kanal {
class Messenger;
}

namespace zumrak {

class YangilanishTizimi;

// Where the self-check looks, and how long each step may take. The steps run side by side
// where they can, so the whole check ends within about `kirishMs` + `serverMs` + 2 s.
struct TayyorlikSharoiti {
    QString papka;                                   // the support folder
    std::shared_ptr<kanal::Messenger> messenger;     // the host's services answer on it
    std::shared_ptr<YangilanishTizimi> yangilanishTizimi;
    QList<QByteArray> yangilanishKalitlari = ichkiKalitlar();
    QString joriyVersiya = ilovaVersiyasi();
    qint64 kirishMs = 6000;  // the sign-in
    qint64 serverMs = 4000;  // the request to the waiting list
    qint64 xizmatMs = 3000;  // each service's "holat"
};

// Gathers the facts: reads the files, signs in for real (and signs out again), asks the server
// for one page of the list, and asks each native service "holat". Nothing is changed on disk (the
// installation folder's write test removes its file at once) and nothing is sent to the exam
// endpoints. Never throws.
QCoro::Task<TayyorlikFaktlari> tayyorlikFaktlari(TayyorlikSharoiti sharoit);

// The server's clock minus ours from a reply's "date" header (whole seconds), read between
// `yuborildi` and `keldi`; nothing for a missing or unreadable header.
std::optional<qint64> soatFarqi(const QByteArray& sana, const QDateTime& yuborildi,
                                const QDateTime& keldi);

}  // namespace zumrak
