#include "app/exam/exam_pardalari.h"

#include "app/exam/savol_qoidalari.h"
#include "app/karkas/asosiy_tugma.h"
#include "app/karkas/aylanuvchi.h"
#include "app/karkas/rasm.h"
#include "app/karkas/yozuv.h"
#include "app/theme/rang.h"
#include "app/theme/soya.h"
#include "app/theme/tashqi_soya.h"
#include "app/theme/xiralash.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zumrak {

namespace {

//  card: | 40 | picture 128 | 18 | title | 16 | rows | 36 |, 40 left and right, at most 460 wide
constexpr int kartaIch = 40;
constexpr int kartaEni = 460;
constexpr int pardaKartaRadiusi = 28;
constexpr int rasmOlcham = 128;

// A white card that paints itself.
class Karta : public QWidget {
public:
    explicit Karta(QWidget* ota) : QWidget(ota) {
        setAttribute(Qt::WA_TranslucentBackground);
        new TashqiSoya(this, ExSoya::css(QStringLiteral("0 30px 80px rgba(20,14,40,.25)")),
                       pardaKartaRadiusi);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(rang::oq);
        p.drawRoundedRect(QRectF(rect()), pardaKartaRadiusi, pardaKartaRadiusi);
    }
};

// The purple pill under the lost-connection card's text.
class Pill : public QWidget {
public:
    explicit Pill(QWidget* ota) : QWidget(ota) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(rang::binafshaOch);
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

}  // namespace

// --- ExamParda -----------------------------------------------------------------------------

ExamParda::ExamParda(const QString& rasm, QWidget* ota) : QWidget(ota) {
    _karta = new Karta(this);
    _rasm = new Rasm(rasm, rasmOlcham, rasmOlcham, RasmSigishi::ichida, Qt::AlignCenter, _karta);
    _sarlavha = new Yozuv({}, tokens::exMatn(800, 28, 1.2, {.em = -0.02, .rang = rang::matn}),
                          _karta);
    _sarlavha->setObjectName(QStringLiteral("parda-sarlavha"));
    _sarlavha->setTekislash(Qt::AlignHCenter | Qt::AlignTop);
}

void ExamParda::setOrqa(QWidget* orqa) {
    _orqa = orqa;
    orqaniYangila();
}

void ExamParda::orqaniYangila() {
    if (!_orqa || _orqa->size().isEmpty())
        return;
    _orqaRasm = korinishXiralash(_orqa, xiralik);
    update();
}

void ExamParda::setSarlavha(const QString& matn) {
    _sarlavha->setMatn(matn);
    setAccessibleName(matn);
}

QString ExamParda::sarlavha() const { return _sarlavha->matn(); }

void ExamParda::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla();
}

void ExamParda::joyla() {
    const int en = std::min(kartaEni, width() - 48);
    const int ichEn = en - 2 * kartaIch;
    int y = kartaIch;
    _rasm->move((en - rasmOlcham) / 2, y);
    y += rasmOlcham + 18;
    const int sb = _sarlavha->heightForWidth(ichEn);
    _sarlavha->setGeometry(kartaIch, y, ichEn, sb);
    y += sb + 16;
    const int boy = pastiniJoyla(y, en) + 36;
    _karta->setGeometry((width() - en) / 2, (height() - boy) / 2, en, boy);
}

void ExamParda::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!_orqaRasm.isNull())
        p.drawImage(QRectF(rect()), _orqaRasm);
    QColor qoplam = rang::sahifa;
    qoplam.setAlphaF(rangQoplami);
    p.fillRect(rect(), qoplam);
}

// --- NutqXatosiPardasi ---------------------------------------------------------------------

NutqXatosiPardasi::NutqXatosiPardasi(std::function<void()> mikBosildi, QWidget* ota)
    : ExamParda(QStringLiteral("assets/dizayn/exam/server-xato.png"), ota) {
    setObjectName(QStringLiteral("nutq-xatosi"));
    _tugma = new AsosiyTugma(QStringLiteral("Qayta urinish"), belgi::qayta,
                             [m = std::move(mikBosildi)] {
                                 if (m)
                                     m();
                             },
                             true, nullptr, uslub::asosiyTugma, karta());
    _tugma->setObjectName(QStringLiteral("qayta-urinish"));
}

void NutqXatosiPardasi::setXato(NutqXato xato) { setSarlavha(nutqXatoSarlavhasi(xato)); }

int NutqXatosiPardasi::pastiniJoyla(int y, int en) {
    const int w = std::max(_tugma->sizeHint().width(), 240);
    _tugma->setGeometry((en - w) / 2, y + 8, w, _tugma->sizeHint().height());
    return y + 8 + _tugma->height();
}

// --- UzildiPardasi -------------------------------------------------------------------------

UzildiPardasi::UzildiPardasi(QWidget* ota)
    : ExamParda(QStringLiteral("assets/dizayn/exam/oflayn.png"), ota) {
    setObjectName(QStringLiteral("uzildi"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _aylanuvchi = new ExamAylanuvchi(18, 2.5, rang::asosiy, rang::binafshaIz, karta());
    _ulanmoqda = new Yozuv(QStringLiteral("Qayta ulanmoqda…"),
                           tokens::exMatn(600, 16, 1.3, {.rang = rang::matnIkkinchi}), karta());
    _ulanmoqda->setMaxQator(1);
    _pill = new Pill(karta());
    _davom = new Yozuv({}, tokens::exMatn(700, 15, 1.2, {.rang = rang::asosiy}), _pill);
    _davom->setObjectName(QStringLiteral("davom-pill"));
    _davom->setMaxQator(1);
}

void UzildiPardasi::setHolat(AloqaXatoTuri turi, int davomRaqami) {
    setSarlavha(uzilishSarlavhasi(turi));
    const QString d = QString::number(davomRaqami) + QStringLiteral("-savoldan davom etadi");
    if (d != _davom->matn()) {
        _davom->setMatn(d);
        joyla();
    }
}

QString UzildiPardasi::davomMatni() const { return _davom->matn(); }

int UzildiPardasi::pastiniJoyla(int y, int en) {
    const int ae = _aylanuvchi->width();
    const int ue = _ulanmoqda->sizeHint().width() + 1;
    const int ub = _ulanmoqda->sizeHint().height();
    const int qator = ae + 10 + ue;
    _aylanuvchi->move((en - qator) / 2, y + (ub - ae) / 2);
    _ulanmoqda->setGeometry((en - qator) / 2 + ae + 10, y, ue, ub);
    y += ub + 22;
    const int de = _davom->sizeHint().width() + 1;
    const int db = _davom->sizeHint().height();
    const QSize pill(de + 36, db + 20);
    _pill->setGeometry((en - pill.width()) / 2, y, pill.width(), pill.height());
    _davom->setGeometry(18, 10, de, db);
    return y + pill.height();
}

}  // namespace zumrak
