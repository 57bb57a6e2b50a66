// A bare Qt Widgets window of the station's size, shown the way zumrak_exam shows its own (laid
// out, then shown), that reports its first frame, once drawn, in the same words and at the same
// moment as `zumrak_exam --tekshiruv FILE`: the yardstick for the station's startup time and
// memory.
#include "host/birinchi_kadr.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QWidget>

int main(int argc, char** argv) {
    const qint64 boshlandi = QDateTime::currentMSecsSinceEpoch();
    QApplication ilova(argc, argv);
    QString hisobot;
    const QStringList argumentlar = QApplication::arguments();
    const qsizetype i = argumentlar.indexOf(QStringLiteral("--tekshiruv"));
    if (i >= 0 && i + 1 < argumentlar.size()) hisobot = argumentlar[i + 1];

    QWidget oyna;
    oyna.setWindowTitle(QStringLiteral("Zumrak Exam"));
    oyna.resize(1280, 720);
    oyna.move(10, 10);
    oyna.ensurePolished();
    if (!hisobot.isEmpty()) {
        zumrak::host::birinchiKadrdan(oyna, [hisobot, boshlandi] {
            QFile f(hisobot);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(QStringLiteral("kadr %1\n")
                            .arg(QDateTime::currentMSecsSinceEpoch() - boshlandi)
                            .toUtf8());
        });
    }
    oyna.show();
    return ilova.exec();
}
