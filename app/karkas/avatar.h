#pragma once

#include "app/theme/soya.h"

#include <QString>
#include <QWidget>

namespace zumrak {

class TashqiSoya;

// A student's face: a light purple circle of the given size with the optional shadows (drawn
// outside the widget, see TashqiSoya), and the face picture `yuzRasmi` chooses for the name
// covering the circle.
class Avatar : public QWidget {
    Q_OBJECT
public:
    explicit Avatar(QString ism = {}, int olcham = 46, Soyalar soyalar = {},
                    QWidget* ota = nullptr);

    const QString& ism() const { return _ism; }
    void setIsm(const QString& ism);
    void setOlcham(int olcham);
    void setSoyalar(const Soyalar& soyalar);
    // Draws the face (not its shadow) at this opacity.
    void setShaffoflik(qreal s);
    qreal shaffoflik() const { return _shaffoflik; }
    QString rasmYoli() const;

    QSize sizeHint() const override { return {_olcham, _olcham}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _ism;
    int _olcham;
    qreal _shaffoflik = 1;
    TashqiSoya* _soya = nullptr;
};

}  // namespace zumrak
