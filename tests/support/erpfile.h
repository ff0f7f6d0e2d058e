#pragma once

// The embedded database read as plain SQLite, as a check from outside the library
// sees it: schema.table is written schema__table.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariantList>

class ErpFile
{
public:
    explicit ErpFile(const QString &folder) : m_name(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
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
    QSqlDatabase database() const { return QSqlDatabase::database(m_name); }

    // The first column of each row; one "error: …" row when the statement fails.
    QStringList column(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (const QVariant &value : values)
            q.addBindValue(value);
        QStringList result;
        if (!q.exec())
            return {QStringLiteral("error: ") + q.lastError().text()};
        while (q.next())
            result.append(q.value(0).toString());
        return result;
    }

private:
    QString m_name;
    bool m_open = false;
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
