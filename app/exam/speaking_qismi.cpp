#include "app/exam/speaking_qismi.h"

#include "app/core/ism.h"
#include "app/exam/exam_qismlari.h"
#include "app/karkas/avatar.h"
#include "app/karkas/belgi.h"
#include "app/karkas/rasm.h"
#include "app/karkas/yozuv.h"
#include "app/theme/rang.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zumrak {

namespace {

// Sizes before the zoom.
constexpr qreal chet = 24;           // the layouts' padding inside the card
constexpr qreal yorliqOlchami = 18;  // the status line
// personaj: | portrait row | 26 | microphone | 18 | status |
constexpr qreal portret = 180;
constexpr qreal pufakEni = 360;
constexpr qreal personajMik = 150, personajBelgi = 64, personajNur = 12;
// markaz: | 250 area | 14 | heading | 14 | equaliser | 16 | status |
constexpr qreal markazMaydon = 250;
constexpr qreal markazMik = 200, markazBelgi = 88, markazNur = 16;
// suhbat: | station row | 22 | reply row | 22 | status |
constexpr qreal suhbatBelgi = 56;  // the brand mark and the avatar
constexpr qreal suhbatPufak = 68;
constexpr qreal suhbatIkonka = 44;

constexpr qreal toLqinQadami = 30;  // the waveform's positions for the lit share

// The round portrait of the speaking character.
class Portret : public QWidget {
public:
    explicit Portret(QString yol, QWidget* ota) : QWidget(ota), _yol(std::move(yol)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    qreal halqa = 5;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF r(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(rang::binafshaOch);
        p.drawEllipse(r);
        const QRectF ich = r.adjusted(halqa, halqa, -halqa, -halqa);
        QPainterPath yol;
        yol.addEllipse(ich);
        p.setClipPath(yol);
        p.fillPath(yol, rang::binafshaXira);
        rasmChiz(p, ich, _yol, RasmSigishi::qoplab);
    }

private:
    QString _yol;
};

// A speech bubble: a rounded box with one sharper corner towards its speaker.
class Pufak : public QWidget {
public:
    enum class Dum { chap, pastChap, pastOng };
    Pufak(Dum dum, QWidget* ota) : QWidget(ota), _dum(dum) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    qreal radius = 22;
    QColor fon = rang::binafshaXira;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fon);
        pufakChiz(p, QRectF(rect()), radius, _dum);
    }

public:
    static void pufakChiz(QPainter& p, const QRectF& r, qreal radius, Dum dum) {
        const qreal kichik = radius * 0.27;
        QPainterPath yol;
        const qreal tl = dum == Dum::chap ? kichik : radius;
        const qreal bl = dum == Dum::pastChap ? kichik : radius;
        const qreal br = dum == Dum::pastOng ? kichik : radius;
        const qreal tr = radius;
        yol.moveTo(r.left() + tl, r.top());
        yol.lineTo(r.right() - tr, r.top());
        yol.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
        yol.lineTo(r.right(), r.bottom() - br);
        yol.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
        yol.lineTo(r.left() + bl, r.bottom());
        yol.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
        yol.lineTo(r.left(), r.top() + tl);
        yol.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
        yol.closeSubpath();
        p.drawPath(yol);
    }

private:
    Dum _dum;
};

// The listening icon in a white circle, at the start of the station's bubble.
class Ikonka : public QWidget {
public:
    Ikonka(char32_t kod, QColor fon, QColor rang, QWidget* ota)
        : QWidget(ota), _kod(kod), _fon(std::move(fon)), _rang(std::move(rang)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_fon);
        p.drawEllipse(QRectF(rect()));
        belgiChiz(p, QRectF(rect()), _kod, {width() * 0.55, _rang, true, 400});
    }

private:
    char32_t _kod;
    QColor _fon, _rang;
};

}  // namespace

// --- MikrofonTugmasi -----------------------------------------------------------------------

