#pragma once

#include "erpdb/embeddeddatabase.h"
#include "sql/connection.h"
#include "sql/query.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

// Runs each statement on the library's connection, as a test's setup does.
inline void runStatements(const QStringList &statements)
{
    for (const QString &sql : statements) {
        Platform::Query q;
        q.setSql(sql);
        q.exec();
    }
}

// A throw-away embedded ERP database opened as the host opens it, with the
// library's connection "Data_Base" adopting it. The file is a copy of one built
// once per test run, with its database users: password hashes are slow on purpose.
// Users: OPERADOR "segredo0", SUPERVISOR "segredo1", BLOQUEADO "segredo1" (locked).
class ErpTestDatabase
{
public:
    // What the setting TORVI_ROLE_PASSWORD holds while the template is built.
    static QString rolePassword() { return QStringLiteral("PAPELDETESTE0123456789ABCDEFG"); }

    explicit ErpTestDatabase(const QString &alias = QStringLiteral("Data_Base"))
    {
        QFile::copy(QDir(templateFolder()).filePath(QStringLiteral("erp.db")), m_dir.filePath(QStringLiteral("erp.db")));
        m_qtName = open();
        connection = std::make_unique<Platform::Connection>(alias);
        connection->adopt(m_qtName);
    }

    ~ErpTestDatabase()
    {
        connection.reset();
        for (const QString &name : std::as_const(m_opened))
            ErpDb::close(name);
    }

    QString folder() const { return m_dir.path(); }
    QString qtName() const { return m_qtName; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_qtName, false); }

    // Another workstation's connection to the same file, with its own session.
    QString open()
    {
        ErpDb::OpenOptions options;
        options.folder = m_dir.path();
        options.connectionName = QUuid::createUuid().toString(QUuid::WithoutBraces);
        options.createIfMissing = false;
        ErpDb::open(options);
        m_opened.append(options.connectionName);
        return options.connectionName;
    }

    // A small plant: two companies, chambers 12 and 13 (and 14, inactive), three
    // addresses, two products, boxes 1 and 2 open at address 1000 of chamber 12,
    // box 3 without a place, box 4 shipped with box 1's number.
    void insertPlant()
    {
        const char *statements[] = {
            "INSERT INTO torvi_fis.EMPRESA VALUES (1, 'Frigorífico Um')",
            "INSERT INTO torvi_fis.EMPRESA VALUES (2, 'Frigorífico Dois')",
            "INSERT INTO torvi_mat.ALMOXARIFADO VALUES (10, 1, 'Expedição')",
            "INSERT INTO torvi_mat.ALMOXARIFADO VALUES (20, 2, 'Outro')",
            "INSERT INTO torvi_mat.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA, ATIVO) "
            "VALUES (100, 12, 'Câmara 12', 1, 1)",
            "INSERT INTO torvi_mat.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA, ATIVO) "
            "VALUES (200, 13, 'Câmara 13', 2, 1)",
            "INSERT INTO torvi_mat.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA, ATIVO) "
            "VALUES (300, 14, 'Inativa', 3, 0)",
            "INSERT INTO torvi_mat.ENDERECO_ALMOXARIFADO VALUES (1000, 100, 10, 101, 'Rua 1', 1, 'L', 0, 'C', 40, 'C', 0)",
            "INSERT INTO torvi_mat.ENDERECO_ALMOXARIFADO VALUES (1001, 100, 10, 102, 'Rua 2', 1, 'B', NULL, 'U', 1, NULL, 0)",
            "INSERT INTO torvi_mat.ENDERECO_ALMOXARIFADO VALUES (2000, 200, 10, 101, 'Rua 1 da 13', 1, 'L', 1, 'C', 40, 'C', 0)",
            "INSERT INTO torvi_mat.MOTIVO_BLOQUEIO_ENDERECO VALUES (1, 'Manutenção')",
            "INSERT INTO torvi_mat.HISTORICO_BLOQUEIO_ENDERECO VALUES (1, 1001, 1, 'B', 45350.5, 'ADM', 'piso')",
            "INSERT INTO torvi_ven.PRODUTO VALUES (7, '0007', 'Picanha')",
            "INSERT INTO torvi_ven.PRODUTO VALUES (8, '0008', 'Alcatra')",
            "INSERT INTO torvi_pcp.PARAMETRO_LOTE VALUES (5, 1, '2403', 'Lote de março')",
            "INSERT INTO torvi_pcp.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, ID_PARAMETRO_LOTE, "
            "CODIGO_ALMOXARIFADO, DATA_PRODUCAO, DATA_VALIDADE, QUANTIDADE, PESO, TARA_TOTAL, EXPEDIDO) "
            "SELECT 1, '12345678901', 7, 5, 10, 45350, 45400, 1, 20.5, 0.8, 0 FROM dual UNION ALL "
            "SELECT 2, '12345678902', 8, 5, 10, 45350, 45400, 1, 18.0, 0.8, 0 FROM dual UNION ALL "
            "SELECT 3, '12345678903', 8, 5, 10, 45351, 45400, 1, 18.0, 0.8, 0 FROM dual UNION ALL "
            "SELECT 4, '12345678901', 7, 5, 10, 45360, 45410, 1, 19.0, 0.8, 1 FROM dual",
            "INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, ID_CAMARA, "
            "ID_ENDERECO_ALMOXARIFADO, OPERACAO, DATA, USUARIO, IMPORTADO) VALUES (1, 1, 100, 1000, 'E', 45352, 'ADM', 1)",
            "INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, ID_CAMARA, "
            "ID_ENDERECO_ALMOXARIFADO, OPERACAO, DATA, USUARIO) VALUES (2, 2, 100, 1000, 'E', 45352, 'ADM')",
            "UPDATE torvi_pcp.ORA_SEQUENCES SET LAST_NUMBER = 10 WHERE SEQUENCE_NAME = 'SQ_ENDERECAMENTO_CAIXA'",
            "INSERT INTO torvi_pcp.PARAMETROS VALUES (1, 0)",
            "INSERT INTO torvi_pcp.PARAMETRO_BALANCA VALUES (1, 1, 'ESTACAO07', 'L')",
            "INSERT INTO torvi_pcp.PARAMETRO_NUMERO_ETIQUETA VALUES (1, 0)",
            "INSERT INTO torvi_pcp.PARAMETRO_CODIGO_BARRAS VALUES (1, 1, 'Etiqueta 44', 44)",
            "INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (1, 1, 'NUMERO_CAIXA', 20, 11)",
            "INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (2, 1, 'CODIGO_FABRICA', 31, 4)",
            "INSERT INTO torvi_rh.FUNCIONARIO VALUES (1, 'Supervisor', 'SUPERVISOR', 1)",
            "INSERT INTO torvi_ven.LAYOUT_IMP VALUES (1, 'Coletor', 'CO', 1, 'TEXTO')",
            "INSERT INTO torvi_ven.LAYOUT_IMP_REGISTRO VALUES (1, 1, 'TMP_COLETOR', 1, 'UPDATE X SET Y = :CAIXA', NULL)",
            "INSERT INTO torvi_ven.LAYOUT_IMP_CAMPO VALUES (1, 1, 'CAIXA', 'C', 14, 1, NULL)",
            "INSERT INTO torvi_ven.LAYOUT_IMP_CAMPO VALUES (2, 1, 'QTDE', 'N', 7, 15, '99999V99')",
        };
        Platform::TransactionGuard guard(*connection);
        for (const char *sql : statements) {
            Platform::Query q(connection->alias());
            q.setSql(QString::fromUtf8(sql));
            q.exec();
        }
        guard.commit();
    }

    // The server fails every new addressing of that box row with "ORA-20999: falha no servidor".
    void refuseAddressingOf(int idLoteEntrada)
    {
        QSqlQuery trigger(database());
        if (!trigger.exec(QStringLiteral("CREATE TRIGGER TRG_TESTE_FALHA_%1 BEFORE INSERT ON "
                                         "torvi_pcp__ENDERECAMENTO_CAIXA WHEN NEW.ID_LOTE_ENTRADA = %1 "
                                         "BEGIN SELECT RAISE(ABORT, 'ORA-20999: falha no servidor'); END")
                              .arg(idLoteEntrada)))
            qFatal("%s", qPrintable(trigger.lastError().text()));
    }

    std::unique_ptr<Platform::Connection> connection;

