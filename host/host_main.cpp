#include "host/host_main.h"

#include "app/core/fayl.h"
#include "app/core/vazifa.h"
#include "app/ilova.h"
#include "host/host_oynasi.h"
#include "host/xizmatlar.h"
#include "host/yagona_nusxa.h"
#include "kanal/messenger.h"

#include <QApplication>
#include <QDir>
#include <QMetaObject>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace zumrak::host {

namespace {
void nomlarniBer() {
    QCoreApplication::setOrganizationName(QStringLiteral("uz.zumrak"));
    QCoreApplication::setApplicationName(QStringLiteral("zumrak_exam"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZUMRAK_VERSIYA));
}
}  // namespace

BuyruqQatori buyruqQatoriniOqi(const QStringList& argumentlar) {
    BuyruqQatori q;
    for (const QString& a : argumentlar) {
        if (a == u"--help" || a == u"-h" || a == u"/?")
            q.yordam = true;
        else if (a == u"--version" || a == u"-v")
            q.versiya = true;
        else
            q.ilovaga << a;
    }
    return q;
}

QString yordamMatni() {
    const QString papka =
        QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return QStringLiteral(
               "Foydalanish: zumrak_exam [parametrlar]\n"
               "\n"
               "Zumrak Exam — o'quv markazining imtihon stansiyasi.\n"
               "\n"
               "Parametrlar:\n"
               "  -h, --help       shu yordamni ko'rsatadi\n"
               "  -v, --version    versiyani ko'rsatadi\n"
               "\n"
               "Stansiya fayli: %1\n")
        .arg(faylYoli(papka, QStringLiteral("stansiya.json")));
}

int hostMain(int argc, char** argv) {
    nomlarniBer();
    QStringList argumentlar;
    for (int i = 1; i < argc; ++i) argumentlar << QString::fromLocal8Bit(argv[i]);
    const BuyruqQatori q = buyruqQatoriniOqi(argumentlar);
    if (q.yordam) {
        std::fputs(yordamMatni().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (q.versiya) {
        std::puts(ZUMRAK_VERSIYA);
        return 0;
    }

    // A second instance in the same session leaves quietly; the first keeps the station.
    auto yagona = yagonaNusxaniEgalla();
    if (!yagona) return 0;

    QApplication ilova(argc, argv);
    nomlarniBer();

    auto messenger = std::make_shared<kanal::Messenger>([](std::function<void()> ish) {
        QMetaObject::invokeMethod(qApp, std::move(ish), Qt::QueuedConnection);
    });

    HostOynasi oyna;
    // Declared after the window: the services (the lock above all) go before the window does.
    Xizmatlar xizmatlar = xizmatlarniRoyxatla(messenger->host(), oyna);

    IlovaSharoiti sharoit;
    sharoit.argumentlar = q.ilovaga;
    sharoit.messenger = messenger;
    sharoit.korsat = [&oyna](QWidget* w) { oyna.joylash(w); };
    sharoit.chiq = [](int kod) { std::exit(kod); };
    yolgaQoy(ilovaMain(std::move(sharoit)), "ilovaMain");

    return ilova.exec();
}

}  // namespace zumrak::host
