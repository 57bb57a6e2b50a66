#include "app/royxat/tester_ekrani.h"

#include "app/core/korinish.h"
#include "app/core/reyestr.h"
#include "app/core/stansiya.h"
#include "app/core/vazifa.h"
#include "app/exam/exam_ekrani.h"
#include "app/karkas/asosiy_tugma.h"
#include "app/karkas/aylanuvchi.h"
#include "app/karkas/belgi.h"
#include "app/karkas/brauzer_tayanch.h"
#include "app/karkas/maydon_olchami.h"
#include "app/karkas/rasm.h"
#include "app/karkas/toast_korinishi.h"
#include "app/karkas/yozuv.h"
#include "app/karkas/yupqa_aylantirgich.h"
#include "app/royxat/banner.h"
#include "app/royxat/jadval_korinishi.h"
#include "app/royxat/kartalar_korinishi.h"
#include "app/royxat/korinish_qoidalari.h"
#include "app/royxat/qidiruv_korinishi.h"
#include "app/royxat/qidiruv_maydoni.h"
#include "app/royxat/royxat_boshqaruv.h"
#include "app/royxat/sarlavha.h"
#include "app/royxat/sozlama_oynasi.h"
#include "app/royxat/tasdiq_oynasi.h"
#include "app/theme/rang.h"
#include "app/theme/tashqi_soya.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace zumrak {

using tokens::exMatn;

namespace {

// Fewer pixels than this below the visible part of the list, and the next page is asked for.
constexpr int pagingChegarasi = 600;
constexpr int toastPastdan = 48;
constexpr int serverKartaEni = 520;

// The scrolling list area: | 32 | content | 32 |, 4 above, 32 below.
constexpr int maydonChap = 32;
constexpr int maydonTepa = 4;
constexpr int maydonPast = 32;

// The keys a focused button of a dialog would take as a press, or that move the focus to one.
bool tasdiqniBosadimi(int kalit) {
    switch (kalit) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    default: return false;
    }
}

}  // namespace

ServerXatosi::ServerXatosi(RoyxatBoshqaruv& b, QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("server-xato"));
    soyaniOtkaz(this);
    auto* tashqi = new QVBoxLayout(this);
    tashqi->setContentsMargins(0, 0, 0, 0);
    tashqi->addStretch();
    struct Karta : QWidget {
        explicit Karta(QWidget* ota) : QWidget(ota) {
            setAttribute(Qt::WA_TranslucentBackground);
            new TashqiSoya(this, ExSoya::karta, 30);
        }
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(rang::oq);
            p.drawRoundedRect(QRectF(rect()), 30, 30);
        }
    };
    _karta = new Karta(this);
    _karta->setMaximumWidth(serverKartaEni);
    _karta->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* ustun = new QVBoxLayout(_karta);
    ustun->setContentsMargins(36, 32, 36, 36);
    ustun->setSpacing(0);
    ustun->addWidget(new Rasm(QStringLiteral("assets/dizayn/exam/server-xato.png"), 128, 128),
                     0, Qt::AlignHCenter);
    ustun->addSpacing(14);
    _sarlavha = new Yozuv(QString(), exMatn(800, 24, 1.2, {.em = -0.01, .rang = rang::matn}),
                          _karta);
    _sarlavha->setObjectName(QStringLiteral("server-xato-sarlavha"));
    _sarlavha->setTekislash(Qt::AlignHCenter);
    _sarlavha->setMaxQator(2);
    ustun->addWidget(_sarlavha);
    ustun->addSpacing(6);
    _matn = new Yozuv(QString(), exMatn(600, 15, 1.35, {.rang = rang::matnIkkinchi}), _karta);
    _matn->setObjectName(QStringLiteral("server-xato-matni"));
    _matn->setTekislash(Qt::AlignHCenter);
    _matn->setMaxQator(4);
    ustun->addWidget(_matn);
    ustun->addSpacing(24);
    auto* tugma = new AsosiyTugma(QStringLiteral("Qayta urinish"), belgi::qayta,
                                  [&b] { yolgaQoy(b.qaytaUrin(), "royxat: qayta urinish"); }, true,
                                  nullptr, uslub::asosiyTugma, _karta);
    tugma->setObjectName(QStringLiteral("qayta-urinish"));
    _tugma = tugma;
    ustun->addWidget(tugma);
    auto* qator = new QHBoxLayout;
    qator->addStretch(1);
    qator->addWidget(_karta, 100);
    qator->addStretch(1);
    tashqi->addLayout(qator);
    tashqi->addStretch();
}

