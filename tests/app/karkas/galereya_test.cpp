// Renders every control, painter, icon cut and packaged picture into PNG files under
// <test program folder>/galereya, at 1x and 2x, for a person to look at.

#include "app/karkas/asosiy_tugma.h"
#include "app/karkas/avatar.h"
#include "app/karkas/aylanuvchi.h"
#include "app/karkas/belgi.h"
#include "app/karkas/bos.h"
#include "app/karkas/brauzer_tayanch.h"
#include "app/karkas/panjara.h"
#include "app/karkas/rasm.h"
#include "app/karkas/suzuvchi_ikonka.h"
#include "app/karkas/toast_korinishi.h"
#include "app/karkas/yozuv.h"
#include "app/theme/belgi_shrifti.h"
#include "app/theme/chizuvchilar.h"
#include "app/theme/shriftlar.h"
#include "app/theme/tashqi_soya.h"

#include "ortaq/virtual_vaqt.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using tokens::exMatn;

// A page on the page colour with a title and a column of rows.
class Sahifa : public QWidget {
public:
    // Fills its background from the palette, so the page colour appears even when the widget is
    // rendered into an image; the 28 px title is the first entry of the column.
    explicit Sahifa(const QString& sarlavha) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, rang::sahifa);
        pal.setColor(QPalette::WindowText, rang::matn);
        setPalette(pal);
        _ustun = new QVBoxLayout(this);
        // Extra bottom margin keeps the last row clear of the page edge in the saved picture.
        _ustun->setContentsMargins(40, 32, 40, 48);
        _ustun->setSpacing(22);
        _ustun->addWidget(new Yozuv(sarlavha, exMatn(800, 28, 1.2, {.em = -0.02})));
    }
    // Each call appends one horizontal row to the column, headed by a grey 150 px label aligned to
    // the top; callers add their samples to the returned layout.
    QHBoxLayout* qator(const QString& nom) {
        auto* q = new QHBoxLayout;
        q->setSpacing(24);
        auto* y = new Yozuv(nom, exMatn(600, 13, 1.3, {.rang = rang::matnIkkinchi}));
        y->setFixedWidth(150);
        q->addWidget(y, 0, Qt::AlignTop);
        _ustun->addLayout(q);
        return q;
    }
    QVBoxLayout* ustun() { return _ustun; }

private:
    // Owned by the page through Qt's layout parenting; rows are appended to it in call order, so
    // the picture shows them top to bottom in that order.
    QVBoxLayout* _ustun;
};

// A white card with a shadow from the table, by its CSS text.
QWidget* karta(const QString& css, QSize olcham, qreal radius = olcham::kartaRadiusi) {
    // Paints a white rounded rectangle of radius r over its whole area; the shadow is drawn by the
    // TashqiSoya attached below, not by this paint.
    struct Karta : QWidget {
        qreal r;
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(rang::oq);
            p.drawRoundedRect(QRectF(rect()), r, r);
        }
    };
    auto* k = new Karta;
    k->r = radius;
    k->setFixedSize(olcham);
    // Builds the shadow from the same CSS text that is printed on the card, so each card labels
    // its own shadow.
    new TashqiSoya(k, ExSoya::css(css), radius);
    auto* y = new Yozuv(css, exMatn(500, 11, 1.3, {.rang = rang::matnIkkinchi}), k);
    // The label sits inside the card, 14 px in from the sides and 12 px from top and bottom.
    y->setGeometry(14, 12, olcham.width() - 28, olcham.height() - 24);
    return k;
}

template <class C>
QWidget* chizuvchi(C c, QSize olcham) {
    // Wraps any painter value in a Chizuvchi widget of fixed size, so painters can be laid out
    // like controls.
    auto* w = new Chizuvchi<C>(std::move(c));
    w->setFixedSize(olcham);
    return w;
}

