#include "app/royxat/virtual_royxat.h"

#include "app/core/vazifa.h"
#include "app/karkas/panjara.h"
#include "app/royxat/korinish_qoidalari.h"
#include "app/theme/tashqi_soya.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace zumrak {

namespace {
// Items kept ready above and below the visible part, so a small scroll shows no gap.
constexpr int zaxira = 1;
}  // namespace

VirtualRoyxat::VirtualRoyxat(QScrollArea* maydon, Yasovchi yasovchi, Boglovchi boglovchi,
                             int bandBoyi, int qatorOraligi, QWidget* ota)
    : QWidget(ota), _maydon(maydon), _yasovchi(std::move(yasovchi)),
      _boglovchi(std::move(boglovchi)), _bandBoyi(bandBoyi), _qatorOraligi(qatorOraligi) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    soyaniOtkaz(this);
    if (_maydon) {
        connect(_maydon->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this] { joyla(false); });
        _maydon->viewport()->installEventFilter(this);
    }
}

int VirtualRoyxat::qatorlar() const { return (_soni + _ustunlar - 1) / _ustunlar; }

int VirtualRoyxat::bandTepasi(int indeks) const {
    return (indeks / _ustunlar) * (_bandBoyi + _qatorOraligi);
}

QRect VirtualRoyxat::bandJoyi(int indeks) const {
    const auto [x0, x1] = Panjara::katak(indeks % _ustunlar, katakEni(width(), _ustunlar));
    return {x0, bandTepasi(indeks), x1 - x0, _bandBoyi};
}

QSize VirtualRoyxat::sizeHint() const {
    const int n = qatorlar();
    return {0, n > 0 ? n * _bandBoyi + (n - 1) * _qatorOraligi : 0};
}

void VirtualRoyxat::setSoni(int soni) {
    soni = std::max(0, soni);
    if (soni != _soni) {
        const bool boyiOzgardi = (soni + _ustunlar - 1) / _ustunlar != qatorlar();
        _soni = soni;
        if (boyiOzgardi) updateGeometry();
    }
    joyla(true);
    keyinJoyla();
}

void VirtualRoyxat::setUstunlar(int ustunlar) {
    ustunlar = std::max(1, ustunlar);
    if (ustunlar == _ustunlar) return;
    _ustunlar = ustunlar;
    updateGeometry();
    joyla(true);
    keyinJoyla();
}

void VirtualRoyxat::yangila() {
    joyla(true);
    keyinJoyla();
}

void VirtualRoyxat::keyinJoyla() {
    // Once the layouts above have settled (they run from posted events), the visible part may
    // have moved.
    if (_kutilmoqda) return;
    _kutilmoqda = true;
    navbatga([q = QPointer<VirtualRoyxat>(this)] {
        if (!q) return;
        q->_kutilmoqda = false;
        q->joyla(false);
    });
}

void VirtualRoyxat::joyla(bool hammasi) {
    int boshi = 0, oxiri = 0;  // rows [boshi, oxiri)
    if (_maydon && isVisible() && _soni > 0) {
        QWidget* vp = _maydon->viewport();
        const int tepa = -mapTo(vp, QPoint(0, 0)).y();
        const int qadam = _bandBoyi + _qatorOraligi;
        boshi = std::max(0, tepa / qadam - zaxira);
        oxiri = std::min(qatorlar(), (tepa + vp->height()) / qadam + 1 + zaxira);
    } else if (!_maydon && _soni > 0) {
        oxiri = qatorlar();
    }
    const int a = boshi * _ustunlar, b = std::min(_soni, oxiri * _ustunlar);

    for (auto it = _faol.begin(); it != _faol.end();) {
        if (it.key() < a || it.key() >= b) {
            it.value()->hide();
            _bosh.append(it.value());
            it = _faol.erase(it);
        } else {
            ++it;
        }
    }
    const qreal katak = katakEni(width(), _ustunlar);
    for (int i = a; i < b; ++i) {
        QWidget* w = _faol.value(i);
        const bool yangi = !w;
        if (yangi) {
            w = _bosh.isEmpty() ? _yasovchi(this) : _bosh.takeLast();
            _faol.insert(i, w);
        }
        const auto [x0, x1] = Panjara::katak(i % _ustunlar, katak);
        const QRect joy(x0, bandTepasi(i), x1 - x0, _bandBoyi);
        if (w->geometry() != joy) w->setGeometry(joy);
        if (yangi || hammasi) _boglovchi(w, i);
        if (yangi) w->show();
    }
}

bool VirtualRoyxat::eventFilter(QObject*, QEvent* e) {
    if (e->type() == QEvent::Resize) keyinJoyla();
    return false;
}

void VirtualRoyxat::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla(false);
}

void VirtualRoyxat::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    keyinJoyla();
}

void VirtualRoyxat::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    joyla(true);
}

}  // namespace zumrak
