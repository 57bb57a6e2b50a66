#include "app/theme/soya.h"

#include "app/theme/xiralash.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace zumrak {

qreal Soya::yoyilish() const { return std::max<qreal>(0, spread) + std::ceil(3 * sigma()); }

const QHash<QString, Soyalar>& ExSoya::hammasi() {
    using tokens::cssSoya;
    using rang::argb;
    static const QHash<QString, Soyalar> jadval{
        {QStringLiteral("0 2px 4px rgba(27,21,48,.03),0 12px 32px rgba(27,21,48,.06)"), karta},
        {QStringLiteral("0 2px 8px rgba(27,21,48,.06)"), chip},
        {QStringLiteral("0 10px 24px rgba(88,1,192,.25)"), asosiyTugma},
        {QStringLiteral("0 12px 28px rgba(88,1,192,.28)"), faolFiltr},
        {QStringLiteral("0 0 0 3px #FFFFFF"), {cssSoya(argb(0xFFFFFFFF), 0, 0, 3)}},
        {QStringLiteral("0 0 0 3px #5801C0"), {cssSoya(argb(0xFF5801C0), 0, 0, 3)}},
        {QStringLiteral("0 0 0 4px #EEE6FD"), {cssSoya(argb(0xFFEEE6FD), 0, 0, 4)}},
        {QStringLiteral("0 0 0 5px #EEE6FD"), {cssSoya(argb(0xFFEEE6FD), 0, 0, 5)}},
        // CSS lists the top shadow first; painting goes bottom up.
        {QStringLiteral("0 0 0 3px #FFFFFF,0 0 0 6px #EF7D06"),
         {cssSoya(argb(0xFFEF7D06), 0, 0, 6), cssSoya(argb(0xFFFFFFFF), 0, 0, 3)}},
        {QStringLiteral("0 10px 24px rgba(20,10,60,.18)"), {cssSoya(argb(0x2E140A3C), 10, 24)}},
        {QStringLiteral("0 10px 24px rgba(20,10,60,.22)"), {cssSoya(argb(0x38140A3C), 10, 24)}},
        {QStringLiteral("0 12px 30px rgba(27,21,48,.25)"), {cssSoya(argb(0x401B1530), 12, 30)}},
        {QStringLiteral("0 2px 0 #E6E2EF"), {cssSoya(argb(0xFFE6E2EF), 2, 0)}},
        {QStringLiteral("0 30px 80px rgba(20,14,40,.25)"), {cssSoya(argb(0x40140E28), 30, 80)}},
        {QStringLiteral("0 30px 80px rgba(20,14,40,.35)"), {cssSoya(argb(0x59140E28), 30, 80)}},
        {QStringLiteral("0 0 0 14px #FFFFFF, 0 20px 44px rgba(88,1,192,.3)"),
         {cssSoya(argb(0x4D5801C0), 20, 44), cssSoya(argb(0xFFFFFFFF), 0, 0, 14)}},
        {QStringLiteral("inset 0 0 0 10px rgba(229,72,77,.55)"), {}},
    };
    return jadval;
}

Soyalar ExSoya::css(const QString& matn) { return hammasi().value(matn); }

