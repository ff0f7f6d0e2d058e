#include "connectionsetup.h"

#include "embeddeddatabase.h"
#include "routinevalues.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace ErpDb::Internal {

namespace {

void pragma(QSqlDatabase database, const QString &statement, const QString &expected = QString())
{
    QSqlQuery q(database);
    if (!q.exec(statement))
        raise(q.lastError().text());
    if (!expected.isEmpty() && !(q.next() && q.value(0).toString().compare(expected, Qt::CaseInsensitive) == 0))
        raise(QStringLiteral("O banco de dados não aceitou \"%1\".").arg(statement));
}

} // namespace

QString fileUri(const QString &path, bool readOnly)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
           + (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

void prepareConnection(QSqlDatabase database)
{
    // Readers never wait for a writer, and a transaction over several schemas
    // is atomic: they are tables of one file.
    pragma(database, QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("wal"));
    pragma(database, QStringLiteral("PRAGMA foreign_keys = ON"));
    // A list of a full chamber touches tens of megabytes of index pages; with the
    // default 2 MB cache each reopening reads them again from the file.
    pragma(database, QStringLiteral("PRAGMA cache_size = -65536"));
    // Each statement inside a transaction (a routine's savepoint, every box of a
    // transfer) keeps its undo pages in a journal of its own: in memory, not a
    // temporary file opened, written and closed per statement.
    pragma(database, QStringLiteral("PRAGMA temp_store = MEMORY"));
    registerServerRoutines(database);
}

} // namespace ErpDb::Internal
