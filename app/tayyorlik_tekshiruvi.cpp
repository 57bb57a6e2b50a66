#include "app/tayyorlik_tekshiruvi.h"

#include "almashtir/yozuvlar.h"
#include "app/core/fayl.h"
#include "app/core/http_auth_tarmoq.h"
#include "app/core/http_mijoz.h"
#include "app/core/soat.h"
#include "app/core/stansiya.h"
#include "app/core/stansiya_sessiyasi.h"
#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"
#include "app/platforma/exam_yangilanish.h"
#include "app/platforma/kanal_chaqiruvi.h"
#include "app/platforma/qulf_jurnali.h"
#include "app/platforma/yangilanish_tizimi.h"
#include "kanal/messenger.h"
#include "kanal/usul_kanali.h"

#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QTimeZone>
#include <QUrlQuery>

namespace zumrak {

namespace {

using F = TayyorlikFaktlari;

// The task's result, or nothing when it has not ended within `ms`. The task runs on after that
// (it owns what it uses) and its result is dropped.
template <class T>
QCoro::Task<std::optional<T>> muddatli(QCoro::Task<T> vazifa, qint64 ms) {
    Tamomlovchi<std::optional<T>> natija;
    auto yurgiz = [](QCoro::Task<T> v, Tamomlovchi<std::optional<T>> n) -> QCoro::Task<> {
        try {
            n.tugat(co_await std::move(v));
        } catch (...) {
            n.xatoBilanTugat(std::current_exception());
        }
    };
    yolgaQoy(yurgiz(std::move(vazifa), natija), "tayyorlik");
    const Taymer muddat = keyin(ms, [natija]() mutable { natija.tugat(std::nullopt); });
    co_return co_await natija;
}

QCoro::Task<XizmatFakti> holatSora(std::shared_ptr<kanal::Messenger> messenger, const char* nom) {
    kanal::UsulKanali kanal(messenger->ilova(), nom);
    const kanal::Konvert k = co_await chaqir(kanal, "holat");
    XizmatFakti x;
    if (xizmatYoq(k)) {
        x.turi = XizmatFakti::Turi::yoq;
    } else if (kanalXatosimi(k)) {
        x.turi = XizmatFakti::Turi::xato;
        x.xabar = kanalXatosi(k).xabar();
    } else {
        x.turi = XizmatFakti::Turi::javob;
        x.natija = k.natija;
    }
    co_return x;
}

QCoro::Task<XizmatFakti> xizmat(std::shared_ptr<kanal::Messenger> messenger, const char* nom, qint64 ms) {
    if (!messenger) co_return XizmatFakti{XizmatFakti::Turi::yoq, {}, {}};
    const std::optional<XizmatFakti> x = co_await muddatli(holatSora(std::move(messenger), nom), ms);
    co_return x.value_or(XizmatFakti{});
}

struct KirishNatijasi {
    F::Kirish kirish = F::Kirish::rad;
    QString xabar;
    bool parolXato = false;
};

QCoro::Task<KirishNatijasi> kir(std::shared_ptr<StansiyaSessiyasi> sessiya, QString parol) {
    KirishNatijasi n;
    try {
        co_await sessiya->kir(std::move(parol));
        n.kirish = F::Kirish::kirildi;
    } catch (const KirishXatosi& e) {
        n.xabar = e.xabar;
        n.parolXato = e.parolXato;
    }
    co_return n;
}

// The check leaves no session open behind it on the server.
QCoro::Task<bool> chiq(std::shared_ptr<HttpAuthTarmoq> tarmoq, QString access, QString refresh) {
    TartibliObyekt tana;
    tana.append({QStringLiteral("refreshToken"), refresh});
    try {
        co_await tarmoq->post(QStringLiteral("logout"), std::move(tana), access);
    } catch (const AloqaXatosi&) {
        co_return false;
    }
    co_return true;
}

struct ServerNatijasi {
    F::Server server = F::Server::ulanmadi;
    int holat = 0;
    QString xabar;
    qint64 ms = 0;
    std::optional<qint64> soatFarqi;
};

QCoro::Task<ServerNatijasi> serverniSora(QUrl api, std::optional<QString> token) {
    HttpMijoz mijoz(api, HttpMuddatlar{3000, 4000, 4000});
    HttpSorov sorov;
    sorov.yol = QStringLiteral("/exams/waiting");
    sorov.sorov.addQueryItem(QStringLiteral("v"), QStringLiteral("2"));
    sorov.sorov.addQueryItem(QStringLiteral("limit"), QStringLiteral("1"));
    ServerNatijasi n;
    const QDateTime yuborildi = Soat::hozir();
    try {
        const HttpJavob j = co_await mijoz.yubor(std::move(sorov), token);
        const QDateTime keldi = Soat::hozir();
        n.server = F::Server::javob;
        n.holat = j.holat;
        n.ms = yuborildi.msecsTo(keldi);
        n.soatFarqi = soatFarqi(j.sana, yuborildi, keldi);
    } catch (const AloqaXatosi& e) {
        n.xabar = e.xabar;
    }
    co_return n;
}

void serverga(F& f, const std::optional<ServerNatijasi>& s) {
    if (!s) {
        f.server = F::Server::vaqt;
        return;
    }
    f.server = s->server;
    f.serverHolati = s->holat;
    f.serverXabari = s->xabar;
    f.serverMs = s->ms;
    f.soatFarqiMs = s->soatFarqi;
}

}  // namespace

std::optional<qint64> soatFarqi(const QByteArray& sana, const QDateTime& yuborildi,
                                const QDateTime& keldi) {
    // "Sun, 06 Nov 1994 08:49:37 GMT", the only form a server may send today.
    const QString matn = QString::fromLatin1(sana).trimmed();
    QDateTime server = QLocale::c().toDateTime(matn, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!server.isValid()) return std::nullopt;
    server.setTimeZone(QTimeZone::utc());
    // The header drops the milliseconds: the server's moment lies within the second it names.
    const QDateTime orta = yuborildi.addMSecs(yuborildi.msecsTo(keldi) / 2);
    return orta.msecsTo(server.addMSecs(500));
}

QCoro::Task<TayyorlikFaktlari> tayyorlikFaktlari(TayyorlikSharoiti sharoit) {
    F f;
    f.papka = sharoit.papka;
    f.xizmatKutishMs = sharoit.xizmatMs;

    // The services are asked first: they answer while the network steps run.
    auto nutq = xizmat(sharoit.messenger, "uz.zumrak/exam/nutq", sharoit.xizmatMs);
    auto ovoz = xizmat(sharoit.messenger, "uz.zumrak/exam/ovoz", sharoit.xizmatMs);
    auto qulf = xizmat(sharoit.messenger, "uz.zumrak/exam/qulf", sharoit.xizmatMs);

    // The station file, read the way startup reads it.
    f.stansiyaYoli = faylYoli(sharoit.papka, QStringLiteral("stansiya.json"));
    f.faylBor = QFileInfo::exists(f.stansiyaYoli);
    const std::optional<QJsonObject> obyekt = stansiyaFayliObyekti(sharoit.papka);
    f.faylOqildi = obyekt.has_value();
    const Stansiya stansiya = stansiyaFaylidan(sharoit.papka);
    f.api = stansiya.api.toString();
    f.nom = stansiya.nom;
    if (obyekt && obyekt->contains(QStringLiteral("api"))) {
        const QJsonValue api = obyekt->value(QStringLiteral("api"));
        f.apiNotogri = !api.isString() || !apiManzilmi(QUrl(api.toString(), QUrl::StrictMode));
    }
    f.telefonBor = stansiya.telefon && !stansiya.telefon->trimmed().isEmpty();
    f.parolBor = stansiya.parol && !stansiya.parol->isEmpty();

    // The real sign-in, with the session startup uses and shorter limits.
    std::optional<QString> token;
    if (f.telefonBor && f.parolBor) {
        auto tarmoq = std::make_shared<HttpAuthTarmoq>(stansiya.api, HttpMuddatlar{3000, 5000, 5000});
        auto sessiya = std::make_shared<StansiyaSessiyasi>(stansiya.parol, tarmoq, stansiya.telefon);
        const std::optional<KirishNatijasi> k =
            co_await muddatli(kir(sessiya, *stansiya.parol), sharoit.kirishMs);
        if (!k) {
            f.kirish = F::Kirish::vaqt;
        } else {
            f.kirish = k->kirish;
            f.kirishXabari = k->xabar;
            f.parolXato = k->parolXato;
        }
        token = sessiya->joriyToken();
        if (f.kirish == F::Kirish::kirildi) {
            serverga(f, co_await muddatli(serverniSora(stansiya.api, token), sharoit.serverMs));
            co_await muddatli(chiq(tarmoq, token.value_or(QString()),
                                   sessiya->refreshToken().value_or(QString())),
                              2000);
        }
    }
    if (f.server == F::Server::sinalmadi) {
        // Not signed in: the server is still asked, without a token, whether it can be reached.
        serverga(f, co_await muddatli(serverniSora(stansiya.api, std::nullopt), sharoit.serverMs));
    }

    // The lock journal.
    // Only looked at: a garbled journal is put aside by the station, not by this check.
    f.jurnal = FaylQulfJurnali::korigi(sharoit.papka);

    // Free room where the station writes.
    const QStorageInfo disk(sharoit.papka);
    if (disk.isValid() && disk.isReady()) f.boshJoyBayt = disk.bytesAvailable();

    // The self-update: whether it can work here, and what an earlier run left.
    if (const auto& t = sharoit.yangilanishTizimi) {
        f.yangilanishKalitiBor = !sharoit.yangilanishKalitlari.isEmpty();
        f.yangilanishPapkasi = t->papka();
        f.ornatishPapkasi = t->ornatishPapkasi();
        f.ornatishYozilarmi = almashtir::yozilarmi(fsYol(f.ornatishPapkasi));
        if (!t->papka().isEmpty()) {
            f.yangilanishYozuviBor = QFileInfo::exists(t->kutilayotganYoli());
            if (const auto tt = tayyorYangilanishniOqi(t->papka(), sharoit.joriyVersiya, sharoit.yangilanishKalitlari))
                f.tayyorVersiya = tt->versiya;
            for (const auto& m : almashtir::muvaffaqiyatsizlar(fsYol(t->papka()))) {
                const QString v = QString::fromStdString(m.versiya);
                if (versiyaSolishtir(v, sharoit.joriyVersiya) == 1 &&
                    (!f.muvaffaqiyatsizVersiya || versiyaSolishtir(v, *f.muvaffaqiyatsizVersiya) == 1)) {
                    f.muvaffaqiyatsizVersiya = v;
                    f.muvaffaqiyatsizSabab = QString::fromStdString(m.sabab);
                }
            }
        }
    }

    f.nutq = co_await std::move(nutq);
    f.ovoz = co_await std::move(ovoz);
    f.qulf = co_await std::move(qulf);
    co_return f;
}

}  // namespace zumrak
