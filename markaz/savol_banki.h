#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace zumrak::markaz {

class Ombor;

// One item of the question bank.
struct SavolBandi {
    QString id;
    QString turi;          // BOSH_JOY, TARJIMA_TANLASH, SOZ_KARTOCHKA, AYTING
    QStringList toplam;    // the step kinds whose exams draw on it
    QString prompt;
    QStringList variantlar;
    int togri = -1;        // index of the right variant; -1 for spoken items
    QString speakText;
    QString speakLang;
    bool hideText = false;
    QStringList stt;       // phrases the recogniser listens for (right ones and near misses)
    QStringList qabul;     // phrases accepted as right
    QString shart;
    bool muddatli = true;
};

// Writes the demo bank (at least 60 items of all four kinds). Returns how many were written.
int savolBankiniYoz(Ombor& ombor);

std::optional<SavolBandi> savolBandi(Ombor& ombor, const QString& id);

// Ids of every item that serves exams of the step kind.
QStringList toplamBandlari(Ombor& ombor, const QString& qadamTuri);

// Whether a text is one of the bank's Uzbek read-aloud texts (the voice picks the Uzbek voice).
bool ozbekchaMatnmi(Ombor& ombor, const QString& matn);

}  // namespace zumrak::markaz
