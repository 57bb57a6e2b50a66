// The application's entry routine: builds every long-lived service in a fixed order, reads the
// station file, fills the registry and shows the root view.
#include "app/core/fayl.h"
#include "app/core/fayl_ombor.h"
#include "app/core/reyestr.h"
#include "app/core/stansiya.h"
#include "app/core/stansiya_sessiyasi.h"
#include "app/exam/http_exam_manba.h"
#include "app/ilova.h"
#include "app/platforma/exam_qulfi.h"
#include "app/platforma/exam_yangilanish.h"
#include "app/platforma/http_ovoz_manba.h"
#include "app/platforma/kanal_nutq.h"
#include "app/platforma/kanal_ovoz.h"
#include "app/platforma/nutq_jurnali.h"
#include "app/platforma/platforma_messengeri.h"
#include "app/royxat/http_tester_manba.h"
#include "app/royxat/royxat_boshqaruv.h"
#include "app/royxat_tinchligi.h"

#include <QCoreApplication>

namespace zumrak {

QCoro::Task<> ilovaMain(IlovaSharoiti sharoit) {
    auto qadam = [&](const char* nom) {
        if (sharoit.qadam) sharoit.qadam(QString::fromUtf8(nom));
    };
    // After each wait: a host that closed meanwhile gets nothing more built or shown.
    auto yopildi = [&] { return sharoit.yopilmoqda && sharoit.yopilmoqda(); };
    std::shared_ptr<Reyestr> reyestr = sharoit.reyestr;
    if (!reyestr) {
        reyestr = std::make_shared<Reyestr>();
        Reyestr::ornat(reyestr);
    }

    // 1. The toolkit's binding: the program's names decide where its files live.
    qadam("boglash");
    // The channel clients talk to the host on its messenger (a private one when run alone).
    const std::shared_ptr<kanal::Messenger> messenger =
        sharoit.messenger ? sharoit.messenger : reyestr->oqi(platformaMessengerProvider);
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("uz.zumrak"));
    if (QCoreApplication::applicationName().isEmpty())
        QCoreApplication::setApplicationName(QStringLiteral("zumrak_exam"));

    // 2. The support folder, resolved once.
    qadam("papka");
    const QString papka = sharoit.papka ? *sharoit.papka : qollabPapkasi();

    // 3. The lock channel first, so its handler for the host's events is installed before
    // anything else can talk to the host.
    qadam("qulfKanali");
    auto qulfKanali = std::make_shared<PlatformaQulfKanali>(messenger);

    // 4. The lock journal and the exam lock.
    qadam("examQulfi");
    auto examQulfi =
        std::make_shared<ExamQulfi>(qulfKanali, std::make_shared<FaylQulfJurnali>(papka));

    // 5-7. The updater: its own client on the built-in server (never the station file's), the
    // install step of this system, and the lock as its busy test.
    qadam("yangilanish");
    auto yangilanish = std::make_shared<ExamYangilanish>(
        [q = std::weak_ptr<ExamQulfi>(examQulfi)] {
            const auto qulf = q.lock();
            return qulf && qulf->bandmi();
        },
        std::make_shared<HttpYangilanishTarmogi>(sharoit.yangilanishAsosi ? *sharoit.yangilanishAsosi
                                                                          : yangilanishAsosi()),
        sharoit.yangilanishTizimi ? sharoit.yangilanishTizimi : standartYangilanishTizimi(), ilovaVersiyasi(),
        sharoit.yangilanishKalitlari ? *sharoit.yangilanishKalitlari : ichkiKalitlar());

    // 8. An update staged by an earlier run goes in before anything else is built.
    qadam("boshidaQollash");
    if (co_await yangilanish->boshidaQollash()) {
        if (sharoit.chiq) sharoit.chiq(0);
        co_return;
    }

