#include "app/karkas/yupqa_aylantirgich.h"

#include "app/theme/rang.h"

namespace zumrak {

YupqaAylantirgich::YupqaAylantirgich(QWidget* ota) : QScrollBar(Qt::Vertical, ota) {
    setObjectName(QStringLiteral("yupqa-aylantirgich"));
    setStyleSheet(QStringLiteral(
                      "QScrollBar:vertical { background: transparent; width: %1px; margin: 0; }"
                      "QScrollBar::handle:vertical { background: %2; border-radius: %3px;"
                      " min-height: 40px; }"
                      "QScrollBar::handle:vertical:hover { background: %4; }"
                      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                      " { height: 0; border: none; background: none; }"
                      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                      " { background: none; }")
                      .arg(eni)
                      .arg(rang::binafshaRangpar.name(), QString::number(eni / 2),
                           rang::binafshaOrta.name()));
    setFixedWidth(eni);
}

void YupqaAylantirgich::ergash(QScrollBar* asl) {
    setRange(asl->minimum(), asl->maximum());
    setPageStep(asl->pageStep());
    setSingleStep(asl->singleStep());
    setValue(asl->value());
    setVisible(asl->maximum() > asl->minimum());
    connect(asl, &QScrollBar::rangeChanged, this, [this, asl](int a, int b) {
        setRange(a, b);
        setPageStep(asl->pageStep());
        setVisible(b > a);
    });
    connect(asl, &QScrollBar::valueChanged, this, &QScrollBar::setValue);
    connect(this, &QScrollBar::valueChanged, asl, &QScrollBar::setValue);
}

}  // namespace zumrak
