#include "app/royxat/tester_ekrani.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zumrak {

TesterEkrani::TesterEkrani(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("tester-ekrani"));
    auto* joy = new QVBoxLayout(this);
    auto* sarlavha = new QLabel(QStringLiteral("Kim examga kiradi?"), this);
    QFont f = sarlavha->font();
    f.setPixelSize(32);
    f.setWeight(QFont::DemiBold);
    sarlavha->setFont(f);
    sarlavha->setAlignment(Qt::AlignCenter);
    joy->addWidget(sarlavha);
}

}  // namespace zumrak
