// Speech recognition with PocketSphinx on WAV files made by espeak-ng at test time, through
// the messenger; the WAV file stands in for the microphone, paced in real time.
#include "host/linux/mikrofon.h"
#include "host/linux/nutq_chegarasi.h"
#include "host/linux/sphinx_dvigateli.h"
#include "host/linux/sphinx_lugati.h"
#include "host/linux/wav_fayl.h"
#include "host/xizmat/nutq_xizmati.h"
#include "host/xizmatlar.h"
#include "kanal_yordam.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace zumrak::host {
namespace {

using kanal::Qiymat;
using sinov::IlovaTomoni;

const std::vector<std::string> variantlar = {"good morning", "thank you very much",
                                             "my name is Aziz", "I live in Tashkent",
                                             "what time is it", "/B/bee;"};

bool wavYoz(const QString& yol, const std::vector<std::int16_t>& n) {
    QFile f(yol);
    if (!f.open(QIODevice::WriteOnly)) return false;
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bayt = static_cast<std::uint32_t>(n.size() * 2);
    f.write("RIFF"), u32(36 + bayt), f.write("WAVEfmt "), u32(16), u16(1), u16(1), u32(16000),
        u32(32000), u16(2), u16(16), f.write("data"), u32(bayt);
    f.write(reinterpret_cast<const char*>(n.data()), bayt);
    return true;
}

class LinuxNutq : public ::testing::Test {
protected:
    QTemporaryDir papka;
    QString espeak(const QString& matn, const QString& ovoz = "en-us", int tezlik = 150) {
        const QString yol = papka.filePath(QString("n%1.wav").arg(++_n));
        QProcess::execute("espeak-ng", {"-v", ovoz, "-s", QString::number(tezlik), "-w", yol, matn});
        return yol;
    }
    QString yasa(const std::vector<std::int16_t>& n) {
        const QString yol = papka.filePath(QString("s%1.wav").arg(++_n));
        wavYoz(yol, n);
        return yol;
    }
    void TearDown() override { qunsetenv("ZUMRAK_MIKROFON_WAV"); }

private:
    int _n = 0;
};

// Gaussian noise; 3000 is as loud as speech, 30 (about −60 dB) a quiet room on a live microphone.
std::vector<std::int16_t> shovqin(int ms, double sigma = 3000) {
    std::mt19937 g(7);
    std::normal_distribution<double> d(0, sigma);
    std::vector<std::int16_t> n(static_cast<std::size_t>(ms) * 16);
    for (auto& s : n) s = static_cast<std::int16_t>(d(g));
    return n;
}

TEST_F(LinuxNutq, XabarlarOrqaliTinglash) {
    std::unique_ptr<kanal::Messenger> m{sinov::yangiMessenger()};
    std::unique_ptr<Xizmat> x = nutqXizmatiniUla(m->host());
    IlovaTomoni ilova(*m, nutqKanali);
    struct H {
        QString wav;
        const char* usul;
        const char* kutilgan;  // "matn" of "tanildi" or "kod" of "xato"
    };
    std::vector<std::int16_t> jim(16000 * 3, 0);
    std::vector<std::int16_t> shov(8000, 0);
    const auto sh = shovqin(1500);
    shov.insert(shov.end(), sh.begin(), sh.end());
    // A quiet room on a live microphone whose capture opens with a moment of zeros.
    std::vector<std::int16_t> jimJoy(16000 / 5, 0);
    const auto xona = shovqin(3000, 30);
    jimJoy.insert(jimJoy.end(), xona.begin(), xona.end());
    const H jadval[] = {
        {espeak("thank you very much"), "tanildi", "thank you very much"},
        {espeak("I live in Tashkent", "en-gb"), "tanildi", "I live in Tashkent"},
        {espeak("bee", "en-us", 140), "tanildi", "B"},
        {yasa(jim), "xato", "signal_yoq"},
        {yasa(jimJoy), "xato", "eshitilmadi"},
        {yasa(shov), "xato", "eshitilmadi"},
        {espeak("I like apples and oranges"), "xato", "eshitilmadi"},
    };
    Qiymat::Royxat v;
    for (const auto& s : variantlar) v.emplace_back(s);
    for (const H& h : jadval) {
        qputenv("ZUMRAK_MIKROFON_WAV", h.wav.toLocal8Bit());
        ilova.hodisalar.clear();
        const Qiymat j = ilova.natija(
            "tingla", Qiymat::map({{"variantlar", Qiymat(v)}, {"muddatMs", 4000}}));
        ASSERT_EQ(j["ok"], Qiymat(true)) << j["tashxis"].matnYoki("");
        ASSERT_TRUE(ilova.hodisaKut(1, 8000)) << h.kutilgan;
        const auto& e = ilova.hodisalar[0];
        EXPECT_EQ(e.usul, h.usul) << h.kutilgan << ": " << e.argumentlar["tashxis"].matnYoki("");
        EXPECT_EQ(e.argumentlar[std::string(h.usul) == "tanildi" ? "matn" : "kod"],
                  Qiymat(h.kutilgan))
            << e.argumentlar["tashxis"].matnYoki("");
        EXPECT_FALSE(ilova.hodisaKut(2, 150)) << "one event per listening period";
    }
}

// Accuracy over a larger table, without real-time pacing: each WAV is cut into utterances and
// decoded as the listening loop does.
TEST_F(LinuxNutq, AniqlikJadvali) {
    SphinxDvigateli d;
    ASSERT_FALSE(d.yarat().has_value());
    ASSERT_FALSE(d.grammatikaQur(variantlar).has_value());
    struct H {
        const char* matn;
        const char* kutilgan;  // empty: must be refused
    };
    const H jadval[] = {{"good morning", "good morning"},
                        {"thank you very much", "thank you very much"},
                        {"my name is Aziz", "my name is Aziz"},
                        {"I live in Tashkent", "I live in Tashkent"},
                        {"what time is it", "what time is it"},
                        {"bee", "B"},
                        {"the weather is nice today", ""},
                        {"I like apples and oranges", ""},
                        {"open the window please", ""}};
    int togri = 0, jami = 0, ichidaTogri = 0, ichida = 0;
    for (const char* ovoz : {"en-us", "en-gb", "en-us+f3"})
        for (int tezlik : {140, 175})
            for (const H& h : jadval) {
                auto n = wav16kOqi(espeak(h.matn, ovoz, tezlik).toStdString());
                ASSERT_TRUE(n);
                std::vector<std::int16_t> a(8000, 0);
                a.insert(a.end(), n->begin(), n->end());
                a.insert(a.end(), 16000, 0);
                NutqChegarasi ch;
                const auto r = ch.ber(a.data(), a.size());
                std::string natija;
                for (const auto& g : r.tugaganlar)
                    if (auto t = d.tani(g)) natija = *t;
                const bool ok = natija == h.kutilgan;
                togri += ok, ++jami;
                if (*h.kutilgan) ichidaTogri += ok, ++ichida;
                if (!ok)
                    std::printf("  %s %d '%s' -> '%s'\n", ovoz, tezlik, h.matn, natija.c_str());
            }
    std::printf("aniqlik: %d/%d (grammatikadagi iboralar %d/%d)\n", togri, jami, ichidaTogri,
                ichida);
    RecordProperty("aniqlik", std::to_string(togri) + "/" + std::to_string(jami));
    EXPECT_GE(ichidaTogri * 100, ichida * 80);
    EXPECT_GE(togri * 100, jami * 70);
}

TEST_F(LinuxNutq, NotanishSozEspeakTalaffuzidanQoshiladi) {
    SphinxDvigateli d;
    ASSERT_FALSE(d.yarat().has_value());
    // Neither word is in the dictionary; the grammar must still build.
    EXPECT_FALSE(d.grammatikaQur({"Zumrakobod Qashqadaryo"}).has_value());
    EXPECT_TRUE(d.grammatikaQur({"!!!"}).has_value()) << "no words at all";
}

TEST(SphinxLugati, VariantVaFonemalar) {
    EXPECT_EQ(variantniOqi("/B/bee;").korinish, "B");
    EXPECT_EQ(variantniOqi("/B/bee;").sozlar, "bee");
    EXPECT_EQ(variantniOqi("/Ch/see aitch/S IY;").sozlar, "see aitch");
    EXPECT_EQ(variantniOqi("/Q;").sozlar, "q");
    EXPECT_EQ(variantniOqi("What's your name?").sozlar, "what's your name");
    EXPECT_EQ(variantniOqi("'Hello', world - 2").sozlar, "hello world 2");
    EXPECT_EQ(ipadanArpabet("h_ə_l_ˈoʊ"), "HH AH L OW");
    EXPECT_EQ(ipadanArpabet("t_ʃ_ˈɑːɹ_dʒ"), "T SH AA R JH");
    EXPECT_EQ(ipadanArpabet("tʃ_ˈɜː_tʃ"), "CH ER CH");
    EXPECT_EQ(ipadanArpabet("ˈˌ"), "");
}

TEST(NutqChegarasi, JimlikShovqinVaGap) {
    NutqChegarasi ch;
    std::vector<std::int16_t> jim(16000, 0);
    auto r = ch.ber(jim.data(), jim.size());
    EXPECT_FALSE(r.signalBor);
    EXPECT_FALSE(r.nutqBor);
    const auto sh = shovqin(1000);
    r = ch.ber(sh.data(), sh.size());
    EXPECT_TRUE(r.nutqBoshlandi);
    r = ch.ber(jim.data(), jim.size());
    ASSERT_EQ(r.tugaganlar.size(), 1u);
    // The lead-in, the sound and the 600 ms that ended it.
    EXPECT_GE(r.tugaganlar[0].size(), sh.size());
    EXPECT_LE(r.tugaganlar[0].size(), sh.size() + 16000);
}

TEST(WavFayl, BuzuqVaQaytaNamuna) {
    QTemporaryDir p;
    const QString yol = p.filePath("a.wav");
    ASSERT_TRUE(wavYoz(yol, std::vector<std::int16_t>(1600, 100)));
    const auto n = wav16kOqi(yol.toStdString());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->size(), 1600u);
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF....WAVEjunk");
    f.close();
    EXPECT_FALSE(wav16kOqi(yol.toStdString()));
    EXPECT_FALSE(wav16kOqi(p.filePath("yoq.wav").toStdString()));
    EXPECT_EQ(qaytaNamuna(std::vector<std::int16_t>(2205, 5), 22050, 16000).size(), 1600u);
}

TEST_F(LinuxNutq, MikrofonYoq) {
    if (pulseStandartManba()) GTEST_SKIP() << "this machine has a PulseAudio source";
    std::unique_ptr<kanal::Messenger> m{sinov::yangiMessenger()};
    std::unique_ptr<Xizmat> x = nutqXizmatiniUla(m->host());
    IlovaTomoni ilova(*m, nutqKanali);
    const Qiymat j = ilova.natija("holat");
    EXPECT_EQ(j["tayyor"], Qiymat(false));
    EXPECT_EQ(j["mikrofon"], Qiymat(false));
    EXPECT_EQ(j["tilPaketi"], Qiymat(true));
    EXPECT_EQ(j["xato"], Qiymat("mikrofon_yoq"));
    qputenv("ZUMRAK_MIKROFON_WAV", "/yoq/fayl.wav");
    EXPECT_EQ(ilova.natija("tingla", Qiymat::map({{"variantlar", Qiymat::list({"a"})}}))["xato"],
              Qiymat("mikrofon_yoq"));
}

}  // namespace
}  // namespace zumrak::host
