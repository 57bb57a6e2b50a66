// The voice service with its real Linux engine (espeak-ng, mpg123, the silent sink on machines
// without sound), driven through the messenger.
#include "host/linux/ovoz_kutubxonalari.h"
#include "host/xizmat/ovoz_xizmati.h"
#include "host/xizmatlar.h"
#include "kanal_yordam.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zumrak::host {
namespace {

using kanal::Qiymat;
using sinov::IlovaTomoni;

class LinuxOvoz : public ::testing::Test {
protected:
    std::unique_ptr<kanal::Messenger> m{sinov::yangiMessenger()};
    std::unique_ptr<Xizmat> x = ovozXizmatiniUla(m->host());
    IlovaTomoni ilova{*m, ovozKanali};
    QTemporaryDir papka;

    // A short MP3 made at test time: espeak-ng's WAV through lame.
    QString mp3(const QString& matn) {
        const QString wav = papka.filePath("a.wav"), mp3 = papka.filePath("a.mp3");
        if (QProcess::execute("espeak-ng", {"-v", "en-us", "-w", wav, matn}) != 0) return {};
        if (QProcess::execute("lame", {"--quiet", wav, mp3}) != 0) return {};
        return mp3;
    }
};

TEST_F(LinuxOvoz, HolatTillarniAytadi) {
    const Qiymat j = ilova.natija("holat");
    EXPECT_EQ(j["tayyor"], Qiymat(true));
    EXPECT_EQ(j["tillar"], Qiymat::list({"en-US", "en-GB", "uz-UZ", "ru-RU"}));
}

TEST_F(LinuxOvoz, OqiTugagachTugadiFaqatOxirgisiUchun) {
    QElapsedTimer soat;
    soat.start();
    EXPECT_EQ(ilova.natija("oqi", Qiymat::map({{"id", 1}, {"matn", "first words"}})),
              Qiymat::map({{"ok", true}, {"ovozTili", "sukut"}}));
    EXPECT_EQ(ilova.natija("oqi", Qiymat::map({{"id", 2}, {"matn", "Good morning, students."},
                                               {"til", "en-GB"}, {"tezlik", 1.0}})),
              Qiymat::map({{"ok", true}, {"ovozTili", "en-GB"}}));
    ASSERT_TRUE(ilova.hodisaKut(1, 8000));
    // The sound lasts over a second; "tugadi" must not come before it is heard out.
    EXPECT_GT(soat.elapsed(), 900);
    EXPECT_FALSE(ilova.hodisaKut(2, 500)) << "the cut-off first utterance is never reported";
    ASSERT_EQ(ilova.hodisalar.size(), 1u);
    EXPECT_EQ(ilova.hodisalar[0].argumentlar, Qiymat::map({{"id", std::int64_t{2}}}));
}

TEST_F(LinuxOvoz, IjroVaXatolar) {
    const QString fayl = mp3("one two three");
    ASSERT_FALSE(fayl.isEmpty()) << "espeak-ng and lame make the test MP3";
    EXPECT_EQ(ilova.natija("ijro", Qiymat::map({{"id", 7}, {"yol", fayl.toStdString()}})),
              Qiymat::map({{"ok", true}, {"ovozTili", "zuza"}}));
    ASSERT_TRUE(ilova.hodisaKut(1, 8000));
    EXPECT_EQ(ilova.hodisalar[0].argumentlar, Qiymat::map({{"id", std::int64_t{7}}}));

    EXPECT_EQ(ilova.natija("ijro", Qiymat::map({{"id", 8}, {"yol", "/yoq/fayl.mp3"}})),
              Qiymat::map({{"ok", false}, {"xato", "fayl_yoq"}}));
    QFile buzuq(papka.filePath("buzuq.mp3"));
    ASSERT_TRUE(buzuq.open(QIODevice::WriteOnly));
    buzuq.write(QByteArray(4000, 'x'));
    buzuq.close();
    const Qiymat j = ilova.natija("ijro", Qiymat::map({{"id", 9}, {"yol", buzuq.fileName().toStdString()}}));
    EXPECT_EQ(j["ok"], Qiymat(false));
    EXPECT_EQ(j["xato"].matnYoki("").rfind("mci_ochilmadi 0x", 0), 0u) << j["xato"].matnYoki("");

    // Playing, then stopped: no event for it.
    ilova.natija("ijro", Qiymat::map({{"id", 10}, {"yol", fayl.toStdString()}}));
    EXPECT_EQ(ilova.chaqir("toxtat")->turi, kanal::KonvertTuri::natija);
    EXPECT_FALSE(ilova.hodisaKut(2, 2500));
}

// Opened on first use, so a misspelt function would show only then: every table loads here.
TEST(OvozKutubxonalari, HarBiriToliqOchiladi) {
    std::string xato;
    EXPECT_NE(sphinx(&xato), nullptr) << xato;
    EXPECT_NE(espeakKutubxonasi(&xato), nullptr) << xato;
    EXPECT_NE(mpg123(&xato), nullptr) << xato;
    EXPECT_NE(pulse(&xato), nullptr) << xato;
}

}  // namespace
}  // namespace zumrak::host
