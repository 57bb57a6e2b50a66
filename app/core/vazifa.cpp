#include "app/core/vazifa.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <stdexcept>

namespace zumrak {

void navbatga(std::function<void()> ish) {
    QObject* egasi = QCoreApplication::instance();
    if (!egasi) throw std::logic_error("navbatga: hodisalar sikli yo'q");
    QMetaObject::invokeMethod(egasi, std::move(ish), Qt::QueuedConnection);
}

void navbatniBoshat(int chegara) {
    for (int i = 0; i < chegara; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* d = QAbstractEventDispatcher::instance();
        if (!d || !d->processEvents(QEventLoop::AllEvents)) break;
    }
}

namespace {
QCoro::Task<> tutibOl(QCoro::Task<> vazifa, const char* nom) {
    try {
        co_await std::move(vazifa);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zumrak: %s tutilmagan xato bilan tugadi: %s\n", nom, e.what());
    } catch (...) {
        std::fprintf(stderr, "zumrak: %s noma'lum xato bilan tugadi\n", nom);
    }
}
}  // namespace

void yolgaQoy(QCoro::Task<> vazifa, const char* nom) {
    // The wrapper's frame lives until it finishes even though its Task is dropped here.
    static_cast<void>(tutibOl(std::move(vazifa), nom));
}

}  // namespace zumrak
