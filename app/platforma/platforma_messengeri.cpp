#include "app/platforma/platforma_messengeri.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace zumrak {

kanal::Ijrochi qtIjrochisi() {
    return [](std::function<void()> ish) {
        // Without an application there is no loop to run on: the work is dropped, and the
        // messenger then answers nothing, as it does once it is gone.
        if (QCoreApplication* ilova = QCoreApplication::instance())
            QMetaObject::invokeMethod(ilova, std::move(ish), Qt::QueuedConnection);
    };
}

}  // namespace zumrak