MikrofonTugmasi::MikrofonTugmasi(QWidget* ota)
    : Bos(nullptr, {}, QStringLiteral("Mikrofon"), ota) {
    setObjectName(QStringLiteral("mikrofon"));
    setAttribute(Qt::WA_TranslucentBackground);
}

void MikrofonTugmasi::setOlchamlar(qreal doira, qreal belgi, qreal nur) {
    _doira = doira;
    _belgi = belgi;
    _nur = nur;
    if (!_pufak) {
        const int s = int(std::ceil(doira + 2 * nur));
        setFixedSize(s, s);
    }
    update();
}

void MikrofonTugmasi::setKorinish(const MikrofonKorinishi& k, const QColor& belgiRangi) {
    if (k == _k && belgiRangi == _belgiRangi)
        return;
    _k = k;
    _belgiRangi = belgiRangi;
    update();
}

void MikrofonTugmasi::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r(rect());
    if (_pufak) {
        // _doira: the corner radius, _belgi: the icon circle, _nur: the padding.
        p.setBrush(_k.fon);
        Pufak::pufakChiz(p, r, _doira, Pufak::Dum::pastOng);
        const QRectF doira(r.left() + _nur, r.center().y() - _belgi / 2, _belgi, _belgi);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawEllipse(doira);
        belgiChiz(p, doira, _k.belgi, {_belgi * 0.55, _belgiRangi, true, 400});
        if (klaviaturaFokusida()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(rang::asosiyHover, 3));
            p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), _doira, _doira);
        }
        return;
    }
    p.setBrush(_k.nur);
    p.drawEllipse(r);
    const QRectF doira = r.adjusted(_nur, _nur, -_nur, -_nur);
    p.setBrush(_k.fon);
    p.drawEllipse(doira);
    belgiChiz(p, doira, _k.belgi, {_belgi, _belgiRangi, true, 400});
    if (klaviaturaFokusida()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(rang::asosiyHover, 3));
        p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

// --- ToLqinKorinishi -----------------------------------------------------------------------

ToLqinKorinishi::ToLqinKorinishi(int bars, QWidget* ota) : QWidget(ota), _bars(bars) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ToLqinKorinishi::setOlchamlar(qreal boy, qreal en, qreal oraliq) {
    _boy = boy;
    _en = en;
    _oraliq = oraliq;
    setFixedSize(int(std::ceil(_bars * en + (_bars - 1) * oraliq)), int(std::ceil(boy)));
    update();
}

void ToLqinKorinishi::setRanglar(const QColor& yongan, const QColor& ochiq) {
    _yongan = yongan;
    _ochiq = ochiq;
    update();
}

bool ToLqinKorinishi::yonganmi(int i) const { return i / toLqinQadami < _ulush; }

void ToLqinKorinishi::setUlush(qreal ulush) {
    // Repaint only when a bar changes its colour.
    bool ozgardi = false;
    for (int i = 0; i < _bars && !ozgardi; ++i)
        ozgardi = (i / toLqinQadami < ulush) != yonganmi(i);
    _ulush = ulush;
    if (ozgardi)
        update();
}

void ToLqinKorinishi::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const auto& jadval = zumrak::toLqin();
    for (int i = 0; i < _bars; ++i) {
        const qreal boy = std::max(_en, _boy * jadval[std::size_t(i % 30)] / 100.0);
        p.setBrush(yonganmi(i) ? _yongan : _ochiq);
        p.drawRoundedRect(QRectF(i * (_en + _oraliq), (height() - boy) / 2, _en, boy), _en / 2,
                          _en / 2);
    }
}

// --- SpeakingQismi -------------------------------------------------------------------------