namespace {

int xiralashlar = 0;

// --- One shadow's alpha ----------------------------------------------------------------------

QImage alfaRasm(QSize olcham) {
    QImage r(olcham, QImage::Format_Alpha8);
    r.fill(0);
    return r;
}

// The box's coverage, anti-aliased, drawn into an alpha image.
void shaklChiz(QImage& alfa, const QRectF& shakl, qreal radius) {
    QPainter p(&alfa);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (radius > 0)
        p.drawRoundedRect(shakl, radius, radius);
    else
        p.drawRect(shakl);
}

// A blurred box with the kernel's reach `m` around it, in an image whose origin lies at
// (floor(shakl.x) - m, floor(shakl.y) - m). A long box is blurred small and stretched: far enough
// from the corners, a blurred straight edge is the same all along it.
struct ManbaKaliti {
    qint64 en, boy, fx, fy, radius, sigma;  // in 1/64 device pixels
    bool operator==(const ManbaKaliti&) const = default;
};

size_t qHash(const ManbaKaliti& k, size_t urugh = 0) {
    return qHashMulti(urugh, k.en, k.boy, k.fx, k.fy, k.radius, k.sigma);
}

qint64 q64(qreal v) { return qint64(std::llround(v * 64)); }

// Blurred small sources are kept: a window being resized makes new box sizes, not new blurs.
QCache<ManbaKaliti, QImage>& manbaKeshi() {
    static QCache<ManbaKaliti, QImage> k(32 * 1024 * 1024);
    return k;
}

// The blurred box as a small source and how to stretch it to the box's full size: columns
// before `ux` and rows before `uy` come as they are, then the middle one repeats `kesX` (`kesY`)
// times, then the rest follows shifted.
struct XiraManba {
    QImage manba;
    QSize olcham;  // the stretched size
    int kesX = 0, kesY = 0, ux = 0, uy = 0;
};

XiraManba xiraShakl(const QRectF& shakl, qreal radius, qreal sigma) {
    const int m = int(std::ceil(3 * sigma));
    const qreal x0 = std::floor(shakl.x()) - m;
    const qreal y0 = std::floor(shakl.y()) - m;
    const QRectF ichida = shakl.translated(-x0, -y0);
    const QSize olcham(int(std::ceil(ichida.right())) + m, int(std::ceil(ichida.bottom())) + m);

    // How much of the box can be cut out of the middle of each side.
    const int c = int(std::ceil(radius)) + m + 1;
    const int kesX = std::max(0, int(std::floor(shakl.width())) - (2 * c + 1));
    const int kesY = std::max(0, int(std::floor(shakl.height())) - (2 * c + 1));

    QCache<ManbaKaliti, QImage>& manbalar = manbaKeshi();
    const QRectF kichik(ichida.topLeft(), QSizeF(ichida.width() - kesX, ichida.height() - kesY));
    const ManbaKaliti kalit{q64(kichik.width()), q64(kichik.height()), q64(kichik.x()),
                            q64(kichik.y()),     q64(radius),          q64(sigma)};
    XiraManba x;
    if (const QImage* bor = manbalar.object(kalit)) {
        x.manba = *bor;
    } else {
        QImage a = alfaRasm(olcham - QSize(kesX, kesY));
        shaklChiz(a, kichik, radius);
        x.manba = gaussXiralash(a, sigma);
        manbalar.insert(kalit, new QImage(x.manba), int(x.manba.sizeInBytes()));
    }
    x.olcham = olcham;
    x.kesX = kesX;
    x.kesY = kesY;
    x.ux = int(std::ceil(kichik.x() + radius + m));
    x.uy = int(std::ceil(kichik.y() + radius + m));
    return x;
}

// The shadow's colour over the blurred coverage (premultiplied colour × coverage), stretched to
// the full size. Coloured small and then stretched: the same pixels as stretching first, for a
// fraction of the work on a long box.
QImage rangliSoya(const XiraManba& x, QRgb rgb) {
    const QImage& alfa = x.manba;
    QImage kichik(alfa.size(), QImage::Format_ARGB32_Premultiplied);
    const int a = qAlpha(rgb);
    QRgb jadval[256];
    for (int q = 0; q < 256; ++q) {
        const int aa = (q * a + 127) / 255;
        jadval[q] = qRgba((qRed(rgb) * aa + 127) / 255, (qGreen(rgb) * aa + 127) / 255,
                          (qBlue(rgb) * aa + 127) / 255, aa);
    }
    for (int y = 0; y < alfa.height(); ++y) {
        const uchar* q = alfa.constScanLine(y);
        auto* d = reinterpret_cast<QRgb*>(kichik.scanLine(y));
        for (int i = 0; i < alfa.width(); ++i)
            d[i] = jadval[q[i]];
    }
    if (x.kesX == 0 && x.kesY == 0)
        return kichik;
    QImage natija(x.olcham, QImage::Format_ARGB32_Premultiplied);
    const int W = x.olcham.width();
    for (int y = 0; y < x.olcham.height(); ++y) {
        const int sy = y < x.uy ? y : (y < x.uy + x.kesY ? x.uy : y - x.kesY);
        const auto* s = reinterpret_cast<const QRgb*>(kichik.constScanLine(sy));
        auto* d = reinterpret_cast<QRgb*>(natija.scanLine(y));
        if (x.kesX == 0) {
            std::memcpy(d, s, sizeof(QRgb) * std::size_t(W));
            continue;
        }
        std::memcpy(d, s, sizeof(QRgb) * std::size_t(x.ux));
        std::fill(d + x.ux, d + x.ux + x.kesX, s[x.ux]);
        std::memcpy(d + x.ux + x.kesX, s + x.ux, sizeof(QRgb) * std::size_t(W - x.ux - x.kesX));
    }
    return natija;
}

// --- The composite of a whole list, cached per box size ---------------------------------------

struct SoyaKaliti {
    int en, boy;  // the box in device pixels
    qint64 radius, dpr;
    bool kesilgan;
    Soyalar soyalar;
    bool operator==(const SoyaKaliti&) const = default;
};

size_t qHash(const SoyaKaliti& k, size_t urugh = 0) {
    size_t h = qHashMulti(urugh, k.en, k.boy, k.radius, k.dpr, k.kesilgan);
    for (const Soya& s : k.soyalar)
        h = qHashMulti(h, s.rang.rgba(), q64(s.dy), q64(s.blur), q64(s.spread));
    return h;
}

struct SoyaYozuvi {
    QPixmap rasm;
    QPoint boshi;          // the pixmap's top left, device pixels from the box's top left
    QList<QRect> bolaklar; // the parts worth copying; empty means the whole pixmap
};

SoyaYozuvi tuz(const SoyaKaliti& k, qreal dpr) {
    const qreal radius = k.radius / 64.0;
    const QRectF quti(0, 0, k.en, k.boy);
    QRectF chegara;
    for (const Soya& s : k.soyalar) {
        const qreal e = s.yoyilish() * dpr;
        chegara |= quti.translated(0, s.dy * dpr).adjusted(-e, -e, e, e);
    }
    const QRect butun = chegara.toAlignedRect();
    QImage rasm(butun.size(), QImage::Format_ARGB32_Premultiplied);
    rasm.fill(Qt::transparent);
    {
        QPainter p(&rasm);
        p.translate(-butun.topLeft());
        for (const Soya& s : k.soyalar) {
            const qreal yoy = s.spread * dpr;
            const QRectF shakl = quti.translated(0, s.dy * dpr).adjusted(-yoy, -yoy, yoy, yoy);
            if (shakl.isEmpty())
                continue;
            const qreal r = std::max<qreal>(0, radius + yoy);
            const qreal sigma = s.sigma() * dpr;
            if (sigma <= 0) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(s.rang);
                p.drawRoundedRect(shakl, r, r);
                continue;
            }
            const QImage rangli = rangliSoya(xiraShakl(shakl, r, sigma), s.rang.rgba());
            const int m = int(std::ceil(3 * sigma));
            p.drawImage(QPointF(std::floor(shakl.x()) - m, std::floor(shakl.y()) - m), rangli);
        }
        if (k.kesilgan) {
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRoundedRect(quti, radius, radius);
        }
    }

