#pragma once

#include "app/royxat/royxat_holati.h"

#include <QWidget>

#include <functional>

namespace zumrak {

class Bos;
class SoatYorligi;
class Yozuv;

// The connection chip (key "aloqa-chipi"): "Onlayn" green with wifi, "Oflayn" amber and
// "Server" red with a crossed cloud.
class AloqaChipi : public QWidget {
    Q_OBJECT
public:
    explicit AloqaChipi(QWidget* ota = nullptr);
    void ornat(Aloqa a);
    Aloqa aloqa() const { return _a; }
    QString matn() const;
    QColor fon() const;
    QColor rangi() const;
    char32_t belgi() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Aloqa _a = Aloqa::onlayn;
};

// The header of the tester screen, 88 pixels high: the logo and "Ko'rinish" open the settings,
// the title with the station's name, the connection chip and the clock.
class Sarlavha : public QWidget {
    Q_OBJECT
public:
    static constexpr int boyi = 88;

    Sarlavha(std::function<void()> sozlamaOch, QWidget* ota = nullptr);
    void setStansiya(const QString& nom);
    void ornat(Aloqa a);
    AloqaChipi* aloqaChipi() const { return _aloqa; }
    SoatYorligi* soat() const { return _soat; }

private:
    Yozuv* _stansiya;
    AloqaChipi* _aloqa;
    SoatYorligi* _soat;
};

}  // namespace zumrak
