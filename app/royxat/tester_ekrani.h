#pragma once

#include <QWidget>

namespace zumrak {

// The operator's screen: the waiting list, and the exam in its place while one runs.
class TesterEkrani : public QWidget {
    Q_OBJECT
public:
    explicit TesterEkrani(QWidget* ota = nullptr);
};

}  // namespace zumrak
