#include "app/platforma/jarayon_yurgizuvchi.h"

#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"
#include "app/platforma/yangilanish_tizimi.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QProcess>

#include <memory>

namespace zumrak {

JarayonMalumoti JarayonMalumoti::joriy() {
    return JarayonMalumoti{QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
                           QCoreApplication::applicationPid()};
}

QCoro::Task<JarayonNatijasi> QtJarayonYurgizuvchi::yurgiz(QString dastur, QStringList argumentlar) {
    struct Holat {
        Tamomlovchi<> tamom;
        bool boshlanmadi = false;
        bool vaqtTugadi = false;
        Taymer taymer;
    };
    auto h = std::make_shared<Holat>();
    const std::unique_ptr<QProcess, void (*)(QProcess*)> p(new QProcess, [](QProcess* j) {
        j->disconnect();
        if (j->state() != QProcess::NotRunning) {
            j->kill();
            j->waitForFinished(1000);
        }
        j->deleteLater();
    });
    QProcess* jarayon = p.get();
    QObject::connect(jarayon, &QProcess::finished, jarayon, [h] { h->tamom.tugat(); });
    QObject::connect(jarayon, &QProcess::errorOccurred, jarayon, [h](QProcess::ProcessError x) {
        if (x != QProcess::FailedToStart) return;
        h->boshlanmadi = true;
        h->tamom.tugat();
    });
    jarayon->setProcessChannelMode(QProcess::SeparateChannels);
    jarayon->setStandardInputFile(QProcess::nullDevice());
    jarayon->start(dastur, argumentlar, QIODevice::ReadOnly);
    h->taymer = keyin(_chegaraMs, [w = std::weak_ptr<Holat>(h), j = QPointer<QProcess>(jarayon)] {
        if (auto hh = w.lock()) hh->vaqtTugadi = true;
        if (j) j->kill();
    });
    co_await h->tamom;
    h->taymer.bekor();

    JarayonNatijasi n;
    n.chiqish = QString::fromLocal8Bit(jarayon->readAllStandardOutput());
    n.xato = QString::fromLocal8Bit(jarayon->readAllStandardError());
    if (h->boshlanmadi) {
        n.xato = dastur + ": " + jarayon->errorString();
    } else if (h->vaqtTugadi) {
        n.xato = QStringLiteral("%1 %2 ms ichida tugamadi").arg(dastur).arg(_chegaraMs);
    } else if (jarayon->exitStatus() == QProcess::NormalExit) {
        n.kod = jarayon->exitCode();
    } else if (n.xato.isEmpty()) {
        n.xato = dastur + ": " + jarayon->errorString();
    }
    co_return n;
}

bool QtJarayonYurgizuvchi::ajratibBoshla(const QString& dastur, const QStringList& argumentlar) {
    QProcess p;
    p.setProgram(dastur);
    p.setArguments(argumentlar);
    // Nothing of this process's own input and output is handed on to something that outlives it.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    return p.startDetached();
}

}  // namespace zumrak