    // 9. From now on a staged update installs once no exam holds the lock, no verdict is on its
    // way, and the operator's list has been at rest a while (it is not before the UI shows).
    qadam("fondaYangilanish");
    auto tinchlik = std::make_shared<EkranTinchligi>();
    avtoOrnatishniUlash(yangilanish, examQulfi, tinchlik, [chiq = sharoit.chiq] {
        if (chiq) chiq(0);
    });
    yangilanish->fondaBoshla();

    // 10. The station file.
    qadam("stansiya");
    Stansiya fayldan = co_await stansiyaniOqi(papka);
    if (yopildi()) co_return;

    // 11. The auth transport on the station's base; the session with the file's credentials.
    qadam("sessiya");
    auto sessiya = std::make_shared<StansiyaSessiyasi>(
        fayldan.parol, std::make_shared<HttpAuthTarmoq>(fayldan.api), fayldan.telefon);

    // 12. The automatic sign-in, waited for within a bound; it goes on in the background and
    // its outcome reaches the services only through the session's token.
    qadam("kirish");
    co_await avtoKirniKut(sessiya, sharoit.kirishKutish.count());
    if (yopildi()) co_return;

    // 13. The record the server clients get: the session, never the password.
    qadam("xizmatYozuvi");
    Stansiya xizmat;
    xizmat.api = fayldan.api;
    xizmat.nom = fayldan.nom;
    xizmat.telefon = fayldan.telefon;
    xizmat.sessiya = sessiya;

    // 15. The voice client.
    qadam("ovoz");
    HttpOvozManba ovozManba(
        fayldan.api, [sessiya]() -> std::optional<QString> { return sessiya->joriyToken(); },
        faylYoli(papka, QStringLiteral("ovoz")));
    auto ovoz = std::make_shared<KanalOvoz>(messenger, ovozManba.mp3Manba());

    // 16. The speech client with its log; its event handler is installed at once.
    qadam("nutq");
    auto nutqJurnali = std::make_shared<NutqJurnali>(
        faylYoli(papka, QString::fromLatin1(NutqJurnali::faylNomi)), NutqJurnali::standartChegara);
    auto nutq = std::make_shared<KanalNutq>(messenger, std::chrono::seconds(3),
                                            KanalNutq::jurnalga(nutqJurnali));

    // 14. The overrides, in their fixed order.
    qadam("almashtirishlar");
    reyestr->almashtir(korinishOmborProvider,
                       std::shared_ptr<KorinishOmbor>(std::make_shared<FaylOmbor>(papka)));
    reyestr->almashtir(examQulfiProvider, examQulfi);
    reyestr->almashtir(examYangilanishProvider, yangilanish);
    // The list client has its own HTTP client: 5 s to connect, 10 s for the answer.
    reyestr->almashtir(testerManbaProvider,
                       std::shared_ptr<TesterManba>(std::make_shared<HttpTesterManba>(
                           xizmat, HttpMuddatlar{5000, 10000, 10000})));
    reyestr->almashtir(examManbaProvider,
                       std::shared_ptr<ExamManba>(std::make_shared<HttpExamManba>(xizmat)));
    reyestr->almashtir(stansiyaProvider,
                       fayldan.nom ? std::make_shared<QString>(*fayldan.nom) : nullptr);
    reyestr->almashtir(sessiyaProvider, xizmat.sessiya);
    reyestr->almashtir(ovozProvider, std::shared_ptr<Ovoz>(ovoz));
    reyestr->almashtir(nutqProvider, std::shared_ptr<Nutq>(nutq));

    // 17. The UI.
    qadam("ilova");
    auto* ilova = new ExamIlova(reyestr);
    if (sharoit.korsat) sharoit.korsat(ilova);
    // The list screen is up: the automatic install watches it, and a freshly installed version
    // has proved that it starts.
    tinchlikniKuzat(tinchlik, reyestr->oqi(royxatProvider));
    navbatga([y = std::weak_ptr<ExamYangilanish>(yangilanish)] {
        if (const auto yy = y.lock()) yy->royxatgaYetdi();
    });
}

}  // namespace zumrak
