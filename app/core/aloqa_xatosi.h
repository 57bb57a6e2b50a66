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
    // The centre refused the station's credentials (401 once a refresh could not help, or 403):
    // a station set up wrong, which must not read as a server that is down.
    bool kirishRad = false;

    // A reply whose status the client does not accept: kind `server`, "HTTP " and the status,
    // marked as a refused sign-in for 401 and 403.
    static AloqaXatosi holatdan(int holat);

    // "AloqaXatosi(oflayn: ...)"
    QString matn() const;
};

}  // namespace zumrak
