#pragma once

#include "app/platforma/kutilayotgan_yiqilish.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zumrak {

// Where at most one undelivered exit verdict waits, across runs of the program.
class QulfJurnali {
public:
    virtual ~QulfJurnali() = default;
    // The pending verdict, or nothing.
    virtual QCoro::Task<std::optional<KutilayotganYiqilish>> oqi() = 0;
    // Stores the verdict in place of any earlier one. Throws FaylXatosi.
    virtual QCoro::Task<> yoz(KutilayotganYiqilish yozuv) = 0;
    // Removes it. Throws FaylXatosi.
    virtual QCoro::Task<> ochir() = 0;
};

// "qulf-jurnal.json" in the support folder, replaced whole through "qulf-jurnal.json.yangi".
// A file that cannot be read or holds no valid verdict reads as nothing.
class FaylQulfJurnali final : public QulfJurnali {
public:
    explicit FaylQulfJurnali(QString papka);

    const QString& yol() const { return _yol; }

    QCoro::Task<std::optional<KutilayotganYiqilish>> oqi() override;
    QCoro::Task<> yoz(KutilayotganYiqilish yozuv) override;
    QCoro::Task<> ochir() override;

    static constexpr const char* faylNomi = "qulf-jurnal.json";

private:
    QString _papka;
    QString _yol;
};

// In memory only: for a lock used without the support folder.
class XotiraQulfJurnali final : public QulfJurnali {
public:
    QCoro::Task<std::optional<KutilayotganYiqilish>> oqi() override { co_return _yozuv; }
    QCoro::Task<> yoz(KutilayotganYiqilish yozuv) override {
        _yozuv = std::move(yozuv);
        co_return;
    }
    QCoro::Task<> ochir() override {
        _yozuv.reset();
        co_return;
    }

private:
    std::optional<KutilayotganYiqilish> _yozuv;
};

}  // namespace zumrak