    // What the faint tail of a light shadow rounds to nothing is cut off: fewer pixels to copy.
    QRect siyoh;
    for (int yy = 0; yy < rasm.height(); ++yy) {
        const auto* q = reinterpret_cast<const QRgb*>(rasm.constScanLine(yy));
        int chap = 0, ong = rasm.width() - 1;
        while (chap <= ong && qAlpha(q[chap]) == 0)
            ++chap;
        while (ong >= chap && qAlpha(q[ong]) == 0)
            --ong;
        if (chap <= ong)
            siyoh |= QRect(chap, yy, ong - chap + 1, 1);
    }
    SoyaYozuvi y;
    if (siyoh.isEmpty())
        return y;
    y.boshi = butun.topLeft() + siyoh.topLeft();
    rasm = rasm.copy(siyoh);
    rasm.setDevicePixelRatio(dpr);
    if (k.kesilgan) {
        // Inside the box nothing is left but its corners: copy the bands around the box and the
        // four corner squares.
        const int ich = int(std::ceil(radius)) + 1;
        const QRect q(-y.boshi.x(), -y.boshi.y(), k.en, k.boy);  // the box in pixmap pixels
        const QRect butunRasm = rasm.rect();
        if (k.en > 2 * ich && k.boy > 2 * ich) {
            const QRect bolaklar[] = {
                QRect(QPoint(0, 0), QPoint(butunRasm.right(), q.top() - 1)),
                QRect(QPoint(0, q.bottom() + 1), butunRasm.bottomRight()),
                QRect(QPoint(0, q.top()), QPoint(q.left() - 1, q.bottom())),
                QRect(QPoint(q.right() + 1, q.top()), QPoint(butunRasm.right(), q.bottom())),
                QRect(q.topLeft(), QSize(ich, ich)),
                QRect(QPoint(q.right() + 1 - ich, q.top()), QSize(ich, ich)),
                QRect(QPoint(q.left(), q.bottom() + 1 - ich), QSize(ich, ich)),
                QRect(QPoint(q.right() + 1 - ich, q.bottom() + 1 - ich), QSize(ich, ich)),
            };
            for (const QRect& b : bolaklar)
                if (const QRect ichida = b & butunRasm; !ichida.isEmpty())
                    y.bolaklar << ichida;
        }
    }
    y.rasm = QPixmap::fromImage(std::move(rasm));
    return y;
}

}  // namespace

