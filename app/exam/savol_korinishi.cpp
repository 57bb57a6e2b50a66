#include "app/exam/savol_korinishi.h"

#include "app/exam/exam_qismlari.h"
#include "app/exam/savol_boshi.h"
#include "app/exam/savol_tanasi.h"
#include "app/karkas/belgi.h"
#include "app/karkas/rasm.h"
#include "app/karkas/yozuv.h"
#include "app/karkas/yupqa_aylantirgich.h"
#include "app/theme/rang.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace zumrak {

// --- PastkiSatr ----------------------------------------------------------------------------

namespace {

struct PastkiKorinish {
    QColor fon, matn;
    QString rasm;     // a picture, or
    char32_t belgi;   // an icon in the text's colour
};

PastkiKorinish pastkiKorinish(PastkiTur t) {
    switch (t) {
    case PastkiTur::togri:
        return {rang::yashilOch, rang::yashilMatn, QStringLiteral("assets/dizayn/img/otdi.png"), 0};
    case PastkiTur::xato:
        return {rang::qizilOch, rang::qizilMatn, QStringLiteral("assets/dizayn/img/yiqildi.png"),
                0};
    case PastkiTur::notogri: return {rang::qizilOch, rang::qizilMatn, {}, belgi::yopish};
    case PastkiTur::vaqt: return {rang::qizilOch, rang::qizilMatn, {}, belgi::taymer};
    case PastkiTur::oyna: return {rang::qizilOch, rang::qizilMatn, {}, belgi::undov};
    case PastkiTur::tanilmadi:
        return {rang::toqsariqOch, rang::toqsariqMatn, {}, belgi::mikrofon};
    case PastkiTur::yoq: break;
    }
    return {rang::sahifa, rang::matn, {}, 0};
}

}  // namespace

PastkiSatr::PastkiSatr(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("pastki-satr"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PastkiSatr::setTur(PastkiTur tur) {
    if (tur == _tur)
        return;
    _tur = tur;
    setAccessibleName(matn());
    update();
}

void PastkiSatr::paintEvent(QPaintEvent*) {
    if (_tur == PastkiTur::yoq)
        return;
    const PastkiKorinish k = pastkiKorinish(_tur);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), k.fon);
    //  | picture or icon (36) | 12 | text |, centred
    const MatnUslubi u = tokens::exMatn(800, 22, 1.2, {.em = -0.01, .rang = k.matn});
    const QString m = matn();
    const qreal ikonka = 36, oraliq = 12;
    const qreal en = ikonka + oraliq + qatorEni(m, u);
    const qreal x = (width() - en) / 2, orta = height() / 2.0;
    const QRectF quti(x, orta - ikonka / 2, ikonka, ikonka);
    if (!k.rasm.isEmpty())
        rasmChiz(p, quti, k.rasm);
    else
        belgiChiz(p, quti, k.belgi, {30, k.matn, true, 700});
    qatorChiz(p, this, QPointF(x + ikonka + oraliq, orta - u.qatorBalandligi() / 2), m, u, k.matn);
}

// --- SavolKorinishi ------------------------------------------------------------------------

SavolKorinishi::SavolKorinishi(TaymerKorinishi taymer, SpeakingKorinishi speaking,
                               ExamAmallari amallar, QWidget* ota)
    : QWidget(ota), _taymer(taymer), _speaking(speaking) {
    setObjectName(QStringLiteral("savol"));
    sahifaFoni(this);
    _bosh = new BoshQism(this);
    _chiziq = new TaymerChiziq(this);
    _chiziq->hide();
    _aylantirma = new QScrollArea(this);
    _aylantirma->setFrameShape(QFrame::NoFrame);
    // Tab goes to the buttons, not to the scrolling area around them.
    _aylantirma->setFocusPolicy(Qt::NoFocus);
    _aylantirma->setWidgetResizable(true);
    _aylantirma->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The program's thin bar: the style's own one brings arrows and a grey track.
    _aylantirma->setVerticalScrollBar(new YupqaAylantirgich);
    _aylantirma->setAutoFillBackground(false);
    _aylantirma->viewport()->setAutoFillBackground(false);
    _tana = new SavolTanasi(taymer, speaking, std::move(amallar));
    _aylantirma->setWidget(_tana);
    // After setWidget, which turns it on: the page's fill shows through, so no second fill of
    // the whole body on every repaint (and under every animation frame).
    _tana->setAutoFillBackground(false);
    _pastki = new PastkiSatr(this);
    _pastki->hide();
}

void SavolKorinishi::yangila(const ExamHolati& h) {
    _h = h;
    _holatBor = true;
    if (!h.savol)
        return;
    const ExamSavoli& s = *h.savol;
    const ExamZoom zoom = examZoom(QSizeF(size()), s, _taymer, _speaking);
    const bool zoomOzgardi = zoom != _zoom;
    _zoom = zoom;
    if (zoomOzgardi)
        _bosh->setZoom(zoom.hz);
    const std::optional<TaymerKorinishi> taymer = savolTaymeri(s, _taymer);
    _bosh->yangila(h, taymer);

    const bool chiziq = taymer == TaymerKorinishi::chiziq;
    bool joyOzgardi = zoomOzgardi || chiziq == _chiziq->isHidden();
    _chiziq->setVisible(chiziq);
    if (chiziq) {
        _chiziq->setZoom(zoom.hz);
        _chiziq->setQiymat(taymerQiymati(h.qolganMs, s.answerMs, h.faza));
    }

    _tana->yangila(h, zoom.z);

    const PastkiTur pastki = pastkiSatr(h.faza, h.tanilmadi);
    joyOzgardi = joyOzgardi || (pastki == PastkiTur::yoq) != _pastki->isHidden();
    _pastki->setTur(pastki);
    _pastki->setVisible(pastki != PastkiTur::yoq);

    const bool yiqildi = yiqilishFazasimi(h.faza);
    if (yiqildi && !_chaqnash) {
        _chaqnash = new ChaqnashQatlami(this);
        _chaqnash->setGeometry(rect());
        _chaqnash->show();
        _chaqnash->raise();
    } else if (!yiqildi && _chaqnash) {
        delete _chaqnash;
        _chaqnash = nullptr;
    }
    if (joyOzgardi)
        joyla();
}

void SavolKorinishi::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (_holatBor)
        yangila(_h);
    joyla();
}

void SavolKorinishi::joyla() {
    const int bosh = BoshQism::balandlik(_zoom.hz);
    _bosh->setGeometry(0, 0, width(), bosh);
    int y = bosh;
    if (!_chiziq->isHidden()) {
        const int cb = TaymerChiziq::balandlik(_zoom.hz);
        _chiziq->setGeometry(0, y, width(), cb);
        y += cb;
    }
    const int pastki = _pastki->isHidden() ? 0 : PastkiSatr::balandlik;
    _aylantirma->setGeometry(0, y, width(), std::max(0, height() - y - pastki));
    _pastki->setGeometry(0, height() - PastkiSatr::balandlik, width(), PastkiSatr::balandlik);
    if (_chaqnash)
        _chaqnash->setGeometry(rect());
}

}  // namespace zumrak
