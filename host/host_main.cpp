#include "host/host_main.h"

#include "app/core/fayl.h"
#include "app/core/stansiya_yozuvi.h"
#include "app/core/versiya.h"
#include "app/ilova.h"
#include "host/host_jarayoni.h"
#include "host/host_oynasi.h"
#include "host/platforma_boshi.h"
#include "host/tayyorlik.h"
#include "host/tekshiruv.h"
#include "host/yagona_nusxa.h"
#include "kanal/messenger.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QMetaObject>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <utility>

namespace zumrak::host {

void nomlarniBer() {
    QCoreApplication::setOrganizationName(QStringLiteral("uz.zumrak"));
    QCoreApplication::setApplicationName(QStringLiteral("zumrak_exam"));
    QCoreApplication::setApplicationVersion(ilovaVersiyasi());
}

BuyruqQatori buyruqQatoriniOqi(const QStringList& argumentlar) {
    BuyruqQatori q;
    for (qsizetype i = 0; i < argumentlar.size(); ++i) {
        const QString& a = argumentlar[i];
        if (a == u"--tekshiruv" && i + 1 < argumentlar.size())
            q.tekshiruv = argumentlar[++i];
        else if (a == u"--tayyorlik")
            q.tayyorlik = true;
        else if (a == u"--stansiya-yoz")
            q.stansiyaYoz = true;
        else if (a == u"--ustiga")
            q.ustiga = true;
        else if (a == u"--help" || a == u"-h" || a == u"/?")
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
               "  --tekshiruv FAYL birinchi kadr, oyna va uch xizmat holatini FAYLga yozadi\n"
               "  --tayyorlik      stansiya examga tayyormi: har band uchun bir qator, tayyor\n"
               "                   bo'lsa 0 bilan chiqadi (oyna ochilmaydi)\n"
               "\n"
               "Stansiya fayli: %1\n")
        .arg(faylYoli(papka, QStringLiteral("stansiya.json")));
}

int stansiyaYozBuyrugi(const PlatformaBoshi& platforma, bool ustiga) {
    const StansiyaYozuvi y{qEnvironmentVariable("ZUMRAK_STANSIYA_API"), qEnvironmentVariable("ZUMRAK_STANSIYA_NOM"),
                           qEnvironmentVariable("ZUMRAK_STANSIYA_TELEFON"),
                           qEnvironmentVariable("ZUMRAK_STANSIYA_PAROL")};
    if (const auto xato = stansiyaYozuviXatosi(y)) {
        platforma.chiqar("stansiya fayli yozilmadi: " + *xato + "\n");
        return 2;
    }
    try {
        const QString papka = qollabPapkasi();
        const QString yol = faylYoli(papka, QStringLiteral("stansiya.json"));
        if (stansiyaniYoz(papka, y, ustiga) == StansiyaYozildi::saqlandi) {
            platforma.chiqar("stansiya fayli bor, saqlandi: " + yol + "\n");
            return 3;
        }
        platforma.chiqar("stansiya fayli yozildi: " + yol + "\n");
        return 0;
    } catch (const std::exception& x) {
        platforma.chiqar(QStringLiteral("stansiya fayli yozilmadi: ") + QString::fromUtf8(x.what()) + "\n");
        return 1;
    }
}

int hostMain(int argc, char** argv) {
    const qint64 boshlandi = QDateTime::currentMSecsSinceEpoch();
    nomlarniBer();
    // Declared first: it closes COM after everything that used it is gone.
    auto platforma = platformaBoshi();
    platforma->konsolniUla();
    const BuyruqQatori q = buyruqQatoriniOqi(platforma->argumentlar(argc, argv));
    if (q.yordam) {
        std::fputs(yordamMatni().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (q.versiya) {
        std::puts(ilovaVersiyasi().toUtf8().constData());
        return 0;
    }

    if (q.stansiyaYoz) return stansiyaYozBuyrugi(*platforma, q.ustiga);

    // The technician's check runs beside a running station and shows no window.
    if (q.tayyorlik) return tayyorlikniTekshir(*platforma, argc, argv);

    // A second instance in the same session leaves quietly; the first keeps the station.
    auto yagona = yagonaNusxaniEgalla();
    if (!yagona) return 0;
    // First of all the station does: a station that died during an exam must not leave the
    // student's system changed. Never before the check above, which would undo a running lock.
    platforma->qulfQoldiginiTikla();
    platforma->comniOch();

    platforma->uiOldidan();
    QApplication ilova(argc, argv);
    nomlarniBer();
    platforma->ornatishniQaydEt();

    // The messenger, the window and the native services (voice, speech, lock).
    HostJarayoni host(platforma.get());

    IlovaSharoiti sharoit;
    sharoit.argumentlar = q.ilovaga;
    // How long startup waited for the sign-in, which the support check reports apart from the
    // station's own time.
    auto kirish = std::make_shared<std::pair<qint64, qint64>>(0, 0);
    sharoit.qadam = [kirish](const QString& nom) {
        if (nom == u"kirish")
            kirish->first = QDateTime::currentMSecsSinceEpoch();
        else if (kirish->first && !kirish->second)
            kirish->second = QDateTime::currentMSecsSinceEpoch();
    };
    sharoit.korsat = [&host, tekshiruv = q.tekshiruv, boshlandi, kirish](QWidget*) {
        if (!tekshiruv.isEmpty())
            tekshiruvniBoshla(tekshiruv, host.messenger()->ilova(), host.oyna(), boshlandi,
                              kirish->second - kirish->first);
    };
    // Queued, so the loop is running when it is asked to end and the close below still runs.
    sharoit.chiq = [](int kod) {
        QMetaObject::invokeMethod(qApp, [kod] { QCoreApplication::exit(kod); }, Qt::QueuedConnection);
    };
    host.ilovaniBoshla(std::move(sharoit));

    const int kod = ilova.exec();
    // Everything goes while the application object lives; nothing is left to static destruction.
    host.yop();
    return kod;
}

}  // namespace zumrak::host
