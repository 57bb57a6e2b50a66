#include "markaz/ombor.h"

#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

namespace zumrak::markaz {

namespace {

const char* const sxema[] = {
    "CREATE TABLE IF NOT EXISTS sozlamalar (kalit TEXT PRIMARY KEY, qiymat TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS hisoblar ("
    " id INTEGER PRIMARY KEY, telefon TEXT NOT NULL UNIQUE, ism TEXT NOT NULL, rol TEXT NOT NULL,"
    " tuz BLOB NOT NULL, xesh BLOB NOT NULL, takror INTEGER NOT NULL)",
    // Tokens are kept only as SHA-256 digests; "juft" links an access token to its refresh token.
    "CREATE TABLE IF NOT EXISTS tokenlar ("
    " xesh TEXT PRIMARY KEY, hisob_id INTEGER NOT NULL REFERENCES hisoblar(id), turi TEXT NOT NULL,"
    " muddat INTEGER NOT NULL, juft TEXT, bekor INTEGER NOT NULL DEFAULT 0, qurilma TEXT)",
    "CREATE TABLE IF NOT EXISTS guruhlar (id INTEGER PRIMARY KEY, nom TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS dastur ("
    " raqam INTEGER PRIMARY KEY, turi TEXT NOT NULL, mavzu TEXT NOT NULL, savollar INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS oquvchilar ("
    " id TEXT PRIMARY KEY, ism TEXT NOT NULL, ism_normal TEXT NOT NULL,"
    " guruh_id INTEGER REFERENCES guruhlar(id), bloklangan INTEGER NOT NULL DEFAULT 0, blok_sababi TEXT)",
    // A step waiting for its exam ("KUTMOQDA") or passed ("OTDI"); a failure dates the step
    // (retake from the next day) and may ask for the full test on the tablet first.
    "CREATE TABLE IF NOT EXISTS qadamlar ("
    " oquvchi_id TEXT NOT NULL REFERENCES oquvchilar(id), raqam INTEGER NOT NULL,"
    " holat TEXT NOT NULL, yiqilgan_kun TEXT, qayta_test INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY (oquvchi_id, raqam))",
    "CREATE TABLE IF NOT EXISTS savollar ("
    " id TEXT PRIMARY KEY, turi TEXT NOT NULL, toplam TEXT NOT NULL, prompt TEXT,"
    " variantlar TEXT NOT NULL, togri INTEGER NOT NULL, speak_text TEXT NOT NULL,"
    " speak_lang TEXT NOT NULL, hide_text INTEGER NOT NULL, stt TEXT NOT NULL, qabul TEXT NOT NULL,"
    " shart TEXT, muddatli INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS urinishlar ("
    " id TEXT PRIMARY KEY, oquvchi_id TEXT NOT NULL REFERENCES oquvchilar(id), qadam INTEGER NOT NULL,"
    " stansiya_id INTEGER NOT NULL, holat TEXT NOT NULL, savollar TEXT NOT NULL,"
    " javoblar INTEGER NOT NULL DEFAULT 0, togrilar INTEGER NOT NULL DEFAULT 0,"
    " savol_holati TEXT NOT NULL, uzilgan INTEGER NOT NULL DEFAULT 0, joriy_savol TEXT,"
    " berish_soni INTEGER NOT NULL DEFAULT 0, berilgan INTEGER, muddat INTEGER, read_ms INTEGER,"
    " answer_ms INTEGER, muddatli INTEGER NOT NULL DEFAULT 1, boshlangan INTEGER NOT NULL,"
    " tugagan INTEGER, oxirgi_aloqa INTEGER NOT NULL, sabab TEXT, natija TEXT)",
    "CREATE INDEX IF NOT EXISTS urinishlar_oquvchi ON urinishlar (oquvchi_id, holat)",
    // Every station that has run an attempt: a verdict it kept while it lost contact still
    // counts after the attempt moved to another station.
    "CREATE TABLE IF NOT EXISTS urinish_stansiyalari ("
    " urinish_id TEXT NOT NULL REFERENCES urinishlar(id), stansiya_id INTEGER NOT NULL,"
    " PRIMARY KEY (urinish_id, stansiya_id))",
};

// Columns added after the first release, with their definitions: an older database gets them.
const char* const yangiUstunlar[][3] = {
    // The answer time a cut-off question had left at the attempt's last contact; the question
    // is issued again with it when the attempt is taken up (NULL: a fresh window).
    {"urinishlar", "qolgan_ms", "INTEGER"},
};

}  // namespace

Ombor::Ombor(const QString& yol) : _ulanish(QUuid::createUuid().toString(QUuid::Id128)) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        throw OmborXatosi("Qt SQLite drayveri yo'q (libqt6sql6-sqlite paketini o'rnating)");
    const QFileInfo fi(yol);
    if (fi.exists() && (!fi.isFile() || !fi.isReadable()))
        throw OmborXatosi(QStringLiteral("bazani o'qib bo'lmaydi: %1").arg(yol).toStdString());
    if (!fi.exists() && !QFileInfo(fi.absolutePath()).isDir())
        throw OmborXatosi(QStringLiteral("baza papkasi yo'q: %1").arg(fi.absolutePath()).toStdString());

