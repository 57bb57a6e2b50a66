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
    QStringList ilovaga;  // everything else, for the application's entry routine
};

BuyruqQatori buyruqQatoriniOqi(const QStringList& argumentlar);  // without the program path
QString yordamMatni();

int hostMain(int argc, char** argv);

}  // namespace zumrak::host
