#include "host/platforma_boshi.h"

#include <cstdio>

namespace zumrak::host {

QStringList PlatformaBoshi::argumentlar(int argc, char** argv) const {
    QStringList natija;
    for (int i = 1; i < argc; ++i) natija << QString::fromLocal8Bit(argv[i]);
    return natija;
}

void PlatformaBoshi::chiqar(const QString& matn) const {
    const QByteArray b = matn.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
    std::fflush(stdout);
}

}  // namespace zumrak::host
