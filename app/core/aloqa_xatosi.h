#pragma once

#include <QString>

#include <stdexcept>

namespace zumrak {

// How a server exchange failed: the server could not be reached at all, or it was reached and
// the exchange broke down afterwards. Controllers decide by this alone.
enum class AloqaXatoTuri { oflayn, server };

QString aloqaXatoTuriNomi(AloqaXatoTuri turi);

// The error of every failed server exchange. `xabar` is for logs; screens show the kind.
class AloqaXatosi : public std::runtime_error {
public:
    AloqaXatosi(AloqaXatoTuri turi, QString xabar);

    AloqaXatoTuri turi;
    QString xabar;

    // "AloqaXatosi(oflayn: ...)"
    QString matn() const;
};

}  // namespace zumrak