QWidget* ServerXatosi::tugma() const { return _tugma; }

void ServerXatosi::ornat(bool urinmoqda, bool kirishRad, int maydonBoyi) {
    setMinimumHeight(std::max(0, maydonBoyi));
    if (kirishRad) {
        _sarlavha->setMatn(QStringLiteral("Stansiya hisobi rad etildi"));
        _matn->setMatn(QStringLiteral("Markaz bu stansiyaning kirishini qabul qilmadi. Texnik "
                                      "stansiya.json dagi telefon va parolni tekshirsin."));
    } else {
        _sarlavha->setMatn(QStringLiteral("Server javob bermadi"));
        _matn->setMatn(QStringLiteral("Ro'yxat yuklanmadi"));
    }
    if (urinmoqda == _urinmoqda) return;
    _urinmoqda = urinmoqda;
    // The spinner stands in for the icon; the button stays pressable (a second press does
    // nothing in the controller).
    static_cast<AsosiyTugma*>(_tugma)->setOldingi(
        urinmoqda ? new Aylanuvchi(22, rang::oq, QColor(255, 255, 255, 70)) : nullptr);
}

TesterEkrani::TesterEkrani(std::shared_ptr<Reyestr> reyestr, QWidget* ota)
    : QWidget(ota), _reyestr(std::move(reyestr)) {
    setObjectName(QStringLiteral("tester-ekrani"));
    // The page itself holds the focus at first, so the search field shows no caret and no
    // border until the operator types or clicks into it.
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, rang::sahifa);
    setPalette(pal);

    _b = _reyestr->oqi(royxatProvider);
    _tanlov = _reyestr->oqi(korinishProvider);

    _qidiruv = new QidiruvMaydoni(
        [this](const QString& m) { _b->sorovYoz(m); },
        QidiruvAmallari{[this] { _hlSur(+1); }, [this] { _hlSur(-1); }, [this] { _hlOch(); },
                        [this] { _b->tozala(); }},
        this);
    _qidiruv->hide();

    // The frame: the header over the scrolling list area.
    _karkas = new QWidget(this);
    _karkas->setObjectName(QStringLiteral("royxat-karkasi"));
    auto* karkas = new QVBoxLayout(_karkas);
    karkas->setContentsMargins(0, 0, 0, 0);
    karkas->setSpacing(0);
    _sarlavha = new Sarlavha([this] { _b->sozlamaOch(); }, _karkas);
    if (auto nom = _reyestr->oqi(stansiyaProvider)) _sarlavha->setStansiya(*nom);
    karkas->addWidget(_sarlavha);

    _maydon = new QScrollArea(_karkas);
    _maydon->setObjectName(QStringLiteral("royxat-maydoni"));
    _maydon->setFrameShape(QFrame::NoFrame);
    _maydon->setWidgetResizable(true);
    _maydon->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar stands in the right padding, so the content keeps its width whether or not the
    // list scrolls.
    _maydon->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _maydon->setFocusPolicy(Qt::NoFocus);
    _maydon->viewport()->setAutoFillBackground(false);
    karkas->addWidget(_maydon, 1);
    new MaydonOlchamiManbai(_maydon);

    _ichi = new QWidget;
    _ichi->setObjectName(QStringLiteral("royxat-ichi"));
    auto* ichi = new QVBoxLayout(_ichi);
    ichi->setContentsMargins(maydonChap, maydonTepa, maydonChap, maydonPast);
    ichi->setSpacing(0);
    auto* joy = new QWidget(_ichi);
    joy->setObjectName(QStringLiteral("filtrlar-joyi"));
    joy->setFixedHeight(0);
    ichi->addWidget(joy);
    // Banners above the list, 20 pixels below each: the lock's notices, then the offline one.
    auto bannerJoyi = [&](Banner* b) {
        auto* joy = new QWidget(_ichi);
        auto* q = new QVBoxLayout(joy);
        q->setContentsMargins(0, 0, 0, 20);
        b->setParent(joy);
        q->addWidget(b);
        joy->hide();
        ichi->addWidget(joy);
        return joy;
    };
    _hukmBanneri = new Banner(QStringLiteral("hukm-kutmoqda"), uslub::xatoBanner);
    _hukmJoyi = bannerJoyi(_hukmBanneri);
    _jurnalBanneri = new Banner(QStringLiteral("buzuq-jurnal"), uslub::ogohBanner);
    _jurnalJoyi = bannerJoyi(_jurnalBanneri);
    auto* oflayn = new Banner(QStringLiteral("oflayn-banner"), uslub::oflaynBanner);
    oflayn->setMatn(QStringLiteral("Internet yo'q"),
                    QStringLiteral("Ro'yxat yangilanmaydi · exam boshlanmaydi"));
    _bannerJoyi = bannerJoyi(oflayn);
    _maydon->setWidget(_ichi);
    // The page's colour shows through; the scroll area would fill its content otherwise.
    _ichi->setAutoFillBackground(false);

    _aylantirgich = new YupqaAylantirgich(_karkas);
    _aylantirgich->ergash(_maydon->verticalScrollBar());
    _maydon->installEventFilter(this);

    QScrollBar* sb = _maydon->verticalScrollBar();
    connect(sb, &QScrollBar::valueChanged, this, &TesterEkrani::_oxirgami);
    connect(sb, &QScrollBar::rangeChanged, this, &TesterEkrani::_qisqaRoyxatniTekshir);

    connect(_b.get(), &RoyxatBoshqaruv::ozgardi, this, &TesterEkrani::_qur);
    connect(_tanlov.get(), &Korinish::ozgardi, this, &TesterEkrani::_qur);
    qApp->installEventFilter(this);
    _qur();
}

