#pragma once

#include "app/core/korinish_tanlovi.h"
#include "app/exam/exam_holati.h"
#include "app/exam/savol_qoidalari.h"
#include "app/karkas/bos.h"

#include <QList>
#include <QPainterPath>
#include <QWidget>

#include <optional>

namespace zumrak {

class ChizmaKeshi;
class ExamPill;
class Hover;
class RamkaYorligi;
class SavolKartasi;
class SpeakingQismi;
class Yozuv;

// The title block: the category pill, the status pill with its language badge, the title.
class SarlavhaBloki : public QWidget {
    Q_OBJECT
public:
    explicit SarlavhaBloki(QWidget* ota = nullptr);
    void setZoom(qreal z);
    void yangila(const ExamHolati& h);

    QString sarlavha() const;
    ExamPill* turkum() const { return _turkum; }
    ExamPill* holat() const { return _holat; }
    int balandlikUchun(int en) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void joyla();

    qreal _z = 1;
    ExamPill* _turkum;
    ExamPill* _holat;
    std::optional<PillBelgisi> _belgi;
    std::optional<PillOhang> _ohang;
    Yozuv* _sarlavha;
};

// The prompt's words flowing in centred lines; blanks are dashed boxes that show the variant
// being checked. While the prompt is read, the words light up with the reading.
class PromptMatni : public QWidget {
    Q_OBJECT
public:
    explicit PromptMatni(QWidget* ota = nullptr);

    void setSozlar(const QList<PromptSozi>& sozlar);
    void setZoom(qreal z);
    void setHolat(Faza faza, qreal oqishUlushi, const QString& boshJoyMatni);
    const QList<PromptSozi>& sozlar() const { return _sozlar; }
    // Where each word landed at the current width (for tests and for the reader's eye).
    QList<QRectF> sozJoylari() const;
    SozRangi rangi(int i) const;
    const QString& boshJoyMatni() const { return _boshJoyMatni; }
    BoshJoyRangi boshJoyRangi_() const { return zumrak::boshJoyRangi(_faza); }

    int qatorlarUchun(int en) const;
    qreal qatorBoyi() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int en) const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    struct Joy {
        QRectF quti;      // the whole word (a blank with what follows it)
        qreal boshJoyEni; // the blank's box, 0 for a plain word
    };
    QList<Joy> joyla(qreal en) const;
    qreal sozEni(int i) const;
    qreal boshJoyEni() const;

    QList<PromptSozi> _sozlar;
    qreal _z = 1;
    Faza _faza = Faza::javob;
    qreal _ulush = 1;
    QString _boshJoyMatni;
};

// One variant: its letter and text, clickable only while answers are taken. It dims, turns
// purple with a spinner while checked, green with a check mark when right, red with a cross
// when wrong; a hovered clickable variant shows a lighter purple border.
class VariantTugma : public Bos {
    Q_OBJECT
public:
    VariantTugma(int indeks, const QString& matn, QWidget* ota = nullptr);

    int indeks() const { return _indeks; }
    const QString& matn() const { return _matn; }
    void setHolat(const VariantHolati& h, std::function<void(int)> tanla);
    const VariantHolati& holat() const { return _h; }
    void setZoom(qreal z);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int en) const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void joyla();
    void ranglariniQoy();
    void chiz(QPainter& p);
    qreal matnChapi() const;
    qreal matnOngi(qreal en) const;

    int _indeks;
    QString _matn;
    VariantHolati _h;
    qreal _z = 1;
    // The key-like edge under the card, kept for the size it was made for: a path subtraction
    // on every repaint would cost more than the rest of the variant.
    QPainterPath _qirra;
    QRectF _qirraKartasi;
    qreal _qirraRadiusi = -1;
    Hover* _hover;
    Yozuv* _yozuv;
    QWidget* _aylanuvchi = nullptr;
    // The card with its text repaints from one picture while what it shows stays the same.
    struct Kalit {
        VariantHolati h;
        bool ustida = false;
        bool fokus = false;
        qreal z = 0;
        bool operator==(const Kalit&) const = default;
    };
    Kalit _kalit;
    ChizmaKeshi* _kesh;
};

// The body's content: the title block, then the prompt card with its variants, or the speaking
// view in its card; centred, at most 920 × z wide.
class SavolTanasi : public QWidget {
    Q_OBJECT
public:
    SavolTanasi(TaymerKorinishi taymer, SpeakingKorinishi speaking, ExamAmallari amallar,
                QWidget* ota = nullptr);

    void yangila(const ExamHolati& h, qreal z);
    // The height the content needs at the given width.
    int kerakliBalandlik(int en) const;

    SarlavhaBloki* sarlavha() const { return _sarlavha; }
    SavolKartasi* karta() const { return _karta; }
    PromptMatni* prompt() const { return _prompt; }
    SpeakingQismi* speaking() const { return _speaking; }
    const QList<VariantTugma*>& variantlar() const { return _variantlar; }
    RamkaYorligi* ramkaYorligi() const { return _ramkaYorligi; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void qur(const ExamSavoli& s);
    void joyla();
    int kartaBalandligi(int en) const;
    int variantlarBalandligi(int en, QList<int>* qatorlar = nullptr) const;
    qreal tarkibEni(int en) const;

    TaymerKorinishi _taymer;
    SpeakingKorinishi _speaking_;
    ExamAmallari _amallar;
    qreal _z = 1;
    QString _savolId;
    bool _ramka = false;
    SarlavhaBloki* _sarlavha;
    SavolKartasi* _karta;
    RamkaYorligi* _ramkaYorligi;
    PromptMatni* _prompt = nullptr;
    SpeakingQismi* _speaking = nullptr;
    QList<VariantTugma*> _variantlar;
};

}  // namespace zumrak