// Writes the widget to <program folder>/galereya/<nom>@1x.png and @2x.png, and fails if a file
// cannot be saved or if the image shows almost nothing but the page colour.
void saqla(QWidget& w, const QString& nom) {
    const QString papka = QCoreApplication::applicationDirPath() + QStringLiteral("/galereya");
    QDir().mkpath(papka);
    // Its full natural size (adjustSize would cap it to the screen).
    w.resize(w.sizeHint());
    // Showing the widget lets its layouts and resize handling run before rendering.
    w.show();
    for (qreal dpr : {1.0, 2.0}) {
        // Device pixels are logical size times the ratio, so the 2x file is twice as wide and high
        // but lays out the same as the 1x one.
        QImage r(w.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        r.setDevicePixelRatio(dpr);
        r.fill(rang::sahifa);
        w.render(&r);
        const QString fayl = QStringLiteral("%1/%2@%3x.png").arg(papka, nom).arg(int(dpr));
        ASSERT_TRUE(r.save(fayl)) << fayl.toStdString();
        // Something was drawn besides the page colour.
        int boshqa = 0;
        // Samples every fourth pixel in each direction and counts those that differ from the page
        // colour; more than 100 such samples are required on each image.
        for (int y = 0; y < r.height(); y += 4)
            for (int x = 0; x < r.width(); x += 4)
                boshqa += r.pixelColor(x, y) != rang::sahifa;
        EXPECT_GT(boshqa, 100) << nom.toStdString();
    }
}

class Galereya : public ::testing::Test {
protected:
    // Fonts must load first, or every text sample would render with a fallback face; the virtual
    // clock is installed so time-driven widgets read the test's clock.
    void SetUp() override {
        ASSERT_TRUE(shriftlarniYukla());
        _vaqt = sinov::VirtualVaqt::ornat();
    }
    // Resets the time source so later tests do not inherit this fixture's clock.
    void TearDown() override { VaqtManbai::ornat(nullptr); }
    std::shared_ptr<sinov::VirtualVaqt> _vaqt;
};

TEST_F(Galereya, Matn) {
    Sahifa s(QStringLiteral("Matn"));
    struct Namuna {
        MatnUslubi u;
        const char* matn;
        const char* nom;
    };
    // Each sample gives weight, pixel size, line height and options, and its label repeats those
    // numbers so the picture can be checked against them.
    const Namuna namunalar[] = {
        {exMatn(800, 54, 1.05, {.em = -0.03}), "Diqqat, Madina!", "800 / 54 / -0.03em"},
        {exMatn(800, 40, 1.1, {.em = -0.02}), "Kim examga kiradi?", "800 / 40 / -0.02em"},
        {exMatn(700, 22, 1.25), "Bo'sh joyni to'ldiring", "700 / 22"},
        {exMatn(600, 17, 1.35), "Eshitganingizni takrorlang · Oʻzbekiston", "600 / 17"},
        {exMatn(500, 15, 1.4, {.rang = rang::matnIkkinchi}), "Ro'yxat yangilanmaydi · exam boshlanmaydi",
         "500 / 15 grey"},
        {exMatn(400, 12.5, 1.3), "tta atta Vaqt tugadi — 12.5 px", "400 / 12.5"},
        {exMatn(800, 11, 1.2, {.em = 0.04, .rang = rang::toqsariqMatn}), "YIQILDI  EXAM TALAB",
         "800 / 11 / 0.04em"},
        {exMatn(800, 64, 1, {.rang = rang::asosiy, .raqam = true}), "10 3 1:15", "tabular digits"},
        {exMatn(800, 64, 1, {.rang = rang::matnIkkinchi}), "10 3 1:15", "proportional"},
    };
    // Stretch 1 lets each sample take the remaining width of its row after the 150 px label.
    for (const Namuna& n : namunalar)
        s.qator(QString::fromUtf8(n.nom))->addWidget(new Yozuv(QString::fromUtf8(n.matn), n.u), 1);

    auto* ajratma = new Yozuv(QStringLiteral("Abdullayeva Madina Rustamovna"), exMatn(700, 17, 1.3));
    // Highlights the part of the full name that matches the search text madi.
    ajratma->setAjratma(Yozuv::Ajratma::ismdan(
        ajratish(QStringLiteral("Abdullayeva Madina Rustamovna"), QStringLiteral("madi"))));
    s.qator(QStringLiteral("highlight"))->addWidget(ajratma, 1);

    auto* uchNuqta = new Yozuv(
        QStringLiteral("Juda uzun ism familiya, otasining ismi va yana boshqa so'zlar bilan"),
        exMatn(600, 16, 1.3));
    // One line in 260 px forces the long name to be cut off; the second sample at 300 px wraps to
    // at most two lines.
    uchNuqta->setMaxQator(1);
    uchNuqta->setFixedWidth(260);
    auto* ikkiQator = new Yozuv(
        QStringLiteral("Ikki qatorga o'raladigan uzunroq matn: har savolga vaqt beriladi, "
                       "javob ovozda aytiladi"),
        exMatn(500, 15, 1.4));
    ikkiQator->setMaxQator(2);
    ikkiQator->setFixedWidth(300);
    auto* q = s.qator(QStringLiteral("1 line, 2 lines"));
    q->addWidget(uchNuqta);
    q->addWidget(ikkiQator);
    q->addStretch();

    // The field beside a Yozuv of the same style: the baselines must agree.
    const MatnUslubi maydon = exMatn(500, 18, 1.25, {.rang = rang::matn});
    auto* tahrir = new BrauzerTayanch(maydon);
    tahrir->setText(QStringLiteral("Madina"));
    tahrir->setFixedSize(220, 56);
    auto* yonida = new Yozuv(QStringLiteral("Madina"), maydon);
    // Same style and size as the field beside it, with vertical centring, so any baseline mismatch
    // shows as a step between the two words.
    yonida->setFixedSize(220, 56);
    yonida->setTekislash(Qt::AlignLeft | Qt::AlignVCenter);
    auto* bosh = new BrauzerTayanch(maydon);
    bosh->setPlaceholderText(QStringLiteral("Ism yoki familiya"));
    bosh->setPlaceholderRangi(rang::ochirilganMatn);
    bosh->setFixedSize(220, 56);
    q = s.qator(QStringLiteral("field | text | placeholder"));
    q->addWidget(tahrir);
    q->addWidget(yonida);
    q->addWidget(bosh);
    q->addStretch();
    saqla(s, QStringLiteral("matn"));
}

TEST_F(Galereya, Tugmalar) {
    Sahifa s(QStringLiteral("Tugmalar"));
    auto* q = s.qator(QStringLiteral("primary"));
    q->addWidget(new AsosiyTugma(QStringLiteral("Boshlash"), belgi::oldinga, [] {}));
    auto* hover = new AsosiyTugma(QStringLiteral("Ro'yxatga"), belgi::oldinga, [] {});
    q->addWidget(hover);
    q->addWidget(new AsosiyTugma(QStringLiteral("Qayta ochish"), belgi::qayta, [] {}, false));
    q->addWidget(new AsosiyTugma(QStringLiteral("Qayta urinish"), belgi::qayta, [] {}, true,
                                 new Aylanuvchi(22, rang::oq, rang::asosiyHover)));
    q->addStretch();
    QEvent kirdi(QEvent::Enter);
    // Sends a bare Enter event so the button takes its hover look without a real pointer; the
    // ASSERT stops the test if the look was not switched on.
    QCoreApplication::sendEvent(hover, &kirdi);
    ASSERT_TRUE(hover->hoverda());

    q = s.qator(QStringLiteral("Bos, toasts"));
    auto* bos = new Bos(new Yozuv(QStringLiteral("Orqaga"), exMatn(700, 16, 1.3, {.rang = rang::asosiy})),
                        [] {}, QStringLiteral("Orqaga"));
    q->addWidget(bos);
    for (auto [matn, ohang] : {std::pair{"Exam paytida chiqib bo'lmaydi", ToastOhang::qora},
                               std::pair{"Ro'yxat yangilandi", ToastOhang::yashil},
                               std::pair{"Internet yo'q — exam boshlanmaydi", ToastOhang::qizil}}) {
        auto* t = new ToastKorinishi(Toast{QString::fromUtf8(matn), ohang, 1});
        // Sizes each toast for a width of 1280 / 3, which is 426 in integer division.
        t->setFixedSize(t->olchamUchun(1280 / 3));
        q->addWidget(t);
    }
    q->addStretch();

    q = s.qator(QStringLiteral("spinners, float"));
    q->addWidget(new Aylanuvchi(28), 0, Qt::AlignTop);
    q->addWidget(new Aylanuvchi(40, rang::toqsariq, rang::toqsariqOch), 0, Qt::AlignTop);
    q->addWidget(new ExamAylanuvchi(22, 2.5), 0, Qt::AlignTop);
    q->addWidget(new ExamAylanuvchi(48, 5), 0, Qt::AlignTop);
    q->addSpacing(60);
    q->addWidget(new SuzuvchiIkonka, 0, Qt::AlignTop);
    q->addSpacing(60);
    q->addStretch();

    q = s.qator(QStringLiteral("avatars, pictures"));
    q->addWidget(new Avatar(QStringLiteral("Abdullayeva Madina"), 72,
                            ExSoya::css(QStringLiteral("0 0 0 4px #EEE6FD"))));
    q->addWidget(new Avatar(QStringLiteral("Karimov Jasur"), 56));
    q->addWidget(new Avatar(QStringLiteral("Karimov Jasur"), 46,
                            ExSoya::css(QStringLiteral("0 0 0 3px #5801C0"))));
    q->addWidget(new Rasm(QStringLiteral("assets/dizayn/zumrak-mark.png"), 46, 46));
    q->addWidget(new Rasm(QStringLiteral("assets/dizayn/exam/server-xato.png"), 128, 128));
    q->addStretch();

    q = s.qator(QStringLiteral("Panjara 3 × 100.5"));
    auto* panjara = new QWidget;
    auto* p = new Panjara(3, 100.5, panjara);
    for (int i = 0; i < 5; ++i) {
        // Alternates two colours and cycles heights 40, 60, 80 so rows of uneven cells show how
        // the grid sizes its rows.
        auto* k = chizuvchi(KonusChizuvchi{1, i % 2 ? rang::binafshaOch : rang::yashilOch, 14.0},
                            QSize(10, 40 + 20 * (i % 3)));
        // setFixedSize above also fixed the width at 10; lifting both width limits leaves only the
        // height fixed, so the grid can set each cell's width.
        k->setMinimumWidth(0);
        k->setMaximumWidth(QWIDGETSIZE_MAX);
        p->addWidget(k);
    }
    // The plain widget holding the grid does not size itself, so it takes the grid's hint.
    panjara->setFixedSize(p->sizeHint());
    q->addWidget(panjara);
    q->addStretch();
    saqla(s, QStringLiteral("tugmalar"));
}

TEST_F(Galereya, Chizuvchilar) {
    Sahifa s(QStringLiteral("Chizuvchilar"));
    auto* q = s.qator(QStringLiteral("cone 0 · .3 · .5 · .8 · 1"));
    // Colour changes at 0.5: values up to 0.5 draw red and larger ones the main colour.
    for (qreal u : {0.0, 0.3, 0.5, 0.8, 1.0})
        q->addWidget(chizuvchi(KonusChizuvchi{u, u > 0.5 ? rang::asosiy : rang::qizil, std::nullopt},
                               QSize(62, 62)));
    q->addWidget(chizuvchi(KonusChizuvchi{0.65, rang::toqsariq, 35.0}, QSize(260, 120)));
    q->addStretch();

    q = s.qator(QStringLiteral("dashed 3 · 2 · 1 · .5"));
    // Border widths 3, 2, 1 and 0.5, matching the row label.
    for (qreal w : {3.0, 2.0, 1.0, 0.5})
        q->addWidget(chizuvchi(UzuqChegara{rang::asosiy, w, 12}, QSize(130, 52)));
    q->addWidget(chizuvchi(UzuqChegara{rang::qizil, 3, 0}, QSize(103, 103)));
    q->addStretch();

    q = s.qator(QStringLiteral("spinner frames, flash"));
    for (qreal b : {0.0, 0.125, 0.25, 0.5})
        q->addWidget(chizuvchi(AylanaChizuvchi{4, b}, QSize(40, 40)));
    for (qreal b : {0.0, 0.25})
        q->addWidget(chizuvchi(AylanuvchiChizuvchi{rang::yashil, rang::yashilOch, b}, QSize(28, 28)));
    q->addWidget(chizuvchi(ChaqnashChizuvchi{1}, QSize(200, 120)));
    q->addWidget(chizuvchi(ChaqnashChizuvchi{0.5}, QSize(200, 120)));
    q->addStretch();

    // Every named shadow, on a white card.
    auto* soyalar = new QWidget;
    auto* g = new QGridLayout(soyalar);
    g->setHorizontalSpacing(56);
    g->setVerticalSpacing(64);
    g->setContentsMargins(24, 24, 24, 100);
    int i = 0;
    // Sorted so the cards come out in the same order on every run.
    QStringList matnlar = ExSoya::hammasi().keys();
    matnlar.sort();
    for (const QString& css : matnlar)
        g->addWidget(karta(css, QSize(250, 110)), i / 4, i % 4), ++i;
    s.ustun()->addWidget(soyalar);
    saqla(s, QStringLiteral("chizuvchilar"));
}

TEST_F(Galereya, Belgilar) {
    Sahifa s(QStringLiteral("Belgilar"));
    // One row per combination of filled or outline, weight and optical size, each showing every
    // icon of belgiJadvali.
    for (bool toldirilgan : {false, true})
        for (int vazn : belgiVaznlari)
            for (int optik : belgiOptiklari) {
                // The row label is the font family name without its first 23 characters.
                auto* q = s.qator(belgiOilasi(toldirilgan, vazn, optik).mid(23));
                q->setSpacing(6);
                for (const BelgiKodi& b : belgiJadvali)
                    q->addWidget(new Belgi(b.kod, {qreal(optik), rang::matn, toldirilgan, vazn}));
                q->addStretch();
            }
    auto* q = s.qator(QStringLiteral("colours"));
    const QColor rangli[] = {rang::asosiy, rang::yashil, rang::qizil, rang::toqsariq,
                             rang::ochirilganMatn, rang::taymerOqish};
    for (const QColor& r : rangli)
        q->addWidget(new Belgi(belgi::mikrofon, {48, r, true, 400}));
    q->addStretch();
    saqla(s, QStringLiteral("belgilar"));
}

TEST_F(Galereya, Rasmlar) {
    QStringList yollar;
    // Walks the whole packaged resource tree under :/assets/dizayn, including subfolders.
    for (QDirIterator it(QStringLiteral(":/assets/dizayn"), QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        // Dropping the leading ":/" gives the assets/dizayn/... form that Rasm takes elsewhere in
        // these tests.
        const QString yol = it.next().mid(2);
        // @2x files are left out, so each picture appears once, under its base name.
        if (!yol.contains(QLatin1String("@2x")))
            yollar << yol;
    }
    // Skipped rather than failed, so a build with no packaged pictures still passes.
    if (yollar.isEmpty())
        GTEST_SKIP() << "no pictures are packaged in this build";
    yollar.sort();
    Sahifa s(QStringLiteral("Rasmlar"));
    auto* panjara = new QWidget;
    // Six columns of 200 px, the same width each picture is shown at.
    auto* p = new Panjara(6, 200, panjara);
    for (const QString& yol : yollar) {
        auto* katak = new QWidget;
        auto* u = new QVBoxLayout(katak);
        u->setContentsMargins(0, 0, 0, 0);
        u->addWidget(new Rasm(yol, 200, 200), 0, Qt::AlignHCenter);
        // Drops the 14-character assets/dizayn/ prefix, so each caption shows the path under that
        // folder.
        auto* nom = new Yozuv(yol.mid(14), exMatn(500, 11, 1.3, {.rang = rang::matnIkkinchi}));
        nom->setTekislash(Qt::AlignHCenter);
        u->addWidget(nom);
        p->addWidget(katak);
    }
    // As in Tugmalar, the holder widget takes the grid's size hint, since the grid does not size
    // its parent.
    panjara->setFixedSize(p->sizeHint());
    s.ustun()->addWidget(panjara);
    saqla(s, QStringLiteral("rasmlar"));
}

}  // namespace
}  // namespace zumrak
