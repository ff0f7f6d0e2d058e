/*
 * Gives an SQLite connection the functions that the server offers as package routines, with double
 * underscores in place of the dots in their names. registerRoutines first makes the connection's
 * own key list table, then registers each function through one wrapper that hands the shared
 * Session to the body. The Session carries what one call leaves for later ones: company, roles,
 * NLS settings, user locks and pending inconsistencies. The wrapper also settles scheduled
 * accounting before the next routine outside the accounting package, so a call can fail because of
 * what earlier calls recorded. Failures carry ORA- texts, which operatorMessage turns into the
 * catalogue's wording.
 */
#include "serverroutines.h"

#include "boxtransfer.h"
#include "passwordhash.h"
#include "routinevalues.h"
#include "session.h"

#include "sql/sqlite/sqlitefunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

namespace ErpDb::Internal {

using Platform::Sqlite::addFunction;
using Platform::Sqlite::execute;
using Platform::Sqlite::Statement;

namespace {

// The Brazilian conventions; the session records them as the server's would.
QHash<QString, QString> brazilianNls()
{
    return {{QStringLiteral("NLS_LANGUAGE"), QStringLiteral("BRAZILIAN PORTUGUESE")},
            {QStringLiteral("NLS_TERRITORY"), QStringLiteral("BRAZIL")},
            {QStringLiteral("NLS_DATE_FORMAT"), QStringLiteral("DD/MM/YYYY")},
            {QStringLiteral("NLS_NUMERIC_CHARACTERS"), QStringLiteral(",.")},
            {QStringLiteral("NLS_SORT"), QStringLiteral("BINARY")}};
}

// Null clears the company, and a value that wholeNumber accepts is kept as it returns it. The rest
// goes through a double. Text is read with a decimal point whatever the session's NLS settings
// are: " 12.5 " gives 12.5, while "abc" raises ORA-06502.
QVariant companyCode(const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    if (const auto whole = wholeNumber(value))
        return *whole;
    bool ok = false;
    const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                                : value.toDouble(&ok);
    if (!ok)
        raise(QStringLiteral("ORA-06502: PL/SQL: numeric or value error: character to number conversion error"));
    return number;
}

// The words after the matched code to the end of its line: "ORA-20001: Caixa 12
// não encontrada\nORA-06512: ..." gives "Caixa 12 não encontrada".
QString ownWords(const QString &raw, qsizetype matchEnd)
{
    // A match on the last line has no line break after it, so the end of the text bounds it.
    qsizetype lineEnd = raw.indexOf(u'\n', matchEnd);
    if (lineEnd < 0)
        lineEnd = raw.size();
    QString rest = raw.mid(matchEnd, lineEnd - matchEnd);
    static const QRegularExpression codeTail(QStringLiteral("^\\d*:\\s*"));
    // The pattern may stop inside the code: "ORA-20" leaves "001: Caixa 12 não encontrada", and
    // the digits, the colon and the blanks are cut together. Text that does not begin that way is
    // kept whole.
    rest.remove(codeTail);
    return rest.trimmed();
}

void recordInconsistencies(sqlite3 *db, Session &session)
{
    // Prepared once and run again for each pending entry.
    Statement insert(db, QStringLiteral("INSERT INTO torvi_fis__INCONSISTENCIA_CONTABILIZACAO "
                                        "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    for (const PendingInconsistency &i : std::as_const(session.inconsistencies)) {
        insert.bindAll({i.company, i.date, i.key, i.kind, i.document, i.description});
        while (insert.step()) {}
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        insert.reset();
    }
    // Recorded once: a second call before zera_inconsistencia adds nothing.
    session.inconsistencies.clear();
}

// What the online accounting does once it has run: fails when it found inconsistencies.
void checkAccounting(const Session &session)
{
    // Reads the list without emptying it, so the entries are still there for grava_inconsistencia
    // after the failure.
    if (!session.inconsistencies.isEmpty())
        raise(QStringLiteral("ORA-20100: CTB_ONLINE - %1 inconsistência(s) na contabilização on-line")
                  .arg(session.inconsistencies.size()));
}

// Goes by the package prefix in the registered name, so a new routine of that package must keep
// the prefix to stay exempt from the check in registerRoutines.
bool isAccountingRoutine(const char *name)
{
    return QByteArrayView(name).startsWith("torvi_fis__pkg_inconsistencia_contabil__");
}

// Each workstation's key lists are its own, as the server's per-session table.
void createSessionKeyList(sqlite3 *db)
{
    // The table's definition is copied from the main schema, so its columns are written down in
    // one place only. A database without the table gets no temporary one.
    const QVariant ddl = execute(db, QStringLiteral("SELECT sql FROM main.sqlite_master "
                                                    "WHERE type = 'table' AND name = 'torvi__CLAUSULA_IN'"));
    if (ddl.isNull())
        return;
    QString temp = ddl.toString();
    static const QRegularExpression createTable(QStringLiteral("^CREATE\\s+TABLE\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
    temp.replace(createTable, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS "));
    // SQLite looks up an unqualified name in temp before main, so from here on torvi__CLAUSULA_IN
    // means the connection's own table. The index is created in temp too, as an index must live in
    // its table's schema.
    execute(db, temp);
    execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS temp.IX_CLAUSULA_IN_CHAVE ON torvi__CLAUSULA_IN (CHAVE)"));
}

} // namespace

// The first catalogue row whose PADRAO occurs anywhere in the raw text wins, so ORDEM decides
// between patterns: one for "ORA-20001" must come before one for "ORA-". The search is
// case-sensitive. Null gives null.
QVariant operatorMessage(sqlite3 *db, const QVariant &rawText)
{
    if (rawText.isNull())
        return QVariant();
    const QString raw = rawText.toString();
    Statement catalogue(db, QStringLiteral("SELECT PADRAO, MENSAGEM FROM torvi__ERRO_MENSAGEM "
                                           "ORDER BY ORDEM, ID_ERRO_MENSAGEM"));
    while (catalogue.step()) {
        const QString pattern = catalogue.column(0).toString();
        // An empty pattern would be found at position 0 of every text and hide the rows after it,
        // so it counts as no match.
        const qsizetype at = pattern.isEmpty() ? -1 : raw.indexOf(pattern);
        if (at < 0)
            continue;
        QString message = catalogue.column(1).toString();
        // Only a message with the {MENSAGEM} placeholder shows the raw error's own words; another
        // is returned as it stands.
        message.replace(QLatin1StringView("{MENSAGEM}"), ownWords(raw, at + pattern.size()));
        return message;
    }
    return raw;
}

void proveRolePassword(sqlite3 *db, const QString &role, const QString &password)
{
    // The role is looked up as given; set_role upper-cases it first. Its existence is settled
    // before the password, as the row supplies the salt and hash to compare with.
    Statement stored(db, QStringLiteral("SELECT SALT, HASH FROM torvi__PAPEL_BANCO WHERE ROLE = ?1"));
    stored.bind(1, role);
    if (!stored.step())
        raise(QStringLiteral("ORA-01919: role '%1' does not exist").arg(role));
    if (!PasswordHash::matches(password, stored.column(0).toString(), stored.column(1).toString()))
        raise(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role));
}

// Beside the database file, shared by every connection to it; an in-memory
// database has locks of its own process.
static QString userLockFolder(sqlite3 *db)
{
    // SQLite gives null or an empty name for a database that has no file. For "/dados/erp.db" the
    // folder is "/dados/erp.db.locks".
    const char *file = sqlite3_db_filename(db, "main");
    if (file && *file)
        return QFile::decodeName(file) + QStringLiteral(".locks");
    // The process number in the name keeps two processes with in-memory databases from seeing each
    // other's locks.
    return QDir::temp().filePath(QStringLiteral("erpdb-locks-%1").arg(QCoreApplication::applicationPid()));
}

void registerRoutines(sqlite3 *db, const std::shared_ptr<Session> &session)
{
    createSessionKeyList(db);

    // Every routine holds the session; SQLite frees them, and with them the
    // session, when the connection closes.
    auto add = [db, session](const char *name, int args, auto body) {
        // Worked out once, at registration, and kept in the lambda.
        const bool accounting = isAccountingRoutine(name);
        addFunction(db, QString::fromLatin1(name), args, [session, body, accounting](const QVariantList &a) -> QVariant {
            // The accounting package itself is let through; otherwise grava_inconsistencia and
            // zera_inconsistencia, which deal with the entries, would fail on them first.
            if (session->accountingDue && !accounting) {
                // Cleared before the check because the check may throw. With two entries pending,
                // the next get_empresa raises ORA-20100 without running its body, and the call
                // after it runs normally.
                session->accountingDue = false;
                checkAccounting(*session);
            }
            return body(*session, a);
        });
    };

    add("user", 0, [](Session &s, const QVariantList &) -> QVariant { return s.user; });
    add("uid", 0, [](Session &s, const QVariantList &) -> QVariant { return s.userId; });
    add("set_role", 2, [db](Session &s, const QVariantList &a) -> QVariant {
        const QString role = a.value(0).toString().toUpper();
        // Throws on a wrong password or unknown role, so the session's roles change only after the
        // proof.
        proveRolePassword(db, role, a.value(1).toString());
        // Enabling a role twice keeps a single entry.
        if (!s.roles.contains(role))
            s.roles.append(role);
        return QVariant();
    });

    add("torvi__set_nls_parameters", 0, [db](Session &s, const QVariantList &) -> QVariant {
        // All five settings are recorded in the session, but only the two named below are passed
        // to alter_session. That function is not registered here and must exist on the connection
        // by the time this routine is called.
        s.nls = brazilianNls();
        // As the server's ALTER SESSION: the dialect's TO_CHAR, TO_NUMBER and dates as text follow it.
        for (const char *name : {"NLS_NUMERIC_CHARACTERS", "NLS_DATE_FORMAT"})
            execute(db, QStringLiteral("SELECT alter_session(?1, ?2)"),
                    {QString::fromLatin1(name), s.nls.value(QString::fromLatin1(name))});
        return QVariant();
    });
    add("torvi__pkg_torvi__set_empresa", 1, [](Session &s, const QVariantList &a) -> QVariant {
        s.company = companyCode(a.value(0));
        return QVariant();
    });
    add("torvi__pkg_torvi__get_empresa", 0, [](Session &s, const QVariantList &) -> QVariant { return s.company; });

    add("torvi__pkg_erro__mensagem_erro", 1,
        [db](Session &, const QVariantList &a) -> QVariant { return operatorMessage(db, a.value(0)); });

    add("torvi_fis__pkg_inconsistencia_contabil__registra_inconsistencia", 6,
        [](Session &s, const QVariantList &a) -> QVariant {
            // Kept in memory only; rows reach the table when grava_inconsistencia is called.
            s.inconsistencies.append({a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), a.value(5)});
            return QVariant();
        });
    add("torvi_fis__pkg_inconsistencia_contabil__verifica_inconsistencia", 0,
        [](Session &s, const QVariantList &) -> QVariant {
            // Checks at once and leaves accountingDue alone, so a check already scheduled still
            // takes place.
            checkAccounting(s);
            return QVariant();
        });
    add("torvi_fis__pkg_inconsistencia_contabil__agenda_contabilizacao", 0,
        [](Session &s, const QVariantList &) -> QVariant {
            // Only sets the flag. The wrapper does the check at the next call from outside this
            // package, which sees entries registered in between as well.
            s.accountingDue = true;
            return QVariant();
        });
    add("torvi_fis__pkg_inconsistencia_contabil__grava_inconsistencia", 0,
        [db](Session &s, const QVariantList &) -> QVariant {
            // Writing the entries also empties the list, so a check after it passes.
            recordInconsistencies(db, s);
            return QVariant();
        });
    add("torvi_fis__pkg_inconsistencia_contabil__zera_inconsistencia", 0,
        [](Session &s, const QVariantList &) -> QVariant {
            // The list and the flag go together, so that neither old entries nor an old schedule
            // reach the next accounting run.
            s.inconsistencies.clear();
            s.accountingDue = false;
            return QVariant();
        });

    // SYS.DBMS_LOCK.REQUEST(id, lockmode, timeout): every mode is taken as exclusive;
    // the lock outlives commits, as with release_on_commit FALSE.
    add("sys__dbms_lock__request", 3, [db](Session &s, const QVariantList &a) -> QVariant {
        // The second argument, the lock mode, is not read. The third is the timeout in whole
        // seconds.
        return s.userLocks.request(userLockFolder(db), a.value(0).toLongLong(), a.value(2).toInt());
    });
    add("sys__dbms_lock__release", 1, [](Session &s, const QVariantList &a) -> QVariant {
        // Needs no folder, as the session's UserLocks keeps the open file under the lock number.
        return s.userLocks.release(a.value(0).toLongLong());
    });

    add("torvi_pcp__pkg_enderecamento_caixa__transferir_caixa_camara", 2,
        [db](Session &s, const QVariantList &a) -> QVariant {
            transferBoxToChamber(db, s, a.value(0), a.value(1));
            return QVariant();
        });
    add("torvi_pcp__pkg_enderecamento_caixa__transferir_caixa_camara_end", 3,
        [db](Session &s, const QVariantList &a) -> QVariant {
            transferBoxToAddress(db, s, a.value(0), a.value(1), a.value(2));
            return QVariant();
        });
}

} // namespace ErpDb::Internal
