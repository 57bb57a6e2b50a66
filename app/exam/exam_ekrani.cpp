#include "app/exam/exam_ekrani.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zumrak {

ExamEkrani::ExamEkrani(Oquvchi oquvchi, Qoidalar, std::function<void(ExamYakuni)> yopilganda,
                       std::function<void(QString)> radEtilganda, QWidget* ota)
    : QWidget(ota), _yopilganda(std::move(yopilganda)), _radEtilganda(std::move(radEtilganda)) {
    setObjectName(QStringLiteral("exam-ekrani"));
    auto* joy = new QVBoxLayout(this);
    joy->addStretch();
    auto* ism = new QLabel(oquvchi.fullName, this);
    ism->setObjectName(QStringLiteral("exam-ism"));
    ism->setAlignment(Qt::AlignCenter);
    joy->addWidget(ism);
    auto* yop = new QPushButton(QStringLiteral("Yopish"), this);
    yop->setObjectName(QStringLiteral("exam-yopish"));
    yop->setAccessibleName(QStringLiteral("Yopish"));
    joy->addWidget(yop, 0, Qt::AlignHCenter);
    joy->addStretch();
    // A default outcome: no result, so the list simply comes back.
    connect(yop, &QPushButton::clicked, this, [this] {
        if (_yopilganda) _yopilganda(ExamYakuni{});
    });
    yop->setFocus();
}

}  // namespace zumrak
