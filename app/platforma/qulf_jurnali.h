#pragma once

#include "app/platforma/kutilayotgan_yiqilish.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zumrak {

// What a look at the journal's folder finds, changing nothing (the technician's check runs
// beside a running station).
struct JurnalKorigi {
    bool faylBor = false;
    std::optional<KutilayotganYiqilish> yozuv;
    std::optional<QString> oqilmadi;    // the file is there but could not be read: why
    bool buzuq = false;                 // read, but holds no valid verdict
    QStringList chetgaOlinganlar;       // unreadable journals kept aside earlier
    std::optional<QString> yozilmaydi;  // why a verdict could not be written now
};

// Where at most one undelivered failure verdict waits, across runs of the program.
class QulfJurnali {
public:
    virtual ~QulfJurnali() = default;
    // The pending verdict, or nothing. A journal that cannot be read now throws FaylXatosi (the
    // verdict may be in it); one that holds no valid verdict is kept aside (`chetgaOlingan`)
    // and reads as nothing.
    virtual QCoro::Task<std::optional<KutilayotganYiqilish>> oqi() = 0;
    // Stores the verdict in place of any earlier one. Throws FaylXatosi.
    virtual QCoro::Task<> yoz(KutilayotganYiqilish yozuv) = 0;
    // Removes it. Throws FaylXatosi.
    virtual QCoro::Task<> ochir() = 0;
    // Throws FaylXatosi when a verdict could not be written now (a read-only folder, a full
    // disk): tried the way `yoz` writes, with a side file of its own, without touching a
    // verdict already there or a write under way.
    virtual QCoro::Task<> yozishniTekshir() { co_return; }
    // Where the last read put an unreadable journal, if it did.
    virtual std::optional<QString> chetgaOlingan() const { return std::nullopt; }
};

// "qulf-jurnal.json" in the support folder, replaced whole through "qulf-jurnal.json.yangi".
// A file that is there but holds no valid verdict (garbled, cut short, not ours) is renamed to
// "qulf-jurnal.buzuq-<UTC time>.json" beside it, for a technician to look at, and reads as
// nothing; a file that cannot be opened or read throws.
class FaylQulfJurnali final : public QulfJurnali {
public:
    explicit FaylQulfJurnali(QString papka);

    const QString& yol() const { return _yol; }

    QCoro::Task<std::optional<KutilayotganYiqilish>> oqi() override;
    QCoro::Task<> yoz(KutilayotganYiqilish yozuv) override;
    QCoro::Task<> ochir() override;
    QCoro::Task<> yozishniTekshir() override;
    std::optional<QString> chetgaOlingan() const override { return _chetgaOlingan; }

    static constexpr const char* faylNomi = "qulf-jurnal.json";
    // The files unreadable journals were kept in, in `papka`.
    static QStringList chetgaOlinganlar(const QString& papka);
    // The journal in `papka` as a reader would find it, and whether a verdict could be written.
    static JurnalKorigi korigi(const QString& papka);

private:
    QString _papka;
    QString _yol;
    std::optional<QString> _chetgaOlingan;
};

// In memory only: for a lock used without the support folder.
class XotiraQulfJurnali final : public QulfJurnali {
public:
    QCoro::Task<std::optional<KutilayotganYiqilish>> oqi() override {
        // A copy: QCoro's co_return moves from a non-const lvalue, which would empty the record.
        std::optional<KutilayotganYiqilish> nusxa = _yozuv;
        co_return nusxa;
    }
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
