#pragma once

#include "markaz/exam_xizmati.h"
#include "markaz/hisoblar.h"
#include "markaz/markaz_soati.h"
#include "markaz/oquvchi_holati.h"
#include "markaz/ovoz_xizmati.h"
#include "markaz/sozlamalar.h"
#include "markaz/yangilanishlar.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zumrak::markaz {

class Ombor;

// The server could not start listening (busy port, bad certificate, no TLS support).
class TinglashXatosi : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Routes every request under "/api" to the services, turns refusals into JSON replies and logs
// one line per request: time, method, path (no query, no body, no headers), status, duration.
class MarkazServer : public QAbstractHttpServer {
public:
    MarkazServer(const MarkazSozlamalari& sozlamalar, Ombor& ombor, QObject* ota = nullptr);

    // Listens on the configured address and port; returns the port. Throws TinglashXatosi.
    quint16 tingla();

protected:
    bool handleRequest(const QHttpServerRequest& sorov, QTcpSocket* soket) override;
    void missingHandler(const QHttpServerRequest& sorov, QTcpSocket* soket) override;

private:
    struct Javob {
        int holat = 200;
        QByteArray turi;
        QByteArray tana;
        QString fayl;  // streamed from disk instead of `tana`
    };

    Javob _yonalt(const QHttpServerRequest& sorov, const QString& usul, const QStringList& qism);
    Hisob _stansiya(const QHttpServerRequest& sorov);

    MarkazSozlamalari _sozlamalar;
    Ombor& _ombor;
    MarkazSoati _soat;
    Hisoblar _hisoblar;
    Holatlar _holatlar;
    ExamXizmati _exam;
    OvozXizmati _ovoz;
    Yangilanishlar _yangilanishlar;
};

}  // namespace zumrak::markaz
