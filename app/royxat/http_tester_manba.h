#pragma once

#include "app/core/http_mijoz.h"
#include "app/core/stansiya.h"
#include "app/royxat/tester_manba.h"

#include <QUrl>

namespace zumrak {

// The waiting list from GET "/exams/waiting" (protocol version 2). Keeps no state between
// calls; the token is read from the station record for every request.
class HttpTesterManba final : public TesterManba {
public:
    static constexpr HttpMuddatlar standartMuddatlar{5000, 10000, 10000};
    static constexpr int sahifaHajmi = 50;

    explicit HttpTesterManba(Stansiya stansiya, HttpMuddatlar muddatlar = standartMuddatlar);

    QCoro::Task<RoyxatSahifasi> royxat(Filtr filtr, int limit, QString query,
                                       std::optional<QString> kursor = std::nullopt) override;

    // The request's address: "v", "q" (trimmed, when not empty), "filter" (unless `hammasi`),
    // "cursor" (when given), "limit", in this order.
    QUrl manzil(Filtr filtr, const std::optional<QString>& kursor, const QString& query,
                int limit = sahifaHajmi) const;

private:
    static QUrlQuery _sorovQatori(Filtr filtr, const std::optional<QString>& kursor,
                                  const QString& query, int limit);

    Stansiya _stansiya;
    HttpMijoz _mijoz;
};

}  // namespace zumrak
