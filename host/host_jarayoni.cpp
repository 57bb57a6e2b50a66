#include "host/host_jarayoni.h"

#include "app/core/vazifa.h"
#include "app/ilova.h"
#include "host/host_oynasi.h"
#include "host/platforma_boshi.h"
#include "kanal/messenger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace zumrak::host {

HostJarayoni::HostJarayoni(PlatformaBoshi* platforma)
    : _messenger(std::make_shared<kanal::Messenger>([](std::function<void()> ish) {
          QMetaObject::invokeMethod(qApp, std::move(ish), Qt::QueuedConnection);
      })),
      _oyna(std::make_unique<HostOynasi>()) {
    if (platforma) platforma->oynaYaratildi(*_oyna);
    _xizmatlar = xizmatlarniRoyxatla(_messenger->host(), *_oyna);
}

HostJarayoni::~HostJarayoni() { yop(); }

void HostJarayoni::ilovaniBoshla(IlovaSharoiti sharoit) {
    sharoit.messenger = _messenger;
    sharoit.korsat = [this, keyin = std::move(sharoit.korsat)](QWidget* w) {
        _oyna->joylash(w, [keyin, w = QPointer<QWidget>(w)] {
            if (keyin && w) keyin(w);
        });
    };
    sharoit.yopilmoqda = [y = _yopilmoqda] { return *y; };
    yolgaQoy(ilovaMain(std::move(sharoit)), "ilovaMain");
}

void HostJarayoni::yop() {
    if (*_yopilmoqda) return;
    *_yopilmoqda = true;
    ilovaniYop(_oyna->korinishniOl());
    // The services go before the window they work on, and both before the messenger.
    _xizmatlar.clear();
    navbatniBoshat();
    _oyna.reset();
    _messenger.reset();
    navbatniBoshat();
}

}  // namespace zumrak::host
