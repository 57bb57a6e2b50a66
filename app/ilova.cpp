#include "app/ilova.h"

#include "app/core/reyestr.h"
#include "app/royxat/tester_ekrani.h"
#include "app/theme/shriftlar.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>
#include <QStackedLayout>

namespace zumrak {

ExamIlova::ExamIlova(std::shared_ptr<Reyestr> reyestr, QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("exam-ilova"));
    setWindowTitle(QStringLiteral("Zumrak Exam"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // One family for the whole application, from the files built into the program; a file that
    // fails to load has been reported and leaves its weight to a system font.
    shriftlarniYukla();
    QFont shrift(shriftOilasi());
    shrift.setUnderline(false);
    shrift.setStrikeOut(false);
    QApplication::setFont(shrift);

    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgba(sahifaRangi));
    p.setColor(QPalette::WindowText, QColor::fromRgba(matnRangi));
    p.setColor(QPalette::Text, QColor::fromRgba(matnRangi));
    p.setColor(QPalette::ButtonText, QColor::fromRgba(matnRangi));
    setPalette(p);
    setAutoFillBackground(true);

    auto* sahifalar = new QStackedLayout(this);
    sahifalar->setContentsMargins(0, 0, 0, 0);
    sahifalar->addWidget(new TesterEkrani(std::move(reyestr), this));
}

}  // namespace zumrak