TesterEkrani::~TesterEkrani() {
    qApp->removeEventFilter(this);
    // The controller outlives the page; nothing of it may call back into a page that is gone.
    disconnect(_b.get(), nullptr, this, nullptr);
    disconnect(_tanlov.get(), nullptr, this, nullptr);
}

ExamEkrani* TesterEkrani::examEkrani() const { return static_cast<ExamEkrani*>(_exam.data()); }

RoyxatQismi TesterEkrani::_qism() {
    RoyxatQismi q;
    q.holat = &_b->holat();
    q.boshqaruv = _b.get();
    q.qidiruv = [this](MaydonTuri t) {
        _qidiruv->setTuri(t);
        return _qidiruv;
    };
    q.oynaEni = window()->width();
    q.aylantirish = _maydon;
    return q;
}

void TesterEkrani::_qidiruvniQaytar() {
    // The field outlives the views that place it.
    if (_qidiruv->parentWidget() != this) {
        _qidiruv->hide();
        _qidiruv->setParent(this);
    }
}

void TesterEkrani::_qur() {
    const RoyxatHolati& h = _b->holat();
    const KorinishTanlovi tanlov = _tanlov->joriy();
    const int en = window()->width();
    if (_oldingi && *_oldingi == h && _oldingiTanlov == tanlov && _oldingiEn == en) return;
    _oldingi = h;
    _oldingiTanlov = tanlov;
    _oldingiEn = en;

    // The field follows the query (cleared by Esc, the clear button or an exam start).
    _qidiruv->setMatn(h.sorov);
    if ((h.tasdiq || h.sozlama || h.ekran != Ekran::royxat) && _qidiruv->fokusdami())
        _qidiruv->tahrir()->clearFocus();

    if (h.ekran == Ekran::exam && h.examdagi) {
        if (!_exam || _examdagi != h.examdagi->studentId) {
            if (_exam) _exam->deleteLater();
            _examdagi = h.examdagi->studentId;
            QPointer<TesterEkrani> sahifa(this);
            _exam = new ExamEkrani(
                *h.examdagi, h.qoidalar,
                [sahifa](ExamYakuni y) {
                    if (sahifa) sahifa->_b->examYopildi(y);
                },
                [sahifa](QString xabar) {
                    if (sahifa) sahifa->_b->examRad(xabar);
                },
                this);
            _exam->setGeometry(rect());
            _exam->show();
            _exam->raise();
        }
        // Nothing of the list is shown, its toasts included.
        _karkas->hide();
        _oynalar(h);
        return;
    }
    if (_exam) {
        // Not at once: the exam screen may be inside its own callback.
        _exam->hide();
        _exam->deleteLater();
        _exam = nullptr;
        _examdagi.clear();
    }
    _karkas->show();
    _mazmun(h);
    _oynalar(h);
    if (h.keyingi && !h.keyingiYuklanmoqda && !h.keyingiXato && !_tekshiruvKutilmoqda) {
        _tekshiruvKutilmoqda = true;
        navbatga([q = QPointer<TesterEkrani>(this)] {
            if (!q) return;
            q->_tekshiruvKutilmoqda = false;
            q->_qisqaRoyxatniTekshir();
        });
    }
}

