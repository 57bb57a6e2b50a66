// The failure verdicts as the station delivers them: the exam lock and its journal file, the
// exam's verdict sender and the exam client, against a server on 127.0.0.1 that answers the
// finish with one status or not at all. Only a refusal no retry can change counts as delivered
// (hazard: every refusal did, so a student moved to another station erased the failure).
#include "app/exam/exam_boshqaruvi.h"
#include "app/exam/http_exam_manba.h"
#include "app/platforma/platforma_qulf_kanali.h"
#include "app/platforma/qulf_jurnali.h"
#include "ortaq/kirgan_sessiya.h"
#include "ortaq/sinov_server.h"
#include "../platforma/sinov_host.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using sinov::KelganSorov;
using sinov::SinovJavob;
using sinov::SinovServer;

constexpr HttpMuddatlar tez{600, 600, 600};

// Both verdicts the lock keeps: the host's report of an exit, and the controller's time-out.
enum class Hukm { oyna, vaqt };

TEST(HukmYetkazish, FaqatQaytaUrinishOzgartirmaydiganRadYetkazilganHisoblanadi) {
    using X = SinovJavob::Xulq;
    const QJsonObject natija{{"status", "YIQILDI"}, {"reason", "oyna"}, {"correctCount", 2},
                             {"totalQuestions", 10}};
    const struct {
        const char* nom;
        SinovJavob javob;
        bool yetkazildi;
    } hollar[] = {
        {"200", SinovJavob::json(200, QJsonObject{{"status", "YIQILDI"}, {"result", natija}}), true},
        {"409 tugagan", SinovJavob::json(409, QJsonObject{{"error", "EXAM_TUGAGAN"}, {"message", "tugagan"}}), true},
        {"404 topilmadi", SinovJavob::json(404, QJsonObject{{"message", "Exam topilmadi"}}), true},
        {"410 o'chirilgan", SinovJavob::matn(410, ""), true},
        {"401", SinovJavob::json(401, QJsonObject{}), false},
        {"403 boshqa stansiya",
         SinovJavob::json(403, QJsonObject{{"error", "BOSHQA_STANSIYA"}, {"message", "Boshqa stansiya"}}), false},
        {"500", SinovJavob::json(500, QJsonObject{}), false},
        {"503", SinovJavob::matn(503, "band"), false},
        {"javob kelmadi", SinovJavob::qiliq(X::holatdanOldinJim), false},
    };
    for (const auto& h : hollar) {
        for (const Hukm hukm : {Hukm::oyna, Hukm::vaqt}) {
            const QString sabab = hukm == Hukm::oyna ? QStringLiteral("oyna") : QStringLiteral("vaqt");
            SCOPED_TRACE(std::string(h.nom) + " " + sabab.toStdString());
            SinovServer server;
            auto sessiya = sinov::kirganSessiya(server);
            std::optional<SinovJavob> javob = h.javob;
            server.ishlovchi = [&javob](const KelganSorov& k) -> std::optional<SinovJavob> {
                if (k.yol.endsWith(u"/finish")) return javob;
                if (k.yol.endsWith(u"/auth/refresh"))
                    return SinovJavob::json(200, QJsonObject{{"accessToken", "a2"}, {"refreshToken", "r2"}});
                return std::nullopt;
            };
            auto manba = std::make_shared<HttpExamManba>(sinov::stansiya(server.asos(), sessiya), tez);
            std::optional<ExamNatijasi> kelganNatija;
            const HukmYuboruvchi yuboruvchi = ExamBoshqaruvi::qulfHukminiYubor(
                manba, [&kelganNatija](const ExamNatijasi& r) { kelganNatija = r; });

            QTemporaryDir papka;
            sinov::SinovHost host{PlatformaQulfKanali::kanalNomi};
            host.javob = [](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi& j) {
                j.natija(c.argumentlar["qulf"].mantiqiyYoki(false));
            };
            auto jurnal = std::make_shared<FaylQulfJurnali>(papka.path());
            ExamQulfi qulf(std::make_shared<PlatformaQulfKanali>(host.messenger), jurnal,
                           HukmYetkazish{2, 50});
            auto qulflandi = sinov::kuzat(qulf.boshla(QStringLiteral("at-1"), yuboruvchi));
            ASSERT_TRUE(sinov::shartniKut([&] { return qulflandi->tugadimi(); }));
            ASSERT_EQ(qulflandi->xatoMatni(), "");

            if (hukm == Hukm::oyna)
                host.hodisa("chiqildi");
            else
                qulf.yiqildi(sabab);
            ASSERT_TRUE(sinov::shartniKut([&] { return qulf.yuborilmoqdami(); }, 2000));
            ASSERT_TRUE(sinov::shartniKut([&] { return !qulf.yuborilmoqdami(); }, 10000));

            const QList<KelganSorov> tugatishlar = server.sorovlar(QStringLiteral("/api/exams/at-1/finish"));
            ASSERT_FALSE(tugatishlar.isEmpty());
            EXPECT_EQ(tugatishlar[0].json(), (QJsonObject{{"reason", sabab}}));
            const auto qoldi = sinov::kutibOl(jurnal->oqi());
            if (h.yetkazildi) {
                EXPECT_EQ(tugatishlar.size(), 1);
                EXPECT_FALSE(qoldi);
                EXPECT_TRUE(qulf.qoldiqXatosi().isEmpty()) << qulf.qoldiqXatosi().toStdString();
                EXPECT_EQ(kelganNatija.has_value(), std::string(h.nom) == "200");
                if (kelganNatija) {
                    EXPECT_EQ(kelganNatija->reason, QStringLiteral("oyna"));
                }
                continue;
            }
            // Tried as often as the lock tries (a 401 once more after a refreshed token), then
            // kept on disk with the reason for the operator.
            EXPECT_EQ(tugatishlar.size(), std::string(h.nom) == "401" ? 4 : 2);
            ASSERT_TRUE(qoldi);
            EXPECT_EQ(qoldi->examId, QStringLiteral("at-1"));
            EXPECT_EQ(qoldi->sabab, sabab);
            EXPECT_TRUE(qulf.qoldiqXatosi().startsWith(
                QStringLiteral("Exam at-1 natijasi (\"%1\") serverga yetmadi: ").arg(sabab)))
                << qulf.qoldiqXatosi().toStdString();
            EXPECT_FALSE(kelganNatija);

            // The next start sends it again, and refuses while the refusal lasts.
            EXPECT_FALSE(sinov::kutibOl(qulf.qoldiqniYubor(yuboruvchi), 10000));
            javob = SinovJavob::json(409, QJsonObject{{"message", "tugagan"}});
            EXPECT_TRUE(sinov::kutibOl(qulf.qoldiqniYubor(yuboruvchi), 10000));
            EXPECT_FALSE(sinov::kutibOl(jurnal->oqi()));
            EXPECT_TRUE(qulf.qoldiqXatosi().isEmpty());
        }
    }
}

}  // namespace
}  // namespace zumrak
