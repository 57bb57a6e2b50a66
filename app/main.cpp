// The application's entry routine: builds every long-lived service in a fixed order, reads the
// station file, fills the registry and shows the root view.
#include "app/core/fayl.h"
#include "app/core/fayl_ombor.h"
#include "app/core/reyestr.h"
#include "app/core/stansiya.h"
#include "app/core/stansiya_sessiyasi.h"
#include "app/ilova.h"

#include <QCoreApplication>

namespace zumrak {

namespace {
std::shared_ptr<kanal::Messenger>& umumiyMessenger() {
    static std::shared_ptr<kanal::Messenger> m;
    return m;
}
}  // namespace

std::shared_ptr<kanal::Messenger> ilovaMessengeri() { return umumiyMessenger(); }

QCoro::Task<> ilovaMain(IlovaSharoiti sharoit) {
    auto qadam = [&](const char* nom) {
        if (sharoit.qadam) sharoit.qadam(QString::fromUtf8(nom));
    };
    std::shared_ptr<Reyestr> reyestr = sharoit.reyestr;
    if (!reyestr) {
        reyestr = std::make_shared<Reyestr>();
        Reyestr::ornat(reyestr);
    }

    // 1. The toolkit's binding: the program's names decide where its files live.
    qadam("boglash");
    umumiyMessenger() = sharoit.messenger;
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("uz.zumrak"));
    if (QCoreApplication::applicationName().isEmpty())
        QCoreApplication::setApplicationName(QStringLiteral("zumrak_exam"));

    // 2. The support folder, resolved once.
    qadam("papka");
    const QString papka = sharoit.papka ? *sharoit.papka : qollabPapkasi();

    // 10. The station file.
    qadam("stansiya");
    Stansiya fayldan = co_await stansiyaniOqi(papka);

    // 13. The record the server clients get: the session, never the password.
    qadam("xizmatYozuvi");
    Stansiya xizmat;
    xizmat.api = fayldan.api;
    xizmat.nom = fayldan.nom;
    xizmat.telefon = fayldan.telefon;
    xizmat.sessiya = nullptr;

    // 14. The overrides, in their fixed order.
    qadam("almashtirishlar");
    reyestr->almashtir(korinishOmborProvider,
                       std::shared_ptr<KorinishOmbor>(std::make_shared<FaylOmbor>(papka)));
    reyestr->almashtir(stansiyaProvider,
                       fayldan.nom ? std::make_shared<QString>(*fayldan.nom) : nullptr);
    reyestr->almashtir(sessiyaProvider, xizmat.sessiya);

    // 17. The UI.
    qadam("ilova");
    auto* ilova = new ExamIlova;
    if (sharoit.korsat) sharoit.korsat(ilova);
}

}  // namespace zumrak
