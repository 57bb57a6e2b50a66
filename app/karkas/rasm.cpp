#include "app/karkas/rasm.h"

#include "app/karkas/erishuv.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace zumrak {

QPixmap rasmYukla(const QString& yol, qreal dpr) {
    if (yol.isEmpty())
        return {};
    const QString asl = QStringLiteral(":/") + yol;
    QString fayl = asl;
    qreal nisbat = 1;
    if (dpr > 1) {
        const int nuqta = asl.lastIndexOf(QLatin1Char('.'));
        const QString ikki = nuqta < 0 ? asl + QStringLiteral("@2x")
                                       : asl.left(nuqta) + QStringLiteral("@2x") + asl.mid(nuqta);
        if (QFile::exists(ikki)) {
            fayl = ikki;
            nisbat = 2;
        }
    }
    // Pictures are a few MB at 2x; Qt's default cache of 10 MB would keep evicting them.
    static const bool kattaKesh = [] {
        QPixmapCache::setCacheLimit(std::max(QPixmapCache::cacheLimit(), 64 * 1024));
        return true;
    }();
    (void)kattaKesh;
    const QString kalit = QStringLiteral("rasm:") + fayl;
    QPixmap pm;
    if (!QPixmapCache::find(kalit, &pm)) {
        if (!QFile::exists(fayl))
            return {};
        // Read as what its name says: left to guess, Qt loads every image plugin to ask it
        // before it tries its own PNG reader.
        QImageReader oquvchi(fayl, QFileInfo(fayl).suffix().toLatin1());
        oquvchi.setAutoDetectImageFormat(false);
        pm = QPixmap::fromImage(oquvchi.read());
        if (pm.isNull())
            return {};
        pm.setDevicePixelRatio(nisbat);
        QPixmapCache::insert(kalit, pm);
    }
    return pm;
}

void rasmChiz(QPainter& p, const QRectF& quti, const QString& yol, RasmSigishi sigish,
              Qt::Alignment tekislash) {
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QPixmap bir = rasmYukla(yol, 1);
    if (bir.isNull() || quti.isEmpty())
        return;
    const QSizeF aslOlcham = bir.deviceIndependentSize();
    QSizeF olcham = quti.size();
    if (sigish != RasmSigishi::chozib)
        olcham = aslOlcham.scaled(quti.size(), sigish == RasmSigishi::ichida
                                                   ? Qt::KeepAspectRatio
                                                   : Qt::KeepAspectRatioByExpanding);
    // The 2x file as soon as the 1x one would be enlarged: by the pixel ratio, or because the
    // screen shows the picture larger than its logical size.
    const qreal miqyos =
        dpr * std::max(olcham.width() / aslOlcham.width(), olcham.height() / aslOlcham.height());
    const QPixmap asl = miqyos > 1 ? rasmYukla(yol, 2) : bir;
    const QRectF joy = QStyle::alignedRect(Qt::LeftToRight, tekislash, olcham.toSize(),
                                           quti.toAlignedRect());
    // Scaled once per device size and kept; smooth scaling is the medium-quality filter.
    const QSize qurilma(int(std::lround(olcham.width() * dpr)),
                        int(std::lround(olcham.height() * dpr)));
    if (qurilma.isEmpty())
        return;
    const QString kalit = QStringLiteral("rasm:%1@%2x%3").arg(yol).arg(qurilma.width()).arg(
        qurilma.height());
    QPixmap pm;
    if (!QPixmapCache::find(kalit, &pm)) {
        pm = asl.scaled(qurilma, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        pm.setDevicePixelRatio(dpr);
        QPixmapCache::insert(kalit, pm);
    }
    p.save();
    p.setClipRect(quti, Qt::IntersectClip);
    p.drawPixmap(QPointF(joy.topLeft()), pm);
    p.restore();
}

Rasm::Rasm(QString yol, int en, int boy, RasmSigishi sigish, Qt::Alignment tekislash,
           QWidget* ota)
    : QWidget(ota), _yol(std::move(yol)), _olcham(en, boy), _sigish(sigish),
      _tekislash(tekislash) {
    erishuvniOrnat();
    setOlcham(en, boy);
}

void Rasm::setYol(const QString& yol) {
    if (yol == _yol)
        return;
    _yol = yol;
    update();
}

void Rasm::setOlcham(int en, int boy) {
    _olcham = QSize(en, boy);
    if (en > 0 && boy > 0)
        setFixedSize(_olcham);
    updateGeometry();
}

void Rasm::setSigish(RasmSigishi s) {
    if (s == _sigish)
        return;
    _sigish = s;
    update();
}

QSize Rasm::sizeHint() const {
    if (_olcham.width() > 0 && _olcham.height() > 0)
        return _olcham;
    const QPixmap pm = rasmYukla(_yol, 1);
    return pm.isNull() ? QSize() : pm.size();
}

void Rasm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    rasmChiz(p, QRectF(rect()), _yol, _sigish, _tekislash);
}

}  // namespace zumrak