QImage gaussXiralash(const QImage& kirish, qreal sigma) {
    ++xiralashlar;
    QImage alfa = kirish.format() == QImage::Format_Alpha8
                      ? kirish
                      : kirish.convertToFormat(QImage::Format_Alpha8);
    if (sigma <= 0 || alfa.isNull())
        return alfa;
    const int r = int(std::ceil(3 * sigma));
    const std::vector<float> w = gaussYadrosi(sigma, r);
    const int W = alfa.width(), H = alfa.height();

    // Across, into floats. A shape's rows repeat and are mostly empty or full, so only the
    // windows that cross an edge are summed; the rest take the sums such windows always give,
    // computed the same way (the same terms in the same order), so every float is the same.
    float tola = 0;  // a whole window of 255s
    for (int k = -r; k <= r; ++k)
        tola += w[std::size_t(k + r)] * 255;
    std::vector<float> oraliq(std::size_t(W) * std::size_t(H));
    std::vector<int> toladan(static_cast<std::size_t>(W));
    for (int y = 0; y < H; ++y) {
        const uchar* s = alfa.constScanLine(y);
        float* d = oraliq.data() + std::size_t(y) * std::size_t(W);
        if (y > 0 && std::memcmp(s, alfa.constScanLine(y - 1), std::size_t(W)) == 0) {
            std::memcpy(d, d - W, sizeof(float) * std::size_t(W));
            continue;
        }
        int birinchi = 0, oxirgi = W - 1;
        while (birinchi < W && s[birinchi] == 0)
            ++birinchi;
        while (oxirgi >= birinchi && s[oxirgi] == 0)
            --oxirgi;
        // toladan[i]: the last index of the run of 255s that starts at i (i - 1 when s[i] is not
        // 255).
        for (int i = W - 1; i >= 0; --i)
            toladan[std::size_t(i)] =
                s[i] == 255 ? (i + 1 < W ? toladan[std::size_t(i + 1)] : i) : i - 1;
        for (int x = 0; x < W; ++x) {
            if (x + r < birinchi || x - r > oxirgi) {
                d[x] = 0;  // the window holds nothing but zeros
                continue;
            }
            if (x - r >= 0 && x + r < W && toladan[std::size_t(x - r)] >= x + r) {
                d[x] = tola;  // the window holds nothing but 255s
                continue;
            }
            const int k0 = std::max(-r, -x), k1 = std::min(r, W - 1 - x);
            float jami = 0;
            for (int k = k0; k <= k1; ++k)
                jami += w[std::size_t(k + r)] * s[x + k];
            d[x] = jami;
        }
    }
    // Down, a whole row at a time; a window of empty rows gives an empty row.
    std::vector<int> bosh(static_cast<std::size_t>(H) + 1, 0);  // empty rows before row y
    for (int y = 0; y < H; ++y) {
        const uchar* s = alfa.constScanLine(y);
        const bool bo = std::all_of(s, s + W, [](uchar a) { return a == 0; });
        bosh[std::size_t(y) + 1] = bosh[std::size_t(y)] + (bo ? 1 : 0);
    }
    QImage natija(W, H, QImage::Format_Alpha8);
    std::vector<float> qator(static_cast<std::size_t>(W));
    for (int y = 0; y < H; ++y) {
        const int k0 = std::max(-r, -y), k1 = std::min(r, H - 1 - y);
        if (bosh[std::size_t(y + k1) + 1] - bosh[std::size_t(y + k0)] == k1 - k0 + 1) {
            std::memset(natija.scanLine(y), 0, std::size_t(W));
            continue;
        }
        std::fill(qator.begin(), qator.end(), 0.0f);
        for (int k = k0; k <= k1; ++k) {
            const float q = w[std::size_t(k + r)];
            const float* s = oraliq.data() + std::size_t(y + k) * std::size_t(W);
            for (int x = 0; x < W; ++x)
                qator[std::size_t(x)] += q * s[x];
        }
        uchar* d = natija.scanLine(y);
        for (int x = 0; x < W; ++x)
            d[x] = uchar(std::clamp(int(std::lround(qator[std::size_t(x)])), 0, 255));
    }
    return natija;
}

