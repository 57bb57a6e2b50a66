#include "host/tayyorlik.h"

#include "app/core/fayl.h"
#include "app/core/vazifa.h"
#include "app/platforma/exam_yangilanish.h"
#include "app/platforma/platforma_messengeri.h"
#include "app/tayyorlik_tekshiruvi.h"
#include "host/host_main.h"
#include "host/host_oynasi.h"
#include "host/platforma_boshi.h"
#include "host/xizmatlar.h"
#include "kanal/messenger.h"

#include <QApplication>
#include <QTimer>

#include <memory>
#include <optional>

namespace zumrak::host {

namespace {

// Past every step's own limit: reached only if something ignores its limit.
constexpr int umumiyChegaraMs = 15000;

QCoro::Task<> yigish(TayyorlikSharoiti sharoit, std::shared_ptr<std::optional<TayyorlikFaktlari>> natija) {
    *natija = co_await tayyorlikFaktlari(std::move(sharoit));
    // Queued: an exit asked before the loop runs would be lost.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

}  // namespace

int tayyorlikniTekshir(PlatformaBoshi& platforma, int argc, char** argv) {
    platforma.comniOch();
    platforma.uiOldidan();
    QApplication ilova(argc, argv);
    nomlarniBer();

    auto messenger = std::make_shared<kanal::Messenger>(qtIjrochisi());
    // Never shown: the lock service only needs it to exist.
    HostOynasi oyna;
    platforma.oynaYaratildi(oyna);
    Xizmatlar xizmatlar = xizmatlarniRoyxatla(messenger->host(), oyna);

    TayyorlikSharoiti sharoit;
    sharoit.papka = qollabPapkasi();
    sharoit.messenger = messenger;
    sharoit.yangilanishTizimi = standartYangilanishTizimi();
    auto natija = std::make_shared<std::optional<TayyorlikFaktlari>>();
    yolgaQoy(yigish(std::move(sharoit), natija), "tayyorlik");
    QTimer::singleShot(umumiyChegaraMs, &ilova, [] { QCoreApplication::exit(0); });
    ilova.exec();

    int kod = 1;
    if (*natija) {
        const TayyorlikHisoboti h = tayyorlikHisoboti(**natija);
        platforma.chiqar(h.qatorlar().join(u'\n') + u'\n');
        kod = h.kod;
    } else {
        platforma.chiqar(QStringLiteral("✗ Tekshiruv: %1 soniyada tugamadi — nima qilish kerak: "
                                        "kompyuterni qayta ishga tushirib, qayta sinang\n")
                             .arg(umumiyChegaraMs / 1000));
    }
    // The services go before the window, the window before the application object.
    xizmatlar.clear();
    return kod;
}

}  // namespace zumrak::host