    _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _ulanish);
    _db.setDatabaseName(yol);
    _db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!_db.open())
        throw OmborXatosi(QStringLiteral("bazani ochib bo'lmadi: %1: %2")
                              .arg(yol, _db.lastError().text())
                              .toStdString());
    try {
        // SQLite opens any file lazily; the first read tells whether it is a database at all.
        ishla(QStringLiteral("PRAGMA foreign_keys = ON"));
        bitta(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        _sxema();
    } catch (const OmborXatosi& x) {
        throw OmborXatosi(QStringLiteral("bazani ochib bo'lmadi: %1: %2")
                              .arg(yol, QString::fromUtf8(x.what()))
                              .toStdString());
    }
}

Ombor::~Ombor() {
    _db.close();
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(_ulanish);
}

void Ombor::_sxema() {
    Tranzaksiya t(*this);
    for (const char* s : sxema) ishla(QString::fromUtf8(s));
    for (const auto& [jadval, ustun, tur] : yangiUstunlar) {
        bool bor = false;
        QSqlQuery q =
            ishla(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {QString::fromUtf8(jadval)});
        while (q.next()) bor = bor || q.value(0).toString() == QString::fromUtf8(ustun);
        if (!bor)
            ishla(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                      .arg(QString::fromUtf8(jadval), QString::fromUtf8(ustun), QString::fromUtf8(tur)));
    }
    t.tasdiqla();
}

QSqlQuery Ombor::ishla(const QString& sql, const QVariantList& qiymatlar) {
    QSqlQuery q(_db);
    if (!q.prepare(sql))
        throw OmborXatosi(QStringLiteral("so'rov tayyorlanmadi: %1").arg(q.lastError().text()).toStdString());
    for (const QVariant& v : qiymatlar) q.addBindValue(v);
    if (!q.exec())
        throw OmborXatosi(QStringLiteral("so'rov bajarilmadi: %1").arg(q.lastError().text()).toStdString());
    return q;
}

QVariant Ombor::bitta(const QString& sql, const QVariantList& qiymatlar) {
    QSqlQuery q = ishla(sql, qiymatlar);
    return q.next() ? q.value(0) : QVariant();
}

bool Ombor::boshmi() {
    return bitta(QStringLiteral("SELECT (SELECT count(*) FROM hisoblar) + (SELECT count(*) FROM oquvchilar)"))
               .toLongLong() == 0;
}

QString Ombor::sozlama(const QString& kalit, const QString& standart) {
    const QVariant v = bitta(QStringLiteral("SELECT qiymat FROM sozlamalar WHERE kalit = ?"), {kalit});
    return v.isValid() ? v.toString() : standart;
}

void Ombor::sozlamaYoz(const QString& kalit, const QString& qiymat) {
    ishla(QStringLiteral("INSERT INTO sozlamalar (kalit, qiymat) VALUES (?, ?)"
                         " ON CONFLICT(kalit) DO UPDATE SET qiymat = excluded.qiymat"),
          {kalit, qiymat});
}

Tranzaksiya::Tranzaksiya(Ombor& o) : _o(o) {
    if (!_o.db().transaction())
        throw OmborXatosi(
            QStringLiteral("tranzaksiya boshlanmadi: %1").arg(_o.db().lastError().text()).toStdString());
}

Tranzaksiya::~Tranzaksiya() {
    if (!_tugadi) _o.db().rollback();
}

void Tranzaksiya::tasdiqla() {
    if (!_o.db().commit())
        throw OmborXatosi(
            QStringLiteral("tranzaksiya yozilmadi: %1").arg(_o.db().lastError().text()).toStdString());
    _tugadi = true;
}

}  // namespace zumrak::markaz