void TesterEkrani::_qulfIzohlari(const RoyxatHolati& h) {
    if (h.hukmKutmoqda)
        _hukmBanneri->setMatn(QStringLiteral("Oldingi exam natijasi serverga yetmadi"),
                              *h.hukmKutmoqda +
                                  QStringLiteral(". U yetmaguncha exam boshlanmaydi; stansiya "
                                                 "qayta urinib turadi."));
    _hukmJoyi->setVisible(h.hukmKutmoqda.has_value());
    if (h.buzuqJurnal)
        _jurnalBanneri->setMatn(QStringLiteral("Natijalar jurnali o'qilmadi"),
                                QStringLiteral("U %1 nomi bilan chetga olindi. Texnik uni "
                                               "ko'rib chiqsin (zumrak_exam --tayyorlik).")
                                    .arg(*h.buzuqJurnal));
    _jurnalJoyi->setVisible(h.buzuqJurnal.has_value());
}

void TesterEkrani::_mazmun(const RoyxatHolati& h) {
    _sarlavha->ornat(h.aloqa);
    _qulfIzohlari(h);
    auto* ichi = static_cast<QVBoxLayout*>(_ichi->layout());
    const auto* m = MaydonOlchamiManbai::topish(_maydon);
    if (h.aloqa == Aloqa::server) {
        _bannerJoyi->hide();
        if (_korinish) {
            _qidiruvniQaytar();
            delete _korinish;
            _korinish = nullptr;
            _korinishTuri.reset();
        }
        if (!_serverXato) {
            _serverXato = new ServerXatosi(*_b, _ichi);
            ichi->addWidget(_serverXato);
        }
        // The card stays centred in what the lock's notices leave of the area.
        int boy = m ? m->olcham().boy : 0;
        for (QWidget* joy : {_hukmJoyi, _jurnalJoyi})
            if (joy->isVisibleTo(_ichi) && m)
                boy -= joy->hasHeightForWidth() ? joy->heightForWidth(m->olcham().en)
                                                : joy->sizeHint().height();
        _serverXato->ornat(h.urinmoqda, h.kirishRad, boy);
        _serverXato->show();
        return;
    }
    if (_serverXato) {
        delete _serverXato;
        _serverXato = nullptr;
    }
    _bannerJoyi->setVisible(h.aloqa == Aloqa::oflayn);
    const RoyxatKorinishi tur = _tanlov->joriy().royxat();
    if (_korinishTuri != tur) {
        if (_korinish) {
            _qidiruvniQaytar();
            delete _korinish;
        }
        const RoyxatQismi q = _qism();
        switch (tur) {
        case RoyxatKorinishi::jadval: _korinish = new JadvalKorinishi(q, _ichi); break;
        case RoyxatKorinishi::kartalar: _korinish = new KartalarKorinishi(q, _ichi); break;
        case RoyxatKorinishi::qidiruv: _korinish = new QidiruvKorinishi(q, _ichi); break;
        }
        _korinishTuri = tur;
        ichi->addWidget(_korinish);
        _korinish->show();
        return;
    }
    _korinish->ornat(_qism());
}

