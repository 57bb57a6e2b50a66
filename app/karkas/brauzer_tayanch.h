#pragma once

#include "app/theme/matn_uslubi.h"

#include <QLineEdit>

namespace zumrak {

// A one-line text field whose text sits where a vertically centred `Yozuv` would put it: the line
// box of the style centred in the field, the baseline where a browser puts it, the text starting at the left edge.
// Frameless and transparent: the screen draws the field's box around it.
class BrauzerTayanch : public QLineEdit {
    Q_OBJECT
public:
    explicit BrauzerTayanch(MatnUslubi uslub = {}, QWidget* ota = nullptr);

    const MatnUslubi& uslub() const { return _uslub; }
    void setUslub(const MatnUslubi& uslub);
    void setPlaceholderRangi(const QColor& rang);

    // The baseline inside the field, in widget coordinates.
    int tayanchY() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void joyla();

    MatnUslubi _uslub;
};

}  // namespace zumrak
