#include "host/host_oynasi.h"

#include "host/birinchi_kadr.h"

#include <QVBoxLayout>

namespace zumrak::host {

HostOynasi::HostOynasi(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("host-oynasi"));
    setWindowTitle(QStringLiteral("Zumrak Exam"));
    resize(kenglik, balandlik);
    move(10, 10);
    auto* joy = new QVBoxLayout(this);
    joy->setContentsMargins(0, 0, 0, 0);
}

void HostOynasi::joylash(QWidget* korinish, std::function<void()> birinchiKadr) {
    _korinish = korinish;
    korinish->setParent(this);
    layout()->addWidget(korinish);
    // Laid out before the window appears, so its first frame is the finished one.
    ensurePolished();
    layout()->activate();
    korinish->resize(size());
    if (birinchiKadr) birinchiKadrdan(*this, std::move(birinchiKadr));
    show();
}

std::unique_ptr<QWidget> HostOynasi::korinishniOl() {
    QWidget* korinish = _korinish.data();
    _korinish.clear();
    return std::unique_ptr<QWidget>(korinish);
}

}  // namespace zumrak::host
