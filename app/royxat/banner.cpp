#include "app/royxat/banner.h"

#include "app/karkas/belgi.h"
#include "app/karkas/yozuv.h"
#include "app/theme/matn_uslubi.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace zumrak {

using tokens::exMatn;

Banner::Banner(const QString& kalit, const BannerUslubi& st, QWidget* ota)
    : QWidget(ota), _st(st) {
    setObjectName(kalit);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* q = new QHBoxLayout(this);
    q->setContentsMargins(_st.ichX, _st.ichY, _st.ichX, _st.ichY);
    q->setSpacing(_st.oraliq);
    // Room for the icon's disc, which the banner paints itself.
    q->addSpacing(_st.disk);
    auto* ustun = new QVBoxLayout;
    ustun->setSpacing(1);
    _sarlavha = new Yozuv({}, exMatn(800, 16, 1.3, {.rang = _st.matn}), this);
    _sarlavha->setObjectName(kalit + QStringLiteral("-sarlavha"));
    _sarlavha->setMaxQator(2);
    _matn = new Yozuv({}, exMatn(600, 13.5, 1.35, {.rang = _st.matn}), this);
    _matn->setObjectName(kalit + QStringLiteral("-matni"));
    _matn->setMaxQator(3);
    ustun->addWidget(_sarlavha);
    ustun->addWidget(_matn);
    q->addLayout(ustun, 1);
}

void Banner::setMatn(const QString& sarlavha, const QString& matn) {
    _sarlavha->setMatn(sarlavha);
    _matn->setMatn(matn);
    setAccessibleName(sarlavha);
    setAccessibleDescription(matn);
}

QString Banner::sarlavha() const { return _sarlavha->matn(); }
QString Banner::matn() const { return _matn->matn(); }

void Banner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_st.fon);
    p.drawRoundedRect(QRectF(rect()), _st.radius, _st.radius);
    // The icon on a white disc, centred on the left.
    const QRectF disk(_st.ichX, (height() - _st.disk) / 2.0, _st.disk, _st.disk);
    p.setBrush(rang::oq);
    p.drawEllipse(disk);
    const qreal ich = _st.disk * 10.0 / 44;
    belgiChiz(p, disk.adjusted(ich, ich, -ich, -ich), _st.belgi, {24, _st.matn, false, 700});
}

}  // namespace zumrak
