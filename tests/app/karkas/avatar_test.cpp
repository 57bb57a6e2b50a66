// An avatar repaints from a kept picture of its disc: it must look as the disc painted straight,
// for each face, size and pixel ratio, and fade as a whole.
#include "app/core/ism.h"
#include "app/karkas/avatar.h"
#include "app/karkas/rasm.h"
#include "app/theme/rang.h"
#include "ortaq/rasm_farqi.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using sinov::engKattaFarq;

QImage sahifa(int olcham, qreal dpr) {
    QImage r(QSize(olcham, olcham) * dpr, QImage::Format_ARGB32_Premultiplied);
    r.setDevicePixelRatio(dpr);
    r.fill(rang::sahifa);
    return r;
}

// The disc painted straight, then laid on the page at `shaffoflik`.
QImage togri(const QString& ism, int olcham, qreal dpr, qreal shaffoflik) {
    QImage disk(QSize(olcham, olcham) * dpr, QImage::Format_ARGB32_Premultiplied);
    disk.setDevicePixelRatio(dpr);
    disk.fill(Qt::transparent);
    {
        QPainter q(&disk);
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF doira(0, 0, olcham, olcham);
        QPainterPath yol;
        yol.addEllipse(doira);
        q.fillPath(yol, rang::binafshaOch);
        q.setClipPath(yol);
        rasmChiz(q, doira, yuzRasmi(ism), RasmSigishi::qoplab);
    }
    QImage r = sahifa(olcham, dpr);
    QPainter p(&r);
    p.setOpacity(shaffoflik);
    p.drawImage(QPointF(0, 0), disk);
    return r;
}

TEST(Avatar, SaqlanganDiskToGriChizilganBilanBir) {
    struct Holat {
        QString ism;
        int olcham;
        qreal dpr, shaffoflik;
    };
    const QString qiz = QStringLiteral("Karimova Dilnoza"), bola = QStringLiteral("Karimov Jasur");
    ASSERT_NE(yuzRasmi(qiz), yuzRasmi(bola));
    // The other face at the same size, the first one at another size: a picture kept under too
    // loose a name would show the wrong one. (A widget rendered into a larger image keeps its
    // own pixel ratio and paints straight, so this runs at the screen's ratio.)
    for (const Holat& h : {Holat{qiz, 56, 1, 1}, Holat{bola, 56, 1, 1}, Holat{qiz, 40, 1, 1},
                           Holat{bola, 56, 1, 0.5}}) {
        Avatar a(h.ism, h.olcham);
        a.setShaffoflik(h.shaffoflik);
        for (int marta = 0; marta < 2; ++marta) {  // made, then copied
            QImage r = sahifa(h.olcham, h.dpr);
            a.render(&r);
            EXPECT_LE(engKattaFarq(r, togri(h.ism, h.olcham, h.dpr, h.shaffoflik)), 1)
                << h.ism.toStdString() << " " << h.olcham << "px " << h.dpr << "x "
                << h.shaffoflik << " #" << marta;
        }
    }
}

}  // namespace
}  // namespace zumrak
