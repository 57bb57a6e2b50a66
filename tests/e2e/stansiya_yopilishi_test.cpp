// The station as a user meets it: the real program with a station file, against the real demo
// centre, on a private X server, closed the way a window manager closes a window.
#include "markaz/markaz_jarayoni.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace zumrak {
namespace {

using sinov::MarkazJarayoni;

bool kut(const std::function<bool()>& shart, int ms) {
    QElapsedTimer t;
    t.start();
    while (!shart()) {
        if (t.elapsed() > ms) return false;
        QThread::msleep(50);
    }
    return true;
}

// A private X server (the system picks its display number) and one client connection to it.
class XServer {
public:
    XServer() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) return;
        _jarayon.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1280x800x24"),
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!_jarayon.waitForStarted(5000)) return;
        QByteArray raqam;
        kut([&] {
            _jarayon.waitForReadyRead(100);
            raqam += _jarayon.readAllStandardOutput();
            return raqam.contains('\n') || _jarayon.state() == QProcess::NotRunning;
        }, 10000);
        if (!raqam.contains('\n')) return;
        _nom = ":" + raqam.trimmed();
        _x = xcb_connect(_nom.constData(), nullptr);
        if (xcb_connection_has_error(_x)) {
            xcb_disconnect(_x);
            _x = nullptr;
        }
    }
    ~XServer() {
        if (_x) xcb_disconnect(_x);
        _jarayon.terminate();
        _jarayon.waitForFinished(5000);
    }

    bool bor() const { return _x != nullptr; }
    const QByteArray& nom() const { return _nom; }

    // The shown top-level window of process `pid` with this title, or 0.
    xcb_window_t oyna(qint64 pid, const QByteArray& sarlavha) {
        const xcb_window_t ildiz = xcb_setup_roots_iterator(xcb_get_setup(_x)).data->root;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> daraxt(
            xcb_query_tree_reply(_x, xcb_query_tree(_x, ildiz), nullptr), &std::free);
        if (!daraxt) return 0;
        const xcb_window_t* bolalar = xcb_query_tree_children(daraxt.get());
        for (int i = 0; i < xcb_query_tree_children_length(daraxt.get()); ++i) {
            const xcb_window_t w = bolalar[i];
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
                xcb_get_window_attributes_reply(_x, xcb_get_window_attributes(_x, w), nullptr),
                &std::free);
            if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            if (xususiyat(w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL) !=
                QByteArray(reinterpret_cast<const char*>(&pid), 4))
                continue;
            if (xususiyat(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) == sarlavha) return w;
        }
        return 0;
    }

    // WM_DELETE_WINDOW, the request a window manager sends when the user closes a window.
    void yopishniSora(xcb_window_t w) {
        xcb_client_message_event_t e;
        std::memset(&e, 0, sizeof e);
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = w;
        e.type = atom("WM_PROTOCOLS");
        e.data.data32[0] = atom("WM_DELETE_WINDOW");
        e.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(_x, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        xcb_flush(_x);
    }

private:
    xcb_atom_t atom(const char* nom) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
            xcb_intern_atom_reply(
                _x, xcb_intern_atom(_x, 0, static_cast<uint16_t>(std::strlen(nom)), nom), nullptr),
            &std::free);
        return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    QByteArray xususiyat(xcb_window_t w, xcb_atom_t nom, xcb_atom_t turi) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
            xcb_get_property_reply(_x, xcb_get_property(_x, 0, w, nom, turi, 0, 256), nullptr),
            &std::free);
        if (!r) return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                          xcb_get_property_value_length(r.get()));
    }

    QProcess _jarayon;
    QByteArray _nom;
    xcb_connection_t* _x = nullptr;
};

