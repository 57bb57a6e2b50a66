#pragma once

#include "markaz/exam_xizmati.h"
#include "markaz/hisoblar.h"
#include "markaz/http_tinglovchi.h"
#include "markaz/ishchi.h"
#include "markaz/kirish_cheklovi.h"
#include "markaz/markaz_soati.h"
#include "markaz/oquvchi_holati.h"
#include "markaz/ovoz_xizmati.h"
#include "markaz/sozlamalar.h"
#include "markaz/yangilanishlar.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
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
// Everything runs on one thread except password digests and speech synthesis, which go to
// workers, so a slow sign-in or a long text never holds another station's answer.
class MarkazServer : public QObject {
public:
    MarkazServer(const MarkazSozlamalari& sozlamalar, Ombor& ombor, QObject* ota = nullptr);
    ~MarkazServer() override;

    // Listens on the configured address and port; returns the port. Throws TinglashXatosi.
    quint16 tingla();

private:
    // A reply now, or none when the route answers later through the given function.
    using Keyin = std::function<void(std::function<HttpJavob()>)>;

    void _sorov(const HttpSorov& sorov, const JavobYoli& yol);
    std::optional<HttpJavob> _yonalt(const HttpSorov& sorov, const QString& usul, const QStringList& qism,
                                     const Keyin& keyin);
    std::optional<HttpJavob> _kir(const HttpSorov& sorov, const Keyin& keyin);
    std::optional<HttpJavob> _ovozBer(const HttpSorov& sorov, const Keyin& keyin);
    Hisob _stansiya(const HttpSorov& sorov);

    MarkazSozlamalari _sozlamalar;
    Ombor& _ombor;
    MarkazSoati _soat;
    Hisoblar _hisoblar;
    Holatlar _holatlar;
    ExamXizmati _exam;
    OvozXizmati _ovoz;
    Yangilanishlar _yangilanishlar;
    KirishCheklovi _cheklov;
    HttpTinglovchi* _tinglovchi = nullptr;
    // Last: destroyed first, waiting for running jobs while everything they report to still lives.
    Ishchi _parolIshchi;
    Ishchi _ovozIshchi;
};

}  // namespace zumrak::markaz
