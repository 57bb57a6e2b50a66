#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace zumrak {

struct JarayonNatijasi {
    int kod = -1;        // exit code; -1 when it did not start, crashed or was stopped
    QString chiqish;     // standard output
    QString xato;        // standard error, or why it did not start or finish
};

// Starts other programs. The install steps go through it, so their command lines can be read
// as text in tests on a system that lacks the real programs.
class JarayonYurgizuvchi {
public:
    virtual ~JarayonYurgizuvchi() = default;

    // Runs the program without interaction and waits for it; never throws.
    virtual QCoro::Task<JarayonNatijasi> yurgiz(QString dastur, QStringList argumentlar) = 0;
    // Starts it so that it outlives this process; false when it could not be started.
    virtual bool ajratibBoshla(const QString& dastur, const QStringList& argumentlar) = 0;
};

// The real one over QProcess. A run that takes longer than the limit is killed and reported
// as failed, so a hung helper cannot keep the updater busy for good.
class QtJarayonYurgizuvchi final : public JarayonYurgizuvchi {
public:
    explicit QtJarayonYurgizuvchi(qint64 chegaraMs = standartChegaraMs) : _chegaraMs(chegaraMs) {}

    QCoro::Task<JarayonNatijasi> yurgiz(QString dastur, QStringList argumentlar) override;
    bool ajratibBoshla(const QString& dastur, const QStringList& argumentlar) override;

    static constexpr qint64 standartChegaraMs = 300000;

private:
    qint64 _chegaraMs;
};

}  // namespace zumrak