void TesterEkrani::_oynalar(const RoyxatHolati& h) {
    const bool royxat = h.ekran == Ekran::royxat;
    if (royxat && h.tasdiq) {
        const bool yangi = !_tasdiq;
        if (yangi) {
            RoyxatBoshqaruv* b = _b.get();
            _tasdiq = new TasdiqOynasi(
                TasdiqAmallari{[b] { b->boshla(); }, [b] { b->tasdiqYop(); },
                               [b] { yolgaQoy(b->qaytaOch(), "royxat: qayta ochish"); }},
                this);
            _tasdiq->setGeometry(rect());
        }
        _tasdiq->ornat(*h.tasdiq, h.qoidalar, h.qaytaOchilmoqda, h.tasdiqTosiq);
        // No widget of the dialog takes the keyboard: only a click confirms (see `_kalit`).
        if (yangi) _tasdiq->show();
    } else if (_tasdiq) {
        _tasdiq->hide();
        _tasdiq->deleteLater();
        _tasdiq = nullptr;
    }
    if (royxat && h.sozlama) {
        const bool yangi = !_sozlama;
        if (yangi) {
            RoyxatBoshqaruv* b = _b.get();
            std::weak_ptr<Korinish> k = _tanlov;
            _sozlama = new SozlamaOynasi(
                [k](KorinishTanlovi t) {
                    if (auto s = k.lock()) yolgaQoy(s->tanla(t), "korinish: tanlov");
                },
                [b] { b->sozlamaYop(); }, this);
            _sozlama->setGeometry(rect());
        }
        _sozlama->ornat(_tanlov->joriy());
        if (yangi) {
            _sozlama->show();
            if (auto* s = _sozlama->tanlanganSegment()) s->setFocus(Qt::OtherFocusReason);
        }
    } else if (_sozlama) {
        _sozlama->hide();
        _sozlama->deleteLater();
        _sozlama = nullptr;
    }
    if (royxat && h.toast) {
        if (!_toast) _toast = new ToastKorinishi(*h.toast, uslub::toast, this);
        _toast->setToast(*h.toast);
        _toast->joylash(toastPastdan);
        _toast->show();
    } else if (_toast) {
        delete _toast;
        _toast = nullptr;
    }
    // Bottom to top: the frame, the confirmation, the settings, the toast.
    if (_tasdiq) _tasdiq->raise();
    if (_sozlama) _sozlama->raise();
    if (_toast) _toast->raise();
}

void TesterEkrani::_hlSur(int qadam) {
    _b->hlSur(qadam);
    // The highlight moved off screen is brought into view, with a little of the next row.
    const RoyxatHolati& h = _b->holat();
    if (!_korinish || !hlKorinadimi(h, _tanlov->joriy().royxat())) return;
    const std::optional<QRect> joy = _korinish->qatorJoyi(h.hl);
    if (!joy) return;
    const QRect r(_korinish->mapTo(_ichi, joy->topLeft()), joy->size());
    _maydon->ensureVisible(r.center().x(), r.center().y(), 0, r.height() / 2 + 24);
}

void TesterEkrani::_hlOch() {
    // Enter opens only the row the operator sees highlighted.
    if (hlKorinadimi(_b->holat(), _tanlov->joriy().royxat())) _b->hlOch();
}

