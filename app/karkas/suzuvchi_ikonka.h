#pragma once

#include <QString>
#include <QWidget>

namespace zumrak {

class OrqaQatlam;
class Takrorlovchi;

// The floating exam-room icon of the search view: the 124 × 124 picture over a purple glow (a
// tinted copy of itself, blurred with σ = 28, 18 px lower), floating up to 5 px up and down every
// 3.2 s. The glow is drawn by a layer beneath the widget, past its edges; the widget is 5 px taller
// than the picture for the float.
class SuzuvchiIkonka : public QWidget {
    Q_OBJECT
public:
    explicit SuzuvchiIkonka(QWidget* ota = nullptr);

    static QString rasmYoli() { return QStringLiteral("assets/dizayn/img/exam-xona.png"); }
    // How far up the picture is now, 0…5 px.
    qreal kotarilish() const;
    const Takrorlovchi* haydovchi() const { return _takror; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Takrorlovchi* _takror;
    OrqaQatlam* _nur;
};

}  // namespace zumrak
