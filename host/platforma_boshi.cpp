#include "host/platforma_boshi.h"

namespace zumrak::host {

QStringList PlatformaBoshi::argumentlar(int argc, char** argv) const {
    QStringList natija;
    for (int i = 1; i < argc; ++i) natija << QString::fromLocal8Bit(argv[i]);
    return natija;
}

}  // namespace zumrak::host
