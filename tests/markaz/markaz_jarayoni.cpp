/*
 * Starts the server binary as a child process for one test, reads its standard output until the
 * listening line reveals the port, then sends JSON requests to it over loopback, waiting on a
 * local event loop for each reply. The constructor either learns a port, which is what ishlayapti
 * checks, or keeps the output gathered so far in _xato. toxtat stops the process, first politely
 * and then by force, and the destructor calls it. markazniYurgiz instead runs the binary to its
 * end and reports the exit code and standard error, for tests of startup failures.
 */
#include "markaz_jarayoni.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace zumrak::sinov {

namespace {

// Far below what a real centre uses; the server's own default is tested where it matters.
const QStringList tezParol{QStringLiteral("--parol-takrori"), QStringLiteral("1000")};

}  // namespace

// Builds a Sozlama that keeps every default and sets only the extra arguments, then delegates to
// the main constructor.
MarkazJarayoni::MarkazJarayoni(const QStringList& qoshimcha) : MarkazJarayoni([&] {
    Sozlama s;
    s.qoshimcha = qoshimcha;
    return s;
}()) {}

// _baza may read _papka here because _papka is declared before _baza, so it is already
// constructed.
MarkazJarayoni::MarkazJarayoni(const Sozlama& s)
    : _baza(s.baza.isEmpty() ? _papka.filePath(QStringLiteral("markaz.db")) : s.baza) {
    // Port 0 lets the system choose a free port; the real one is read back from the server's
    // output below.
    QStringList args{QStringLiteral("--db"), _baza, QStringLiteral("--sinov"), QStringLiteral("--port"),
                     QStringLiteral("0")};
    // Only a fresh database is seeded; a database passed in is used as it stands.
    if (s.baza.isEmpty()) args << QStringLiteral("--seed");
    if (s.tezParol) args << tezParol;
    _jarayon.setProgram(QStringLiteral(ZUMRAK_MARKAZ_DASTURI));
    // Caller's extra arguments are appended after the defaults built above.
    _jarayon.setArguments(args + s.qoshimcha);
    _jarayon.setProcessEnvironment(s.muhit);
    // The server's request log goes to the test's own output: shown when a test fails, and never
    // left to fill a pipe nobody reads; or to a file the test reads.
    if (s.jurnal.isEmpty())
        _jarayon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    else
        _jarayon.setStandardErrorFile(s.jurnal);
    // Not waited on: if the start fails the state is NotRunning, so the loop below ends at once
    // and _xato is filled.
    _jarayon.start();
    QByteArray chiqish;
    QElapsedTimer t;
    t.start();
    static const QRegularExpression manzil(QStringLiteral("://[^ ]+:(\\d+)/api tinglamoqda"));
    // Runs for at most 30 s or until the process exits; each pass waits up to 200 ms and matches
    // against all output so far, so a line split across reads still matches.
    while (t.elapsed() < 30000 && _jarayon.state() != QProcess::NotRunning) {
        _jarayon.waitForReadyRead(200);
        chiqish += _jarayon.readAllStandardOutput();
        const QRegularExpressionMatch m = manzil.match(QString::fromUtf8(chiqish));
        if (m.hasMatch()) {
            // The only place _port becomes nonzero.
            _port = quint16(m.captured(1).toUInt());
            return;
        }
    }
    // Reached on timeout or on exit; _port stays 0 and the output is kept for the failure message.
    _xato = QString::fromUtf8(chiqish) + QStringLiteral("(server ishga tushmadi; xabari yuqorida)");
}

MarkazJarayoni::~MarkazJarayoni() { toxtat(); }

// A second call, as from the destructor after an explicit stop, returns here at once.
void MarkazJarayoni::toxtat() {
    if (_jarayon.state() == QProcess::NotRunning) return;
    _jarayon.terminate();
    // A process that ignores terminate for 5 s is killed.
    if (!_jarayon.waitForFinished(5000)) {
        _jarayon.kill();
        _jarayon.waitForFinished(2000);
    }
}

MarkazJarayoni::Javob MarkazJarayoni::sorov(const QByteArray& usul, const QString& yol,
                                            const std::optional<QJsonObject>& tana, const QString& token) {
    // yol is appended to the /api base, so it must begin with "/".
    QNetworkRequest r{QUrl(api() + yol)};
    r.setRawHeader("accept", "application/json");
    if (!token.isEmpty()) r.setRawHeader("authorization", "Bearer " + token.toUtf8());
    QByteArray baytlar;
    if (tana) {
        baytlar = QJsonDocument(*tana).toJson(QJsonDocument::Compact);
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
    }
    // sendCustomRequest carries any method; the body is empty when tana is absent.
    QNetworkReply* javob = _tarmoq.sendCustomRequest(r, usul, baytlar);
    QEventLoop halqa;
    QObject::connect(javob, &QNetworkReply::finished, &halqa, &QEventLoop::quit);
    // The loop ends on the reply finishing or after 20 s, whichever comes first.
    QTimer::singleShot(20000, &halqa, &QEventLoop::quit);
    halqa.exec();
    Javob j;
    // A timed-out reply is aborted and j keeps its defaults: holat 0 and empty body and headers.
    if (javob->isFinished()) {
        j.holat = javob->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        j.turi = javob->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        j.tana = javob->readAll();
        j.sarlavhalar = javob->rawHeaderPairs();
        QJsonParseError x;
        const QJsonDocument d = QJsonDocument::fromJson(j.tana, &x);
        // A body that fails to parse, an empty one included, gives Undefined, which obj() turns
        // into an empty object.
        if (x.error == QJsonParseError::NoError) j.json = d.isObject() ? QJsonValue(d.object()) : QJsonValue(d.array());
        else j.json = QJsonValue(QJsonValue::Undefined);
    } else {
        javob->abort();
    }
    // Deletion waits for the event loop, so the reply is not freed while Qt may still use it.
    javob->deleteLater();
    return j;
}

QString MarkazJarayoni::kir(const QString& telefon, const QString& parol) {
    const Javob j = sorov("POST", QStringLiteral("/auth/login"),
                          QJsonObject{{QStringLiteral("phone"), telefon},
                                      {QStringLiteral("password"), parol},
                                      {QStringLiteral("deviceLabel"), QStringLiteral("Windows exam stansiyasi")}});
    // A refusal or timeout has no accessToken, so the result is an empty string.
    return j.obj().value(QStringLiteral("accessToken")).toString();
}

void MarkazJarayoni::soatniSur(qint64 ms) {
    // Moves the server's test clock forward by ms; the reply is not checked.
    sorov("POST", QStringLiteral("/_sinov/soat"), QJsonObject{{QStringLiteral("oldingaMs"), double(ms)}});
}

// Standard output is never read; only standard error is returned.
Yakun markazniYurgiz(const QStringList& args, int kutishMs) {
    QProcess p;
    p.start(QStringLiteral(ZUMRAK_MARKAZ_DASTURI), args);
    Yakun y;
    // On timeout kod stays -1 and xatoMatni holds a fixed marker instead of the server's output.
    if (!p.waitForFinished(kutishMs)) {
        p.kill();
        p.waitForFinished(2000);
        y.xatoMatni = QStringLiteral("(tugamadi)");
        return y;
    }
    y.kod = p.exitCode();
    y.xatoMatni = QString::fromUtf8(p.readAllStandardError());
    return y;
}

}  // namespace zumrak::sinov
