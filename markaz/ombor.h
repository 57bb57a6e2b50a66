#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace zumrak::markaz {

// The database could not be opened or a statement failed; the text says which and why.
class OmborXatosi : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The centre's SQLite database: one connection on the server's thread, every value bound as a
// parameter (no text from a request is ever pasted into SQL).
class Ombor {
public:
    // Opens or creates the file and brings the schema up to date. Throws OmborXatosi.
    explicit Ombor(const QString& yol);
    ~Ombor();
    Ombor(const Ombor&) = delete;
    Ombor& operator=(const Ombor&) = delete;

    // Runs one statement with positional parameters; throws OmborXatosi on failure.
    QSqlQuery ishla(const QString& sql, const QVariantList& qiymatlar = {});
    // The first column of the first row, or an invalid value when there is no row.
    QVariant bitta(const QString& sql, const QVariantList& qiymatlar = {});

    bool boshmi();  // no accounts and no students yet

    QString sozlama(const QString& kalit, const QString& standart = {});
    void sozlamaYoz(const QString& kalit, const QString& qiymat);

    QSqlDatabase& db() { return _db; }

private:
    void _sxema();

    QString _ulanish;
    QSqlDatabase _db;
};

// One transaction: rolled back on destruction unless committed, so a refusal thrown halfway
// through a change leaves the database as it was.
class Tranzaksiya {
public:
    explicit Tranzaksiya(Ombor& o);
    ~Tranzaksiya();
    void tasdiqla();

private:
    Ombor& _o;
    bool _tugadi = false;
};

}  // namespace zumrak::markaz
