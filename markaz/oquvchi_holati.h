#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>

#include <optional>

namespace zumrak::markaz {

class Ombor;
class MarkazSoati;

// Lower case with every apostrophe form (ʻ ʼ ’ ‘ ' `) removed: how names are matched and sorted.
QString ismNormal(const QString& ism);

// The kind labels the station shows for the step kinds.
QString qadamTuriYorligi(const QString& turi);

// A step of the centre's curriculum.
struct QadamMalumoti {
    int raqam = 0;
    QString turi;
    QString mavzu;
    int savollar = 0;
    QJsonObject json() const;
};

// One row of the waiting list: a student and what the day allows.
struct OquvchiHolati {
    QString id;
    QString ism;
    QString ismNormal;
    std::optional<QString> guruh;
    QString kod;
    QString filtr;
    QString chip;
    std::optional<QString> izoh;
    bool canStart = false;
    QList<int> navbat;
    std::optional<QadamMalumoti> qadam;

    struct Davom {
        QString attemptId;
        int answered = 0;
        int total = 0;
    };
    std::optional<Davom> davom;

    struct Sabab {
        QString kod;
        std::optional<int> qadam;
        std::optional<QString> retakeOn;
    };
    std::optional<Sabab> sabab;

    QJsonObject json() const;
};

// Works out every student's row from the stored steps, blocks and attempts. The station that
// asks matters for one case: a running attempt can be taken up again only by its own station
// until it becomes interrupted.
class Holatlar {
public:
    Holatlar(Ombor& ombor, const MarkazSoati& soat, int uzilishSoniya);

    // A station was heard from about the attempt.
    void aloqa(const QString& attemptId);
    // Marks running attempts that have had no contact for the interruption time as interrupted.
    // Contact is kept in memory on the monotonic clock; an attempt not heard from since the
    // server started counts from the start.
    void uzilganlarniBelgila();

    QList<OquvchiHolati> hammasi(qint64 stansiyaId);  // sorted by normalised name, then id
    std::optional<OquvchiHolati> bittasi(const QString& studentId, qint64 stansiyaId);

    std::optional<QadamMalumoti> qadam(int raqam);

private:
    QList<OquvchiHolati> _hisobla(const QString* faqat, qint64 stansiyaId);
    void _dasturniYukla();

    Ombor& _ombor;
    const MarkazSoati& _soat;
    qint64 _uzilishMs;
    QHash<QString, qint64> _aloqa;  // attempt id → monotonic time of its last contact
    QMap<int, QadamMalumoti> _dastur;
};

}  // namespace zumrak::markaz
