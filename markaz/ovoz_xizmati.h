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

    // One text to say in one voice ("en-us" or "uz"): checked, and looked up in the cache.
    struct Ish {
        QString matn;
        QString ovoz;
        QString keshFayli;
        QByteArray keshdan;  // the cached MP3, when there is one
        QString espeak;
        QString lame;
    };
    // Throws Rad: 400 for an empty or too long text, 503 when the text is not cached and the
    // programs are missing.
    Ish tayyorla(const QString& matn, const QString& ovoz) const;

    // Synthesises the text and caches the MP3: slow (programs run and are waited for), and
    // touches nothing but the job and its cache file, so it runs on any thread. Throws Rad 500.
    static QByteArray sintezla(const Ish& ish);

    // Whitespace runs become one space, then trimmed: the form the station sends.
    static QString matnNormal(const QString& matn);

    // Uzbek when the text carries the Uzbek letter sign ʻ; the caller may know better.
    static bool ozbekchaKorinadi(const QString& matn);

private:
    QString _kesh;
    QString _espeak;
    QString _lame;
};

}  // namespace zumrak::markaz
