#pragma once

// The ERP database as a check from outside the library sees it: the embedded file read
// as plain SQLite, where schema.table is written schema__table; or a database of a
// server given by its address (postgresql://USER@HOST:PORT/DATABASE, the password from
// libpq's settings), where the same statements name schema.table, IFNULL is COALESCE
// and SQLite's `a IS b` is IS NOT DISTINCT FROM.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUrl>
#include <QStringList>
#include <QUuid>
#include <QVariantList>

class ErpFile
{
public:
    explicit ErpFile(const QString &folder) : m_name(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        if (folder.startsWith(QLatin1StringView("postgresql://"))) {
            const QUrl url(folder);
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
            db.setHostName(url.host());
            db.setPort(url.port(5432));
            db.setUserName(url.userName());
            db.setDatabaseName(url.path().mid(1));
            m_open = db.open();
            m_server = true;
            return;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(folder + QStringLiteral("/erp.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        m_open = db.open();
    }
    ~ErpFile()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    bool onServer() const { return m_server; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name); }

    // The first column of each row; one "error: …" row when the statement fails.
    QStringList column(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        // The server prepares no definition (CREATE …): a statement without values runs as it is.
        bool ok;
        if (m_server && values.isEmpty()) {
            ok = q.exec(serverForm(sql));
        } else {
            q.prepare(m_server ? serverForm(sql) : sql);
            for (const QVariant &value : values)
                q.addBindValue(value);
            ok = q.exec();
        }
        QStringList result;
        if (!ok)
            return {QStringLiteral("error: ") + q.lastError().text()};
        while (q.next())
            result.append(q.value(0).toString());
        return result;
    }

private:
    static QString serverForm(QString sql)
    {
        static const QRegularExpression table(QStringLiteral("\\b(torvi(?:_[a-z]+)?)__(\\w+)"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression ifNull(QStringLiteral("\\bIFNULL\\("), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression is(QStringLiteral("\\bIS (?!NULL\\b|NOT\\b)"));
        sql.replace(table, QStringLiteral("\\1.\\2"));
        sql.replace(ifNull, QStringLiteral("COALESCE("));
        sql.replace(is, QStringLiteral("IS NOT DISTINCT FROM "));
        return sql;
    }

    QString m_name;
    bool m_open = false;
    bool m_server = false;
};

// A box whose 11-digit label the demo's layout reads, and no other row shares its number.
inline const QString kReadableBox = QStringLiteral(
    "AND LENGTH(l.NUMERO_CAIXA) = 11 AND l.ID_PALLET IS NULL "
    "AND (SELECT COUNT(*) FROM torvi_pcp__LOTE_ENTRADA x WHERE x.NUMERO_CAIXA = l.NUMERO_CAIXA) = 1 ");

// Boxes in stock of the demo's chambers, never placed, that a reading accepts.
inline QStringList readableStock(const ErpFile &erp, int count)
{
    return erp.column("SELECT l.NUMERO_CAIXA FROM torvi_pcp__LOTE_ENTRADA l WHERE l.ID_CAMARA IS NULL "
                      "AND l.EXPEDIDO = 0 AND l.CANCELADO = 0 AND l.ESTORNO = 0 AND l.ID_ITEM_PEDIDO_LOTE IS NULL "
                      "AND l.CODIGO_ALMOXARIFADO IN (101, 102) "
                      + kReadableBox + "ORDER BY l.ID_LOTE_ENTRADA LIMIT " + QString::number(count));
}