SpeakingQismi::SpeakingQismi(SpeakingKorinishi uslub, std::function<void()> mikBosildi,
                             QWidget* ota)
    : QWidget(ota), _uslub(uslub), _mikBosildi(std::move(mikBosildi)) {
    setObjectName(speakingKaliti(uslub));
    _halqalar = new Halqalar(this);
    _halqalar->hide();
    _mik = new MikrofonTugmasi(this);
    _yorliq = new Yozuv({}, {}, this);
    _yorliq->setObjectName(QStringLiteral("speaking-yorliq"));
    _yorliq->setTekislash(Qt::AlignHCenter | Qt::AlignTop);
    _yorliq->setMaxQator(1);
    qur();
    setZoom(1);
}

QString SpeakingQismi::yorliq() const { return _yorliq->matn(); }
QString SpeakingQismi::vaqt() const { return _vaqt ? _vaqt->matn() : QString(); }

void SpeakingQismi::qur() {
    switch (_uslub) {
    case SpeakingKorinishi::personaj: {
        _portret = new Portret({}, this);
        auto* pufak = new Pufak(Pufak::Dum::chap, this);
        _pufak = pufak;
        _pufakTenglik = new Tenglik(5, 26, 5, 4, pufak);
        _pufakTenglik->setRang(rang::asosiy);
        _pufakSarlavha = new Yozuv({}, {}, pufak);
        _pufakSarlavha->setMaxQator(1);
        _pufakIzoh = new Yozuv({}, {}, pufak);
        _pufakIzoh->setMaxQator(2);
        break;
    }
    case SpeakingKorinishi::markaz:
        _sarlavha = new Yozuv({}, {}, this);
        _sarlavha->setObjectName(QStringLiteral("speaking-sarlavha"));
        _sarlavha->setTekislash(Qt::AlignHCenter | Qt::AlignTop);
        _sarlavha->setMaxQator(1);
        _tenglik = new Tenglik(11, 44, 6, 5, this);
        break;
    case SpeakingKorinishi::suhbat: {
        auto* belgi = new QWidget(this);
        _belgi = belgi;
        _belgi->setAttribute(Qt::WA_TransparentForMouseEvents);
        new Portret(QStringLiteral("assets/dizayn/zumrak-mark.png"), _belgi);
        auto* stansiya = new Pufak(Pufak::Dum::pastChap, this);
        _stansiya = stansiya;
        new Ikonka(belgi::eshitish, rang::oq, rang::asosiy, stansiya);
        _toLqin = new ToLqinKorinishi(30, stansiya);
        _toLqin->setObjectName(QStringLiteral("to-lqin"));
        _vaqt = new Yozuv({}, {}, stansiya);
        _vaqt->setObjectName(QStringLiteral("speaking-vaqt"));
        _vaqt->setMaxQator(1);
        _mik->setPufak(true);
        _javobTenglik = new Tenglik(22, 34, 4, 3, _mik);
        _javobTenglik->setRang(rang::oq);
        _tinchToLqin = new ToLqinKorinishi(22, _mik);
        _tinchToLqin->setObjectName(QStringLiteral("tinch-to-lqin"));
        _tinchToLqin->setRanglar(QColor(255, 255, 255, 200), QColor(255, 255, 255, 200));
        _javob = new Yozuv({}, {}, _mik);
        _javob->setMaxQator(1);
        _javob->setAttribute(Qt::WA_TransparentForMouseEvents);
        _avatar = new Avatar({}, 56, {}, this);
        break;
    }
    }
}

