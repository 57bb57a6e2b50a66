#include "host/host_oynasi.h"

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

void HostOynasi::joylash(QWidget* korinish) {
    _korinish = korinish;
    korinish->setParent(this);
    layout()->addWidget(korinish);
    // Lay out and draw one frame off screen before the window appears.
    ensurePolished();
    layout()->activate();
    korinish->resize(size());
    static_cast<void>(korinish->grab());
    show();
}

std::unique_ptr<QWidget> HostOynasi::korinishniOl() {
    QWidget* korinish = _korinish.data();
    _korinish.clear();
    return std::unique_ptr<QWidget>(korinish);
}

}  // namespace zumrak::host
