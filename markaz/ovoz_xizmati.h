#pragma once

#include <QByteArray>
#include <QString>

namespace zumrak::markaz {

// Speech for read-aloud texts: espeak-ng says the text, LAME encodes it as MP3. Both run as
// programs with argument lists (the text goes in on standard input, never on a command line or
// through a shell). Every result is cached on disk by the digest of voice and text.
class OvozXizmati {
public:
    explicit OvozXizmati(QString keshPapkasi);

    bool tayyormi() const { return !_espeak.isEmpty() && !_lame.isEmpty(); }

    // MP3 bytes for the text in the voice ("en-us" or "uz"). Throws Rad: 400 for an empty or too
    // long text, 503 when the programs are missing, 500 when synthesis fails.
    QByteArray mp3(const QString& matn, const QString& ovoz);

    // Whitespace runs become one space, then trimmed: the form the station sends.
    static QString matnNormal(const QString& matn);

    // Uzbek when the text carries the Uzbek letter sign ʻ; the caller may know better.
    static bool ozbekchaKorinadi(const QString& matn);

private:
    QByteArray _sintez(const QString& matn, const QString& ovoz);

    QString _kesh;
    QString _espeak;
    QString _lame;
};

}  // namespace zumrak::markaz
