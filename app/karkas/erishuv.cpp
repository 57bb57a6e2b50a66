#include "app/karkas/erishuv.h"

#include "app/karkas/bos.h"
#include "app/karkas/rasm.h"
#include "app/karkas/yozuv.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace zumrak {
namespace {

class BosErishuvi : public QAccessibleWidget {
public:
    explicit BosErishuvi(Bos* b) : QAccessibleWidget(b, QAccessible::Button) {}

    Bos* bos() const { return static_cast<Bos*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && !bos()->yorliq().isEmpty())
            return bos()->yorliq();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.disabled = !bos()->amalBormi() || !bos()->isEnabled();
        return s;
    }
    // A label speaks for the whole area: the child's own texts are not announced.
    int childCount() const override {
        return bos()->yorliq().isEmpty() ? QAccessibleWidget::childCount() : 0;
    }
    QAccessibleInterface* child(int i) const override {
        return bos()->yorliq().isEmpty() ? QAccessibleWidget::child(i) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return bos()->yorliq().isEmpty() ? QAccessibleWidget::indexOfChild(c) : -1;
    }
    QStringList actionNames() const override {
        return bos()->amalBormi() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& nom) override {
        if (nom == pressAction() && bos()->amalBormi())
            bos()->bos();
    }
};

class YozuvErishuvi : public QAccessibleWidget {
public:
    explicit YozuvErishuvi(Yozuv* y) : QAccessibleWidget(y, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<Yozuv*>(widget())->matn();
        return QAccessibleWidget::text(t);
    }
};

class RasmErishuvi : public QAccessibleWidget {
public:
    explicit RasmErishuvi(QWidget* r) : QAccessibleWidget(r, QAccessible::Graphic) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface* fabrika(const QString&, QObject* obyekt) {
    if (auto* b = qobject_cast<Bos*>(obyekt))
        return new BosErishuvi(b);
    if (auto* y = qobject_cast<Yozuv*>(obyekt))
        return new YozuvErishuvi(y);
    if (auto* r = qobject_cast<Rasm*>(obyekt))
        return new RasmErishuvi(r);
    return nullptr;
}

}  // namespace

void erishuvniOrnat() {
    static const bool ornatildi = [] {
        QAccessible::installFactory(fabrika);
        return true;
    }();
    (void)ornatildi;
}

}  // namespace zumrak
