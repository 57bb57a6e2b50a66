#include "host/tekshiruv.h"

#include "app/theme/shriftlar.h"
#include "host/host_oynasi.h"
#include "kanal/qiymat.h"
#include "kanal/usul_kanali.h"

#include <QDateTime>
#include <QFile>
#include <QRawFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <memory>

namespace zumrak::host {

namespace {

QJsonValue jsonga(const kanal::Qiymat& q) {
    using kanal::QiymatTuri;
    switch (q.turi()) {
    case QiymatTuri::bosh: return QJsonValue::Null;
    case QiymatTuri::mantiqiy: return q.mantiqiy();
    case QiymatTuri::butun32:
    case QiymatTuri::butun64: return static_cast<qint64>(q.butun());
    case QiymatTuri::haqiqiy: return q.haqiqiy();
    case QiymatTuri::matn: return QString::fromStdString(q.matn());
    case QiymatTuri::baytlar:
        return QStringLiteral("<%1 bayt>").arg(static_cast<qulonglong>(q.baytlar().size()));
    case QiymatTuri::royxat: {
        QJsonArray a;
        for (const kanal::Qiymat& e : q.royxat()) a.append(jsonga(e));
        return a;
    }
    case QiymatTuri::lugat: {
        QJsonObject o;
        for (const auto& [k, v] : q.lugat()) o.insert(QString::fromStdString(k), jsonga(v));
        return o;
    }
    }
    return QJsonValue::Null;
}

class Hisobot {
public:
    explicit Hisobot(const QString& yol) : _f(yol) {
        // Plain \n on every system, so scripts read it alike.
        _f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    void yoz(const QString& qator) {
        if (!_f.isOpen()) return;
        _f.write(qator.toUtf8() + '\n');
        _f.flush();
    }

private:
    QFile _f;
};

}  // namespace

QString qiymatMatni(const kanal::Qiymat& q) {
    const QJsonValue v = jsonga(q);
    if (v.isObject()) return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray()) return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    // A lone value: wrapped and unwrapped so it prints as JSON would.
    const QByteArray b = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(b.mid(1, b.size() - 2));
}

void tekshiruvniBoshla(const QString& fayl, kanal::Uch& ilovaUchi, HostOynasi& oyna,
                       qint64 boshlanganMs, qint64 kirishMs) {
    auto hisobot = std::make_shared<Hisobot>(fayl);
    // One line: the sign-in's share of the time comes with it, never on its own.
    hisobot->yoz(QStringLiteral("kadr %1 kirish %2")
                     .arg(QDateTime::currentMSecsSinceEpoch() - boshlanganMs)
                     .arg(kirishMs));
    const qreal dpr = oyna.devicePixelRatioF();
    const QPoint p = oyna.frameGeometry().topLeft();
    const QRect g = oyna.geometry();
    hisobot->yoz(QStringLiteral("oyna %1 %2 %3 %4 %5")
                     .arg(qRound(p.x() * dpr)).arg(qRound(p.y() * dpr))
                     .arg(qRound(g.width() * dpr)).arg(qRound(g.height() * dpr)).arg(dpr));

    // What the text is really drawn in, weight by weight: the face the system gave for the family.
    QString shrift = QStringLiteral("shrift");
    for (const QFont::Weight v : shriftVaznlari) {
        QFont f(shriftOilasi());
        f.setWeight(v);
        // The face's own names, read from the font data the system chose (not what was asked).
        const QRawFont r = QRawFont::fromFont(f);
        shrift += QStringLiteral(" %1=%2/%3").arg(static_cast<int>(v)).arg(r.familyName(), r.styleName());
    }
    hisobot->yoz(shrift);

    static constexpr std::array<const char*, 3> kanallar = {
        "uz.zumrak/exam/ovoz", "uz.zumrak/exam/nutq", "uz.zumrak/exam/qulf"};
    auto qolgan = std::make_shared<int>(static_cast<int>(kanallar.size()));
    for (const char* nom : kanallar) {
        auto kanal = std::make_shared<kanal::UsulKanali>(ilovaUchi, nom);
        kanal->chaqir("holat", {}, [hisobot, qolgan, kanal, nom](kanal::Konvert k) {
            QString qator = QString::fromUtf8(nom) + u' ';
            switch (k.turi) {
            case kanal::KonvertTuri::natija: qator += QStringLiteral("natija ") + qiymatMatni(k.natija); break;
            case kanal::KonvertTuri::xato:
                qator += QStringLiteral("xato ") + QString::fromStdString(k.kod) + u' ' +
                         QString::fromStdString(k.xabar.value_or(""));
                break;
            default: qator += QStringLiteral("yoq ") + QString::fromStdString(k.xabar.value_or("")); break;
            }
            hisobot->yoz(qator);
            if (--*qolgan == 0) hisobot->yoz(QStringLiteral("tayyor"));
        });
    }
}

}  // namespace zumrak::host