private:
    static QString templateFolder()
    {
        static QTemporaryDir folder;
        static const bool built = [] {
            qputenv("TORVI_ROLE_PASSWORD", rolePassword().toLatin1());
            ErpDb::OpenOptions options;
            options.folder = folder.path();
            options.connectionName = QStringLiteral("erp-template");
            QSqlDatabase db = ErpDb::open(options);
            ErpDb::createUser(db, QStringLiteral("operador"), QStringLiteral("segredo0"));
            ErpDb::createUser(db, QStringLiteral("supervisor"), QStringLiteral("segredo1"));
            ErpDb::createUser(db, QStringLiteral("bloqueado"), QStringLiteral("segredo1"));
            QSqlQuery lock(db);
            if (!lock.exec(QStringLiteral("UPDATE torvi__USUARIO_BANCO SET ACCOUNT_STATUS = 'LOCKED' "
                                          "WHERE USERNAME = 'BLOQUEADO'")))
                qFatal("%s", qPrintable(lock.lastError().text()));
            lock.finish();
            db = QSqlDatabase();
            ErpDb::close(options.connectionName);
            qunsetenv("TORVI_ROLE_PASSWORD");
            return true;
        }();
        Q_UNUSED(built);
        return folder.path();
    }

    QTemporaryDir m_dir;
    QString m_qtName;
    QStringList m_opened;
};

// "chamber/address" of each open addressing of the box (a null address as 0).
inline QStringList openAddressings(int idLoteEntrada)
{
    Platform::Query q;
    q.setSql(QStringLiteral("SELECT id_camara, nvl(id_endereco_almoxarifado,0) endereco "
                            "FROM torvi_pcp.enderecamento_caixa "
                            "WHERE id_lote_entrada = :id AND data_saida IS NULL ORDER BY id_enderecamento_caixa"));
    q.setInteger(QStringLiteral("id"), idLoteEntrada);
    q.open();
    QStringList result;
    for (; !q.eof(); q.next())
        result << QStringLiteral("%1/%2").arg(q.field(0).asInteger()).arg(q.field(1).asInteger());
    return result;
}
