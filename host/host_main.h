#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zumrak::host {

// What the command line asks of the host before any window exists.
struct BuyruqQatori {
    bool yordam = false;
    bool versiya = false;
    QString tekshiruv;  // --tekshiruv FILE: the self-check report's file (empty: none)
    bool tayyorlik = false;  // --tayyorlik: the technician's check, printed, then exit
    QStringList ilovaga;  // everything else, for the application's entry routine
};

BuyruqQatori buyruqQatoriniOqi(const QStringList& argumentlar);  // without the program path
QString yordamMatni();
// The program's organisation, name and version, which decide where its files live.
void nomlarniBer();

int hostMain(int argc, char** argv);

}  // namespace zumrak::host
