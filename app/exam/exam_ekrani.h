#pragma once

#include "app/exam/exam_yakuni.h"
#include "app/royxat/oquvchi.h"
#include "app/royxat/royxat_sahifasi.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace zumrak {

// The student's exam screen. For now a plain page with the student's name and a button that
// closes it.
class ExamEkrani : public QWidget {
    Q_OBJECT
public:
    ExamEkrani(Oquvchi oquvchi, Qoidalar qoidalar, std::function<void(ExamYakuni)> yopilganda,
               std::function<void(QString)> radEtilganda, QWidget* ota = nullptr);

private:
    std::function<void(ExamYakuni)> _yopilganda;
    std::function<void(QString)> _radEtilganda;
};

}  // namespace zumrak