void SpeakingQismi::setZoom(qreal z) {
    _z = z;
    _yorliq->setUslub(tokens::exMatn(700, std::round(yorliqOlchami * z), 1.3));
    switch (_uslub) {
    case SpeakingKorinishi::personaj:
        _mik->setOlchamlar(personajMik * z, personajBelgi * z, personajNur * z);
        _portret->setFixedSize(int(std::round(portret * z)), int(std::round(portret * z)));
        static_cast<Portret*>(_portret)->halqa = 5 * z;
        static_cast<Pufak*>(_pufak)->radius = 22 * z;
        _pufakTenglik->setZoom(z);
        _pufakSarlavha->setUslub(
            tokens::exMatn(800, std::round(24 * z), 1.2, {.em = -0.01, .rang = rang::matn}));
        _pufakIzoh->setUslub(
            tokens::exMatn(500, std::round(15 * z), 1.35, {.rang = rang::matnIkkinchi}));
        break;
    case SpeakingKorinishi::markaz:
        _mik->setOlchamlar(markazMik * z, markazBelgi * z, markazNur * z);
        _sarlavha->setUslub(tokens::exMatn(800, std::round(40 * z), 1.2, {.em = -0.02}));
        _tenglik->setZoom(z);
        break;
    case SpeakingKorinishi::suhbat:
        _mik->setOlchamlar(22 * z, suhbatIkonka * z, 12 * z);
        static_cast<Pufak*>(_stansiya)->radius = 22 * z;
        _toLqin->setOlchamlar(44 * z, 4 * z, 3 * z);
        _tinchToLqin->setOlchamlar(34 * z, 4 * z, 3 * z);
        _javobTenglik->setZoom(z);
        _vaqt->setUslub(
            tokens::exMatn(700, std::round(15 * z), 1.2, {.rang = rang::matnIkkinchi, .raqam = true}));
        _javob->setUslub(tokens::exMatn(800, std::round(16 * z), 1.2, {.rang = rang::oq}));
        static_cast<Avatar*>(_avatar)->setOlcham(int(std::round(suhbatBelgi * z)));
        _belgi->setFixedSize(int(std::round(suhbatBelgi * z)), int(std::round(suhbatBelgi * z)));
        break;
    }
    ranglar();
    joyla();
}

void SpeakingQismi::yangila(const ExamHolati& h) {
    const SpeakingHolati yangi =
        speakingHolati(h.faza, h.uzilish.has_value(), h.tanilmadi);
    const bool ozgardi = yangi != _h || _birinchi;
    _birinchi = false;
    _h = yangi;

    if (h.oquvchi.fullName != _ism) {
        _ism = h.oquvchi.fullName;
        if (_uslub == SpeakingKorinishi::personaj) {
            delete _portret;
            _portret = new Portret(qizmi(_ism) ? QStringLiteral("assets/dizayn/qiz-speak.png")
                                               : QStringLiteral("assets/dizayn/char-speak.png"),
                                   this);
            _portret->setFixedSize(int(std::round(portret * _z)), int(std::round(portret * _z)));
            static_cast<Portret*>(_portret)->halqa = 5 * _z;
            _portret->show();
            joyla();
        }
        if (_avatar)
            static_cast<Avatar*>(_avatar)->setIsm(_ism);
    }

    if (_uslub == SpeakingKorinishi::suhbat) {
        _toLqin->setUlush(_h.oqishda ? h.oqishUlushi : 1);
        const qint64 ms = _h.oqishda ? h.oqishOtganMs : (h.savol ? h.savol->readMs : 0);
        _vaqt->setMatn(vaqtMatni(ms));
    }

    // The microphone is pressable only while answers are taken.
    const bool bosiladi = h.faza == Faza::javob;
    if (bosiladi != _mik->amalBormi())
        _mik->setAmal(bosiladi && _mikBosildi ? Bos::Amal(_mikBosildi) : Bos::Amal());

    if (ozgardi) {
        ranglar();
        joyla();
    }
}