void TesterEkrani::_oxirgami() {
    const RoyxatHolati& h = _b->holat();
    // After a failed page the list waits for its retry button.
    if (!h.keyingi || h.keyingiYuklanmoqda || h.keyingiXato) return;
    const QScrollBar* sb = _maydon->verticalScrollBar();
    if (sb->maximum() - sb->value() < pagingChegarasi)
        yolgaQoy(_b->keyingiSahifa(), "royxat: keyingi sahifa");
}

void TesterEkrani::_qisqaRoyxatniTekshir() {
    // A list shorter than the window never scrolls: ask for more without waiting for a scroll.
    const RoyxatHolati& h = _b->holat();
    if (!h.keyingi || h.keyingiYuklanmoqda || h.keyingiXato || h.ekran != Ekran::royxat) return;
    if (_maydon->verticalScrollBar()->maximum() < pagingChegarasi)
        yolgaQoy(_b->keyingiSahifa(), "royxat: keyingi sahifa");
}

void TesterEkrani::_joyla() {
    const QRect r = rect();
    _karkas->setGeometry(r);
    if (_exam) _exam->setGeometry(r);
    if (_tasdiq) _tasdiq->setGeometry(r);
    if (_sozlama) _sozlama->setGeometry(r);
    if (_toast) _toast->joylash(toastPastdan);
}

void TesterEkrani::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _joyla();
    _qur();
}

void TesterEkrani::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _joyla();
    if (_korsatilgan) return;
    _korsatilgan = true;
    if (!window()->focusWidget()) setFocus(Qt::OtherFocusReason);
    // A failure verdict left by an earlier run goes to the server before anything else.
    yolgaQoy(_b->hukmniYubor(), "tester ekrani: qoldiq");
}

bool TesterEkrani::eventFilter(QObject* obyekt, QEvent* e) {
    if (obyekt == _maydon && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) {
        // The thin bar stands in the list area's right padding.
        const QRect m = _maydon->geometry();
        _aylantirgich->setGeometry(m.right() + 1 - maydonChap + 11, m.top() + 8,
                                   YupqaAylantirgich::eni, std::max(0, m.height() - 16));
        _aylantirgich->raise();
        return false;
    }
    if (e->type() != QEvent::KeyPress || !isVisible()) return false;
    auto* w = qobject_cast<QWidget*>(obyekt);
    if (!w || w->window() != window()) return false;
    // A key travels from the focus widget up to its parents; only its first stop counts.
    QWidget* fokus = QApplication::focusWidget();
    if (fokus ? w != fokus : !w->isWindow()) return false;
    return _kalit(static_cast<QKeyEvent*>(e));
}

bool TesterEkrani::_kalit(QKeyEvent* k) {
    const RoyxatHolati& h = _b->holat();
    if (h.ekran != Ekran::royxat) return false;
    const bool esc = k->key() == Qt::Key_Escape;
    // Over the confirmation no key but Esc acts: an Enter meant for the list, held or pressed
    // twice, a Space or a Tab to the button must never start an exam. Only a click confirms.
    // Other keys pass on unhandled (the system's own, such as closing the window, still work).
    if (h.tasdiq && !h.sozlama) {
        if (esc) {
            if (!k->isAutoRepeat()) _b->tasdiqYop();
            return true;
        }
        return tasdiqniBosadimi(k->key());
    }
    if (k->isAutoRepeat()) return false;
    if (h.sozlama) {
        if (esc) _b->sozlamaYop();
        return esc;
    }
    if (k->key() == Qt::Key_Comma && (k->modifiers() & Qt::ControlModifier)) {
        _b->sozlamaOch();
        return true;
    }
    if (h.aloqa == Aloqa::server) return false;
    if (_qidiruv->fokusdami()) return false;
    if (!qidiruvHarfimi(k->text(), k->modifiers())) return false;
    QString matn = _qidiruv->matn();
    if (matn.size() < QidiruvMaydoni::maxUzunlik) matn += k->text();
    _qidiruv->setMatn(matn);
    _b->sorovYoz(matn);
    _qidiruv->fokusla();
    return true;
}

}  // namespace zumrak
