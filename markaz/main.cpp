// zumrak_markaz: the demo centre server the station talks to.
#include "markaz/demo_markaz.h"
#include "markaz/hisoblar.h"
#include "markaz/markaz_server.h"
#include "markaz/markaz_soati.h"
#include "markaz/ombor.h"
#include "markaz/sozlamalar.h"

#include <QCoreApplication>

#include <cstdio>

using namespace zumrak::markaz;

namespace {

void yoz(std::FILE* f, const QString& matn) {
    const QByteArray b = matn.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), f);
    std::fflush(f);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication ilova(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zumrak_markaz"));

    MarkazSozlamalari s;
    try {
        s = sozlamalarniOqi(QCoreApplication::arguments().mid(1));
    } catch (const ArgumentXatosi& x) {
        yoz(stderr, QStringLiteral("zumrak_markaz: %1\n\n%2").arg(QString::fromUtf8(x.what()), foydalanishMatni()));
        return 2;
    }
    if (s.yordam) {
        yoz(stdout, foydalanishMatni());
        return 0;
    }

    try {
        Ombor ombor(s.baza);
        if (s.urug) {
            // Seeding never mixes with a centre that already has data.
            if (!ombor.boshmi())
                throw std::runtime_error(QStringLiteral("baza bo'sh emas: %1 — --seed faqat yangi bazaga yoziladi")
                                             .arg(s.baza)
                                             .toStdString());
            MarkazSoati soat;
            Hisoblar hisoblar(ombor, soat, s.accessSoniya, s.refreshSoniya, s.parolTakrori);
            const DemoXulosa x = demoMarkazYoz(ombor, hisoblar, soat);
            yoz(stderr, QStringLiteral("zumrak_markaz: demo markaz yozildi: %1 o'quvchi, %2 savol, 2 stansiya\n")
                            .arg(x.oquvchilar)
                            .arg(x.savollar));
        } else if (ombor.boshmi()) {
            yoz(stderr, QStringLiteral("zumrak_markaz: baza bo'sh (hisob yo'q) — demo uchun --seed bilan ishga tushiring\n"));
        }
        // The centre's rules live in the database; the flag changes them for good.
        if (s.maxMistakes) ombor.sozlamaYoz(QStringLiteral("maxMistakes"), QString::number(*s.maxMistakes));
        MarkazServer server(s, ombor);
        const quint16 port = server.tingla();
        yoz(stdout, QStringLiteral("zumrak_markaz: %1://%2:%3/api tinglamoqda\n")
                        .arg(s.tls() ? QStringLiteral("https") : QStringLiteral("http"), s.manzil.toString())
                        .arg(port));
        return QCoreApplication::exec();
    } catch (const std::exception& x) {
        yoz(stderr, QStringLiteral("zumrak_markaz: %1\n").arg(QString::fromUtf8(x.what())));
        return 1;
    }
}
