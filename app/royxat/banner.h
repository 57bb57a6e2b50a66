#pragma once

#include "app/theme/belgi_kodlari.h"
#include "app/theme/rang.h"

#include <QColor>
#include <QWidget>

namespace zumrak {

class Yozuv;

// A banner's tone and its sizes.
//  | ichX | disc (disk) | oraliq | title over text | ichX |, ichY above and below
struct BannerUslubi {
    QColor fon;      // the pale fill
    QColor matn;     // title, text and the icon
    char32_t belgi;  // the icon on the white disc
    int ichX = 18;
    int ichY = 14;
    int disk = 44;
    int oraliq = 14;
    int radius = 22;
};

namespace uslub {
// No internet: the list runs on what it has.
inline const BannerUslubi oflaynBanner{rang::toqsariqOch, rang::toqsariqMatn, belgi::oflayn};
// Something keeps exams from starting.
inline const BannerUslubi xatoBanner{rang::qizilOch, rang::qizilMatn, belgi::undov};
// Something the technician should look at; exams go on.
inline const BannerUslubi ogohBanner{rang::toqsariqOch, rang::toqsariqMatn, belgi::ogohlantirish};
}  // namespace uslub

// A notice across the list area: an icon on a white disc, a bold title and a line or two of
// text, on a pale rounded box of the tone's colour. Its key is the object name given.
class Banner : public QWidget {
    Q_OBJECT
public:
    Banner(const QString& kalit, const BannerUslubi& st = uslub::oflaynBanner,
           QWidget* ota = nullptr);

    void setMatn(const QString& sarlavha, const QString& matn);
    QString sarlavha() const;
    QString matn() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const BannerUslubi& _st;
    Yozuv* _sarlavha;
    Yozuv* _matn;
};

}  // namespace zumrak
