#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zumrak::markaz {

// A command line the server cannot run with; the text is shown to the user with the usage.
class ArgumentXatosi : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MarkazSozlamalari {
    QHostAddress manzil = QHostAddress(QHostAddress::LocalHost);
    int port = 3000;
    QString baza;
    bool urug = false;
    QString tlsSertifikat;
    QString tlsKalit;
    QString yangilanishlar;
    QString ovozKeshi;            // empty: the database's path followed by "-ovoz"
    int accessSoniya = 900;       // access token lifetime, sent as "expiresIn"
    int refreshSoniya = 30 * 86400;
    int uzilishSoniya = 30;       // an attempt without contact this long becomes interrupted
    std::optional<int> maxMistakes;  // the rules' allowance of wrong answers, stored when given
    int parolTakrori = 600'000;   // PBKDF2 iterations of new password digests
    int sorovMs = 10'000;         // time for a whole request to arrive
    int boshMs = 30'000;          // a kept-alive connection's wait for its next request
    bool sinov = false;           // test mode (loopback only): the movable clock and the answer peek
    bool yordam = false;

    bool tls() const { return !tlsSertifikat.isEmpty(); }
};

// Reads the arguments (without the program name). Throws ArgumentXatosi.
MarkazSozlamalari sozlamalarniOqi(const QStringList& args);

QString foydalanishMatni();

}  // namespace zumrak::markaz
