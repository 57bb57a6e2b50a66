#include "markaz/ovoz_xizmati.h"

#include "markaz/rad.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace zumrak::markaz {

namespace {

constexpr int engUzunMatn = 400;
constexpr int dasturKutishMs = 20000;

Rad sintezXatosi(const QString& nima) {
    return Rad(500, QStringLiteral("OVOZ_XATO"), QStringLiteral("Ovoz yaratilmadi: %1").arg(nima));
}

QByteArray sintez(const QString& matn, const QString& ovoz, const QString& espeakDasturi, const QString& lameDasturi);

}  // namespace

OvozXizmati::OvozXizmati(QString keshPapkasi)
    : _kesh(std::move(keshPapkasi)),
      _espeak(QStandardPaths::findExecutable(QStringLiteral("espeak-ng"))),
      _lame(QStandardPaths::findExecutable(QStringLiteral("lame"))) {}

QString OvozXizmati::matnNormal(const QString& matn) { return matn.simplified(); }

bool OvozXizmati::ozbekchaKorinadi(const QString& matn) { return matn.contains(QChar(0x02BB)); }

OvozXizmati::Ish OvozXizmati::tayyorla(const QString& matn, const QString& ovoz) const {
    const QString t = matnNormal(matn);
    if (t.isEmpty()) throw Rad(400, QStringLiteral("MATN_BOSH"), QStringLiteral("Matn bo'sh"));
    if (t.size() > engUzunMatn)
        throw Rad(400, QStringLiteral("MATN_UZUN"),
                  QStringLiteral("Matn juda uzun (ko'pi bilan %1 belgi)").arg(engUzunMatn));

    const QString nom = QString::fromLatin1(
        QCryptographicHash::hash((ovoz + u'\n' + t).toUtf8(), QCryptographicHash::Sha256).toHex());
    Ish ish{t, ovoz, QDir(_kesh).filePath(nom + QStringLiteral(".mp3")), {}, _espeak, _lame};
    QFile bor(ish.keshFayli);
    if (bor.size() > 0 && bor.open(QIODevice::ReadOnly)) ish.keshdan = bor.readAll();
    if (ish.keshdan.isEmpty() && !tayyormi())
        throw Rad(503, QStringLiteral("OVOZ_YOQ"), QStringLiteral("Serverda ovoz sintezi o'rnatilmagan"));
    return ish;
}

QByteArray OvozXizmati::sintezla(const Ish& ish) {
    const QByteArray mp3 = sintez(ish.matn, ish.ovoz, ish.espeak, ish.lame);
    const QString papka = QFileInfo(ish.keshFayli).absolutePath();
    if (!QDir().mkpath(papka)) return mp3;  // no cache folder: still answer, just not cached
    QSaveFile f(ish.keshFayli);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(mp3);
        f.commit();
    }
    return mp3;
}

namespace {

QByteArray sintez(const QString& matn, const QString& ovoz, const QString& espeakDasturi, const QString& lameDasturi) {
    QTemporaryDir vaqtincha;
    if (!vaqtincha.isValid()) throw sintezXatosi(QStringLiteral("vaqtinchalik papka yaratilmadi"));
    const QString wav = vaqtincha.filePath(QStringLiteral("ovoz.wav"));

    QProcess espeak;
    espeak.start(espeakDasturi, {QStringLiteral("-v"), ovoz, QStringLiteral("-b"), QStringLiteral("1"),
                           QStringLiteral("-w"), wav, QStringLiteral("--stdin")});
    if (!espeak.waitForStarted(dasturKutishMs)) throw sintezXatosi(QStringLiteral("espeak-ng ishga tushmadi"));
    espeak.write(matn.toUtf8());
    espeak.closeWriteChannel();
    if (!espeak.waitForFinished(dasturKutishMs) || espeak.exitStatus() != QProcess::NormalExit ||
        espeak.exitCode() != 0) {
        espeak.kill();
        espeak.waitForFinished(1000);
        throw sintezXatosi(QStringLiteral("espeak-ng: %1").arg(QString::fromUtf8(espeak.readAllStandardError()).trimmed()));
    }

    QProcess lame;
    lame.start(lameDasturi, {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("64"), wav, QStringLiteral("-")});
    if (!lame.waitForStarted(dasturKutishMs)) throw sintezXatosi(QStringLiteral("lame ishga tushmadi"));
    lame.closeWriteChannel();
    if (!lame.waitForFinished(dasturKutishMs) || lame.exitStatus() != QProcess::NormalExit || lame.exitCode() != 0) {
        lame.kill();
        lame.waitForFinished(1000);
        throw sintezXatosi(QStringLiteral("lame: %1").arg(QString::fromUtf8(lame.readAllStandardError()).trimmed()));
    }
    const QByteArray mp3 = lame.readAllStandardOutput();
    if (mp3.size() < 8) throw sintezXatosi(QStringLiteral("bo'sh MP3"));
    return mp3;
}

}  // namespace

}  // namespace zumrak::markaz