void SpeakingQismi::ranglar() {
    const HolatYorligi y = holatYorligi(_h);
    _yorliq->setMatn(y.matn);
    _yorliq->setUslub(tokens::exMatn(700, std::round(yorliqOlchami * _z), 1.3, {.rang = y.rang}));
    MikrofonKorinishi mk = mikrofonKorinishi(_h);
    const bool jonli = jonlimi(_h);
    switch (_uslub) {
    case SpeakingKorinishi::personaj: {
        if (_h.oqishda)
            mk.fon = rang::kulrangLilak;
        _mik->setKorinish(mk, rang::oq);
        const PufakMatni pm = pufakMatni(_h);
        _pufakSarlavha->setMatn(pm.sarlavha);
        _pufakIzoh->setMatn(pm.izoh);
        _pufakTenglik->setVisible(_h.oqishda);
        _pufakTenglik->setJonli(_h.oqishda);
        break;
    }
    case SpeakingKorinishi::markaz: {
        _mik->setKorinish(mk, _h.oqishda ? rang::asosiy : rang::oq);
        const HolatYorligi s = markazSarlavhasi(_h);
        _sarlavha->setMatn(s.matn);
        _sarlavha->setUslub(
            tokens::exMatn(800, std::round(40 * _z), 1.2, {.em = -0.02, .rang = s.rang}));
        const bool korinsin = _h.oqishda || jonli;
        _tenglik->setRang(_h.oqishda ? rang::binafshaRangpar : rang::asosiy);
        _tenglik->setVisible(korinsin);
        _tenglik->setJonli(korinsin);
        break;
    }
    case SpeakingKorinishi::suhbat:
        _mik->setKorinish(mk, rang::oq);
        _mik->setVisible(!_h.oqishda);
        _avatar->setVisible(!_h.oqishda);
        _javob->setMatn(javobMatni(_h));
        _javobTenglik->setVisible(jonli);
        _javobTenglik->setJonli(jonli);
        _tinchToLqin->setVisible(!jonli);
        break;
    }
    _halqalar->setJonli(jonli && _uslub != SpeakingKorinishi::suhbat);
    _halqalar->setDoira(_mik->doira());
}

int SpeakingQismi::balandlikUchun(int) const {
    const qreal z = _z;
    const qreal yorliq = _yorliq->uslub().qatorBalandligi();
    switch (_uslub) {
    case SpeakingKorinishi::personaj:
        return int(std::ceil(2 * chet * z + portret * z + 26 * z + _mik->height() + 18 * z + yorliq));
    case SpeakingKorinishi::markaz:
        return int(std::ceil(2 * chet * z + markazMaydon * z + 14 * z +
                             _sarlavha->uslub().qatorBalandligi() + 14 * z + 44 * z + 16 * z +
                             yorliq));
    case SpeakingKorinishi::suhbat:
        return int(std::ceil(2 * chet * z + 2 * suhbatPufak * z + 2 * 22 * z + yorliq));
    }
    return 0;
}

void SpeakingQismi::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla();
}

