#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace zumrak::markaz {

class Ombor;
class MarkazSoati;
class Holatlar;
struct Hisob;
struct SavolBandi;

// The centre's exam rules, sent with every waiting-list page.
struct Qoidalar {
    int maxMistakes = 1;
    int answerSeconds = 20;
    QJsonObject json() const;
};

// A stored attempt.
struct Urinish {
    QString id;
    QString oquvchiId;
    int qadam = 0;
    qint64 stansiyaId = 0;
    QString holat;          // JARAYONDA, OTDI, YIQILDI, BEKOR
    QStringList savollar;   // bank item ids, one per question
    int javoblar = 0;
    int togrilar = 0;
    QString savolHolati;    // BERILMAGAN or JONLI
    bool uzilgan = false;
    QString joriySavol;
    int berishSoni = 0;
    qint64 berilgan = 0;
    qint64 muddat = 0;
    int readMs = 0;
    int answerMs = 0;
    bool muddatli = true;
    // A cut-off question's answer time left at the last contact, for its next issue.
    std::optional<qint64> qolganMs;
    qint64 boshlangan = 0;
    std::optional<qint64> tugagan;
    qint64 oxirgiAloqa = 0;  // wall clock, for whoever reads the database; silence is timed in Holatlar
    QString sabab;
    QString natija;         // the final result as JSON text
};

// Exams: the server issues every question, keeps its deadline, judges every answer and decides
// pass or fail. The rules' `maxMistakes`-th wrong answer fails the attempt, a late one (later
// than the deadline plus a short grace) at once; answering the last question within the
// allowance passes the step.
class ExamXizmati {
public:
    // How long after the deadline an answer still counts, for the trip over the network.
    static constexpr qint64 kechikishUzriMs = 1500;

    ExamXizmati(Ombor& ombor, const MarkazSoati& soat, Holatlar& holatlar);

    // The operations of /exams; each replies or throws Rad.
    QJsonObject boshla(const Hisob& h, const QJsonObject& tana);
    QJsonObject savol(const Hisob& h, const QString& id);
    QJsonObject javob(const Hisob& h, const QString& id, const QJsonObject& tana);
    QJsonObject tugat(const Hisob& h, const QString& id, const QJsonObject& tana);
    QJsonObject holat(const Hisob& h, const QString& id);
    QJsonObject qaytaOch(const Hisob& h, const QJsonObject& tana);

    // Test mode only: the right and a wrong answer to the live question of an attempt.
    QJsonObject sinovJavobi(const QString& id);

    Qoidalar qoidalar();

private:
    // The attempt, for its own station; `hukm`: a window-exit or time-out verdict, which every
    // station that has run the attempt may still deliver. Throws Rad 404 or 403.
    Urinish _ol(const Hisob& h, const QString& id, bool hukm = false);
    void _stansiyaniYoz(const QString& id, qint64 stansiyaId);
    std::optional<Urinish> _yukla(const QString& id);
    void _saqla(const Urinish& u);
    void _savolBer(Urinish& u, qint64 hozir);
    void _yakunla(Urinish& u, bool otdi, const QString& sabab, qint64 hozir);
    QJsonObject _urinishJson(const Urinish& u, bool resumed, qint64 hozir);
    QJsonObject _savolJson(const Urinish& u);
    QJsonValue _natijaJson(const Urinish& u);
    SavolBandi _joriyBand(const Urinish& u);

    Ombor& _ombor;
    const MarkazSoati& _soat;
    Holatlar& _holatlar;
};

}  // namespace zumrak::markaz
