#pragma once

#include "app/platforma/jarayon_yurgizuvchi.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zumrak::sinov {

// A process runner that runs nothing: it records each program with its arguments and answers
// with what the test scripted.
class YozibOluvchi final : public JarayonYurgizuvchi {
public:
    struct Chaqiruv {
        QString dastur;
        QStringList argumentlar;
        bool ajratilgan = false;
    };

    QCoro::Task<JarayonNatijasi> yurgiz(QString dastur, QStringList argumentlar) override {
        chaqiruvlar.push_back({dastur, argumentlar, false});
        co_return javob ? javob(dastur, argumentlar) : JarayonNatijasi{0, {}, {}};
    }
    bool ajratibBoshla(const QString& dastur, const QStringList& argumentlar) override {
        chaqiruvlar.push_back({dastur, argumentlar, true});
        return boshlansin;
    }

    std::vector<Chaqiruv> chaqiruvlar;
    std::function<JarayonNatijasi(const QString&, const QStringList&)> javob;
    bool boshlansin = true;
};

}  // namespace zumrak::sinov