void SpeakingQismi::joyla() {
    const qreal z = _z;
    const int W = width();
    const int yorliqBoy = int(std::ceil(_yorliq->uslub().qatorBalandligi()));
    const int kerak = balandlikUchun(W);
    int y = std::max(int(chet * z), (height() - kerak) / 2 + int(chet * z));

    switch (_uslub) {
    case SpeakingKorinishi::personaj: {
        const int p = _portret->width();
        const int oraliq = int(std::round(28 * z));
        const int pen = std::min(int(std::round(pufakEni * z)), W - int(2 * chet * z) - p - oraliq);
        const int x0 = (W - (p + oraliq + pen)) / 2;
        _portret->move(x0, y);
        // The bubble: equaliser (while reading), heading, line under it.
        const int ich = int(std::round(22 * z));
        const int matnEn = std::max(1, pen - 2 * ich);
        const int sb = int(std::ceil(_pufakSarlavha->uslub().qatorBalandligi()));
        const int ib = _pufakIzoh->heightForWidth(matnEn);
        const int tb = !_pufakTenglik->isHidden() ? _pufakTenglik->height() + int(10 * z) : 0;
        const int pb = ich * 2 + tb + sb + int(4 * z) + ib;
        _pufak->setGeometry(x0 + p + oraliq, y + (p - pb) / 2, pen, pb);
        int py = ich;
        _pufakTenglik->move(ich, py);
        py += tb;
        _pufakSarlavha->setGeometry(ich, py, matnEn, sb);
        py += sb + int(4 * z);
        _pufakIzoh->setGeometry(ich, py, matnEn, ib);
        y += p + int(26 * z);
        _mik->move((W - _mik->width()) / 2, y);
        y += _mik->height() + int(18 * z);
        break;
    }
    case SpeakingKorinishi::markaz: {
        const int maydon = int(std::round(markazMaydon * z));
        _mik->move((W - _mik->width()) / 2, y + (maydon - _mik->height()) / 2);
        y += maydon + int(14 * z);
        const int sb = int(std::ceil(_sarlavha->uslub().qatorBalandligi()));
        _sarlavha->setGeometry(0, y, W, sb);
        y += sb + int(14 * z);
        _tenglik->move((W - _tenglik->width()) / 2, y);
        y += int(44 * z) + int(16 * z);
        break;
    }
    case SpeakingKorinishi::suhbat: {
        const int belgi = _belgi->width();
        const int pb = int(std::round(suhbatPufak * z));
        const int ich = int(std::round(12 * z));
        const int chetX = int(std::round(chet * z));
        const int ikonka = int(std::round(suhbatIkonka * z));
        // The station: mark, bubble with icon, waveform and time.
        _belgi->move(chetX, y + pb - belgi);
        for (QWidget* w : _belgi->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            w->setGeometry(_belgi->rect());
        const int vaqtEn = int(std::ceil(
            qatorEni(QStringLiteral("00:00"), _vaqt->uslub())));
        const int sen = ich + ikonka + ich + _toLqin->width() + ich + vaqtEn + ich + int(4 * z);
        _stansiya->setGeometry(chetX + belgi + ich, y, sen, pb);
        for (QWidget* w : _stansiya->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != _toLqin && w != _vaqt)
                w->setGeometry(ich, (pb - ikonka) / 2, ikonka, ikonka);
        _toLqin->move(ich + ikonka + ich, (pb - _toLqin->height()) / 2);
        const int vb = int(std::ceil(_vaqt->uslub().qatorBalandligi()));
        _vaqt->setGeometry(_toLqin->geometry().right() + 1 + ich, (pb - vb) / 2, vaqtEn + 2, vb);
        y += pb + int(22 * z);
        // The student: the reply bubble (the microphone) and the avatar.
        const int javobEn = int(std::ceil(qatorEni(_javob->matn(), _javob->uslub())));
        const int jEn = ich + ikonka + ich + _tinchToLqin->width() + ich + javobEn + ich * 2;
        const int ax = W - chetX - belgi;
        _avatar->move(ax, y + pb - belgi);
        _mik->setFixedSize(jEn, pb);
        _mik->move(ax - ich - jEn, y);
        _javobTenglik->move(ich + ikonka + ich, (pb - _javobTenglik->height()) / 2);
        _tinchToLqin->move(ich + ikonka + ich, (pb - _tinchToLqin->height()) / 2);
        const int jb = int(std::ceil(_javob->uslub().qatorBalandligi()));
        _javob->setGeometry(_tinchToLqin->geometry().right() + 1 + ich, (pb - jb) / 2,
                            javobEn + 2, jb);
        y += pb + int(22 * z);
        break;
    }
    }
    _yorliq->setGeometry(0, y, W, yorliqBoy);
    if (_uslub != SpeakingKorinishi::suhbat) {
        _halqalar->setGeometry(Halqalar::maydon(QRectF(_mik->geometry()).center(), _mik->doira()));
        _halqalar->lower();
    }
    update();
}

void SpeakingQismi::setOqMaydon(const QRect& maydon) { _halqalar->setOqMaydon(maydon); }

void SpeakingQismi::paintEvent(QPaintEvent*) {}

}  // namespace zumrak
