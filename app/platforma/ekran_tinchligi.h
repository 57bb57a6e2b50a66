#pragma once

#include <QObject>

namespace zumrak {

// Whether the operator's screen is at rest: the list showing with no dialog open. Startup feeds
// it from the list controller once the screen exists; until then it is not at rest. The
// automatic install waits for it, so a restart never cuts off a result, a confirmation or the
// settings.
class EkranTinchligi : public QObject {
    Q_OBJECT
public:
    bool tinchmi() const { return _tinch; }
    void ozgart(bool tinch) {
        if (tinch == _tinch) return;
        _tinch = tinch;
        emit ozgardi();
    }

signals:
    void ozgardi();

private:
    bool _tinch = false;
};

}  // namespace zumrak