class StansiyaYopilishi : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.bor()) GTEST_SKIP() << "no X server can be started here (Xvfb)";
        MarkazJarayoni::Sozlama s;
        s.jurnal = papka.filePath(QStringLiteral("markaz.log"));
        markaz = std::make_unique<MarkazJarayoni>(s);
        ASSERT_TRUE(markaz->ishlayapti()) << markaz->xato().toStdString();

        const QString stansiyaPapkasi = papka.filePath(QStringLiteral("data/uz.zumrak/zumrak_exam"));
        ASSERT_TRUE(QDir().mkpath(stansiyaPapkasi));
        QFile f(stansiyaPapkasi + QStringLiteral("/stansiya.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"api", markaz->api()},
                                          {"nom", "1-xona"},
                                          {"telefon", "+998900000001"},
                                          {"parol", "stansiya1-demo"}})
                    .toJson());
        f.close();
        ASSERT_TRUE(QDir().mkpath(papka.filePath(QStringLiteral("run"))));
        QFile::setPermissions(papka.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override {
        if (markaz) ::kill(static_cast<pid_t>(markaz->pid()), SIGCONT);
        if (stansiya.state() != QProcess::NotRunning) {
            stansiya.kill();
            stansiya.waitForFinished(5000);
        }
    }

    void stansiyaniBoshla() {
        auto muhit = QProcessEnvironment::systemEnvironment();
        muhit.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(x.nom()));
        muhit.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        muhit.insert(QStringLiteral("XDG_DATA_HOME"), papka.filePath(QStringLiteral("data")));
        muhit.insert(QStringLiteral("XDG_RUNTIME_DIR"), papka.filePath(QStringLiteral("run")));
        // No session bus, said outright: with none named, libdbus forks from its own thread to
        // start one, and under AddressSanitizer that child can hang before it runs anything,
        // with the station waiting on it for good.
        muhit.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=") + papka.filePath(QStringLiteral("shina-yoq")));
        stansiya.setProcessEnvironment(muhit);
        stansiya.setStandardOutputFile(QProcess::nullDevice());
        stansiya.start(QStringLiteral(ZUMRAK_EXAM_DASTURI), QStringList{});
        ASSERT_TRUE(stansiya.waitForStarted(5000));
    }
    xcb_window_t oynaniKut(int ms) {
        xcb_window_t w = 0;
        kut([&] { return (w = x.oyna(stansiya.processId(), "Zumrak Exam")) != 0; }, ms);
        return w;
    }
    QByteArray markazJurnali() const {
        QFile f(papka.filePath(QStringLiteral("markaz.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool kirdi() const { return markazJurnali().contains("POST /api/auth/login 200"); }

    // Closes the window as a window manager would and waits for the program to end.
    void yopVaKut() {
        const xcb_window_t w = oynaniKut(0);
        ASSERT_NE(w, 0u);
        x.yopishniSora(w);
        ASSERT_TRUE(stansiya.waitForFinished(30000)) << "the station did not end after the close";
        xato = stansiya.readAllStandardError();
    }

    XServer x;
    QTemporaryDir papka;
    std::unique_ptr<MarkazJarayoni> markaz;
    QProcess stansiya;
    QByteArray xato;
};

// Hazard: objects outliving the application at exit (a timer cancelled through a time source
// already gone) ended every close with "pure virtual method called" and status 134.
TEST_F(StansiyaYopilishi, KirganStansiyaYopilgandaNolBilanTugaydi) {
    stansiyaniBoshla();
    ASSERT_TRUE(kut([&] { return kirdi(); }, 30000)) << markazJurnali().toStdString();
    ASSERT_NE(oynaniKut(30000), 0u) << "the window never showed";
    yopVaKut();
    EXPECT_EQ(stansiya.exitStatus(), QProcess::NormalExit) << xato.toStdString();
    EXPECT_EQ(stansiya.exitCode(), 0) << xato.toStdString();
}

// The centre stops answering (the process is frozen, its socket still takes connections): the
// window shows after the 6 s bound while the sign-in waits, and is closed then.
TEST_F(StansiyaYopilishi, KirishKutilayotgandaYopilsaHamNolBilanTugaydi) {
    ASSERT_EQ(::kill(static_cast<pid_t>(markaz->pid()), SIGSTOP), 0);
    stansiyaniBoshla();
    ASSERT_NE(oynaniKut(30000), 0u) << "the window never showed";
    EXPECT_FALSE(kirdi()) << "the sign-in must still be waiting";
    yopVaKut();
    EXPECT_EQ(stansiya.exitStatus(), QProcess::NormalExit) << xato.toStdString();
    EXPECT_EQ(stansiya.exitCode(), 0) << xato.toStdString();
}

}  // namespace
}  // namespace zumrak
