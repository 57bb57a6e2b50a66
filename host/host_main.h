#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zumrak::host {

class PlatformaBoshi;

// What the command line asks of the host before any window exists.
struct BuyruqQatori {
    bool yordam = false;
    bool versiya = false;
    QString tekshiruv;  // --tekshiruv FILE: the self-check report's file (empty: none)
    bool tayyorlik = false;  // --tayyorlik: the technician's check, printed, then exit
    // --stansiya-yoz [--ustiga]: the installer's step that writes the station file from the
    // environment (ZUMRAK_STANSIYA_API, _NOM, _TELEFON, _PAROL), so the password never stands on
    // a command line; --ustiga replaces an existing file.
    bool stansiyaYoz = false;
    bool ustiga = false;
    QStringList ilovaga;  // everything else, for the application's entry routine
};

BuyruqQatori buyruqQatoriniOqi(const QStringList& argumentlar);  // without the program path
QString yordamMatni();
// Exit codes of --stansiya-yoz: 0 written, 3 an existing file kept, 2 bad values, 1 not written.
int stansiyaYozBuyrugi(const PlatformaBoshi& platforma, bool ustiga);
// The program's organisation, name and version, which decide where its files live.
void nomlarniBer();

int hostMain(int argc, char** argv);

}  // namespace zumrak::host
