#include "app/platforma/nutq_jurnali.h"

#include "app/core/vaqt_manbai.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace zumrak {

NutqJurnali::NutqJurnali(QString yol, qint64 chegara) : _h(std::make_shared<Holat>()) {
    _h->yol = std::move(yol);
    _h->chegara = chegara;
}

QString NutqJurnali::tozala(const std::optional<QString>& matn) {
    static const QRegularExpression bosliq(QStringLiteral("[\\t\\r\\n]+"));
    if (!matn) return {};
    QString s = *matn;
    s.replace(bosliq, QStringLiteral(" "));
    return s.trimmed();
}

void NutqJurnali::yoz(const QString& hodisa, const std::optional<QString>& matn,
                      const std::optional<QString>& tashxis) {
    const QString qator = VaqtManbai::joriy().hozir().toUTC().toString(Qt::ISODateWithMs) +
                          u'\t' + tozala(hodisa) + u'\t' + tozala(matn) + u'\t' +
                          tozala(tashxis) + u'\n';
    _h->navbat.push_back(qator.toUtf8());
    if (_h->rejada) return;
    _h->rejada = true;
    navbatga([h = _h] { _yurgiz(h); });
}

void NutqJurnali::_yurgiz(const std::shared_ptr<Holat>& h) {
    while (!h->navbat.empty()) {
        const QByteArray qator = std::move(h->navbat.front());
        h->navbat.pop_front();
        if (!_qoshib(*h, qator)) ++h->xatolar;
    }
    h->rejada = false;
    for (auto& k : std::exchange(h->kutuvchilar, {})) k.tugat();
}

bool NutqJurnali::_qoshib(Holat& h, const QByteArray& qator) {
    bool yaxshi = true;
    const QFileInfo fi(h.yol);
    if (fi.exists() && fi.size() > h.chegara) {
        const QString eski = h.yol + QStringLiteral(".1");
        if (QFile::exists(eski) && !QFile::remove(eski)) yaxshi = false;
        // A log that cannot be moved aside still gets the line: losing lines would be worse
        // than a log past its cap.
        if (yaxshi && !QFile::rename(h.yol, eski)) yaxshi = false;
    }
    QFile f(h.yol);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    if (f.write(qator) != qator.size()) return false;
    return f.flush() && yaxshi;
}

QCoro::Task<> NutqJurnali::yozilishiniKut() {
    if (!_h->rejada) co_return;
    Tamomlovchi<> t;
    _h->kutuvchilar.push_back(t);
    co_await t;
}

}  // namespace zumrak
