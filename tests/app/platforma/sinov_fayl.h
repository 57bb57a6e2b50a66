#pragma once

// Small files as the journal tests put them down and read them back.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace zumrak::sinov {

inline QByteArray oqiFayl(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void yozFayl(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

}  // namespace zumrak::sinov