QRectF soyaChegarasi(const QRectF& quti, const Soyalar& soyalar) {
    QRectF chegara;
    for (const Soya& s : soyalar) {
        const qreal e = s.yoyilish();
        chegara |= quti.translated(0, s.dy).adjusted(-e, -e, e, e);
    }
    return chegara;
}

namespace {
QCache<SoyaKaliti, SoyaYozuvi>& kesh() {
    // Bytes of pixmaps; a full-window card at 2x is about 20 MB.
    static QCache<SoyaKaliti, SoyaYozuvi> k(96 * 1024 * 1024);
    return k;
}
}  // namespace

void soyaChiz(QPainter& p, const QRectF& quti, qreal radius, const Soyalar& soyalar,
              SoyaIchi ichi) {
    if (soyalar.isEmpty() || quti.isEmpty())
        return;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The box snapped to device pixels, so the cached pixmap lands on whole pixels. Under a scale
    // or rotation (an animation) the pixmap is drawn through the painter's transform instead.
    const bool duz = p.transform().type() <= QTransform::TxTranslate;
    const QPointF xy = (duz ? p.transform().map(quti.topLeft()) : quti.topLeft()) * dpr;
    const QPoint boshi(int(std::lround(xy.x())), int(std::lround(xy.y())));
    // Along a long box's straight sides the shadow is the same all the way along: the composite
    // of a short, narrow box is drawn with its middle row and column repeated, so a card as long
    // as ten thousand rows or as wide as the window costs (and keeps) what a small one does.
    const int en = int(std::lround(quti.width() * dpr));
    const int boy = int(std::lround(quti.height() * dpr));
    qreal yetish = 0;
    for (const Soya& s : soyalar)
        yetish = std::max(yetish, s.yoyilish() + std::abs(s.dy));
    const int burchak = int(std::ceil((radius + yetish) * dpr)) + 2;
    const int qisqa = 2 * burchak + 32;
    // Only far wider boxes (panels, not cards): a stretched column costs more to draw than a copy.
    const int qoshimchaX = en > qisqa + 512 ? en - qisqa : 0;
    const int qoshimchaY = boy > qisqa + 256 ? boy - qisqa : 0;
    SoyaKaliti kalit{en - qoshimchaX, boy - qoshimchaY, q64(radius * dpr), q64(dpr),
                     ichi == SoyaIchi::kesilgan, soyalar};
    SoyaYozuvi* y = kesh().object(kalit);
    if (!y) {
        y = new SoyaYozuvi(tuz(kalit, dpr));
        const qsizetype bayt = qsizetype(y->rasm.width()) * y->rasm.height() * 4;
        if (!kesh().insert(kalit, y, bayt))
            return;  // larger than the whole cache: nothing sensible to draw
        y = kesh().object(kalit);
    }
    p.save();
    if (duz)
        p.resetTransform();
    const QPoint chap = boshi + y->boshi;
    const QList<QRect> bolaklar =
        y->bolaklar.isEmpty() ? QList<QRect>{y->rasm.rect()} : y->bolaklar;
    // The row and column that repeat, in pixmap pixels: the middle of the short box. Each part
    // splits into what lies before them, they themselves (stretched) and what lies after (moved
    // on by the repeat).
    struct Tasma {
        int boshi, oxiri;  // [boshi, oxiri) in pixmap pixels
        int siljish, chozish;
    };
    const auto tasmalar = [](int orta, int qoshimcha) {
        if (qoshimcha == 0)
            return QList<Tasma>{{INT_MIN / 2, INT_MAX / 2, 0, 0}};
        return QList<Tasma>{{INT_MIN / 2, orta, 0, 0},
                            {orta, orta + 1, 0, qoshimcha},
                            {orta + 1, INT_MAX / 2, qoshimcha, 0}};
    };
    const QList<Tasma> ustunlar = tasmalar(qisqa / 2 - y->boshi.x(), qoshimchaX);
    const QList<Tasma> qatorlar = tasmalar(qisqa / 2 - y->boshi.y(), qoshimchaY);
    for (const QRect& b : bolaklar)
        for (const Tasma& u : ustunlar)
            for (const Tasma& q : qatorlar) {
                const int x0 = std::max(b.left(), u.boshi), x1 = std::min(b.right() + 1, u.oxiri);
                const int y0 = std::max(b.top(), q.boshi), y1 = std::min(b.bottom() + 1, q.oxiri);
                if (x0 >= x1 || y0 >= y1)
                    continue;
                const QRect manba(x0, y0, x1 - x0, y1 - y0);
                const QPoint ustiga(u.siljish, q.siljish);
                const QPointF joy = QPointF(chap + manba.topLeft() + ustiga) / dpr;
                if (u.chozish == 0 && q.chozish == 0)
                    p.drawPixmap(joy, y->rasm, QRectF(manba));
                else
                    p.drawPixmap(QRectF(joy, QSizeF(manba.width() + u.chozish,
                                                    manba.height() + q.chozish) / dpr),
                                 y->rasm, QRectF(manba));
            }
    p.restore();
}

int soyaXiralashlari() { return xiralashlar; }

void soyaKeshiniTozala() {
    kesh().clear();
    manbaKeshi().clear();
}

}  // namespace zumrak
