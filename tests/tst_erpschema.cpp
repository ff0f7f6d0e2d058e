// The embedded ERP database's schema: it loads whole into one file, the screens'
// statements find their tables and columns, the box row follows its open
// addressing, transactions span schemas, and the addressing path uses indexes.
#include "erpdb/embeddeddatabase.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "sql/sqlite/sqlitefunctions.h"
#include "support/erptestdatabase.h"

#include <QRegularExpression>
#include <QtTest>

#include <sqlite3.h>

using namespace Platform;

// Runs the ERP's schema on the engine ErpTestDatabase provides, an SQLite file or a PostgreSQL
// server, and branches on onServer() where the two differ. Most checks send Oracle-style SQL
// through Query, by way of exec, count and place, so they cover the translation of statements as
// well as the schema. Where a check needs the engine's own catalogue, plan counters or log, it
// goes to the raw SQLite handle or a QSqlQuery, which take the engine's own table names and
// placeholders. The shared state is m_db, built anew before a test and dropped after it, so the
// fixed ids that tests insert do not clash. Tests that open a second connection give it its own
// alias and name.
class tst_ErpSchema : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after a test function, once per row when the test has a
    // _data table. A step sequence in one row therefore starts from the untouched plant, not from
    // what the row before left behind.
    void init();
    void cleanup();

    void everyObjectOfTheFilesExists();
    void connectionSettings();
    void screenStatementsRun_data();
    void screenStatementsRun();
    void addressingDefaults();
    void boxFollowsOpenAddressing_data();
    void boxFollowsOpenAddressing();
    void transactionSpansSchemas_data();
    void transactionSpansSchemas();
    void sequenceGivesNextValues();
    void addressingPathUsesIndexes_data();
    void addressingPathUsesIndexes();
    void reopeningKeepsTheData();
    void logReturnsToTheFileAtAQuietMoment_data();
    void logReturnsToTheFileAtAQuietMoment();
    void missingDatabaseIsNotCreatedWhenNotAsked();
    void creationIgnoresAnUnfinishedOne();

private:
    // Gives a box's position as one string, so that a test compares chamber and address together
    // and a null shows up as such in the failure text.
    QString place(int box);
    QString objectType(const QString &type, const QString &schema, const QString &name);
    void exec(const QString &sql, const QVariantMap &params = {});
    // The alias picks the connection the statement runs on. The default is the test database's
    // own, and tests with a second connection pass that one's alias instead.
    int count(const QString &sql, const QString &alias = QStringLiteral("Data_Base"));

    // Owns the database under test together with its connection. Queries on the default alias
    // depend on it, so it has to stay alive until a test's last statement.
    std::unique_ptr<ErpTestDatabase> m_db;
};

void tst_ErpSchema::init()
{
    // The rows of the plant are what the expected counts and positions in the tests rest on: a
    // change to insertPlant means going through those numbers again.
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
}

void tst_ErpSchema::cleanup()
{
    // Dropping the database here, not at the next init, also covers the last test and one that
    // returned early on a failed check.
    m_db.reset();
}

void tst_ErpSchema::exec(const QString &sql, const QVariantMap &params)
{
    Query q;
    q.setSql(sql);
    // Parameters are bound by name, so the key order in which the map hands them over does not
    // matter, and a null QVariant stands for SQL NULL.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.exec();
}

// Counts by walking the cursor to its end instead of wrapping the statement in a COUNT(*). The
// statement stays exactly as a screen would send it, ORDER BY and window functions included, and
// its rows are really fetched.
int tst_ErpSchema::count(const QString &sql, const QString &alias)
{
    Query q(alias);
    q.setSql(sql);
    q.open();
    int rows = 0;
    for (; !q.eof(); q.next())
        ++rows;
    return rows;
}

// "chamber/address" of a box row, "-" for null.
QString tst_ErpSchema::place(int box)
{
    Query q;
    q.setSql(QStringLiteral("SELECT ID_CAMARA, ID_ENDERECO_ALMOXARIFADO FROM torvi_pcp.LOTE_ENTRADA "
                            "WHERE ID_LOTE_ENTRADA = :id"));
    q.setInteger(QStringLiteral("id"), box);
    q.open();
    // Null needs its own mark: a plain number would make a box without an address look like one at
    // address 0. Chamber 200 with a null address gives "200/-", and a box that is nowhere gives
    // "-/-".
    auto text = [](const Field &f) { return f.isNull() ? QStringLiteral("-") : QString::number(f.asInteger()); };
    return text(q.field(0)) + u'/' + text(q.field(1));
}

// What kind of object the engine holds under the file's name: its table, view,
// index or trigger; empty when none.
QString tst_ErpSchema::objectType(const QString &type, const QString &schema, const QString &name)
{
    // The embedded file has one namespace, so the schema becomes a prefix: torvi_pcp and
    // LOTE_ENTRADA are looked up as torvi_pcp__LOTE_ENTRADA. The type argument plays no part here,
    // because the catalogue's own answer is returned for the caller to compare. NOCASE lets the
    // spelling in the file differ from the stored one.
    if (!ErpTestDatabase::onServer()) {
        const QString engineName = schema.isEmpty() ? name : schema + QStringLiteral("__") + name;
        return Sqlite::execute(Sqlite::handle(m_db->database()),
                               QStringLiteral("SELECT type FROM main.sqlite_master WHERE name = ?1 COLLATE NOCASE"),
                               {engineName})
            .toString();
    }
    // The server keeps real schemas, and its catalogue holds triggers apart from tables, views and
    // indexes, hence two different statements. Unquoted names are folded to lower case there,
    // which is why the names are compared through lower().
    QSqlQuery q(m_db->database());
    if (type == u"trigger") {
        // The server makes internal triggers of its own to enforce foreign keys, and tgisinternal
        // leaves them out. The constant 'trigger' gives the answer the same form as the other
        // branch.
        q.prepare(QStringLiteral("SELECT 'trigger' FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                 "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE NOT t.tgisinternal "
                                 "AND t.tgname = lower(?)"));
        q.addBindValue(name);
    } else {
        // Indexes live in their table's schema; the file names a table's schema only.
        q.prepare(QStringLiteral("SELECT CASE c.relkind WHEN 'r' THEN 'table' WHEN 'v' THEN 'view' WHEN 'i' THEN 'index' END "
                                 "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE c.relname = lower(?) AND n.nspname LIKE 'torvi%' "
                                 "AND n.nspname LIKE lower(?)"));
        q.addBindValue(name);
        // With no schema in the file, as for an index, the pattern "%" accepts whatever schema
        // holds the name. The fixed 'torvi%' condition still keeps the server's own catalogue out
        // of the search.
        q.addBindValue(schema.isEmpty() ? QStringLiteral("%") : schema);
    }
    // QVERIFY returns without a value and so cannot be used in a function that returns a QString.
    // A failing catalogue query stops the whole run instead of passing for an absent object.
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
    // An empty string stands for two cases: no row of that name, or a kind of relation the CASE
    // does not list, whose null turns into an empty string.
    return q.next() ? q.value(0).toString() : QString();
}

// Reads the schema's own SQL files and asks the engine for what they create, so a new table or
// index is covered without touching this test. The object names come from the regular expression
// alone. A CREATE written in a form it does not match is not checked.
void tst_ErpSchema::everyObjectOfTheFilesExists()
{
    // The schema group is optional: "CREATE TABLE torvi_pcp.LOTE_ENTRADA" captures TABLE,
    // torvi_pcp and LOTE_ENTRADA, while a name without a schema leaves the second capture empty,
    // which objectType accepts.
    static const QRegularExpression create(
        QStringLiteral("CREATE\\s+(TABLE|VIEW|INDEX|TRIGGER)\\s+(?:(\\w+)\\.)?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    // On the server the key lists are a view of the session's own rows.
    const QStringList perSession{QStringLiteral("CLAUSULA_IN"), QStringLiteral("IX_CLAUSULA_IN_CHAVE")};
    // And the embedded engine's table of sequences is real sequences.
    const QStringList sequences{QStringLiteral("ORA_SEQUENCES")};
    int objects = 0;
    for (const char *name : {"torvi", "torvi_fis", "torvi_mat", "torvi_pcp", "torvi_rh", "torvi_ven"}) {
        // The files are read from the resources built into the program, so the test does not
        // depend on the working directory.
        QFile file(QStringLiteral(":/erpdb/%1.sql").arg(QLatin1StringView(name)));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        auto matches = create.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext()) {
            const QRegularExpressionMatch m = matches.next();
            QString type = m.captured(1).toLower();
            // Upper case serves the look-up in the two exception lists. The engine is asked with
            // the spelling of the file.
            const QString name = m.captured(3).toUpper();
            // On the server this table has no counterpart to look for, so the sequence that does
            // its work is checked instead. It still counts as an object, which keeps the total
            // comparable between the engines.
            if (ErpTestDatabase::onServer() && sequences.contains(name)) {
                QSqlQuery seq(m_db->database());
                QVERIFY(seq.exec(QStringLiteral("SELECT 1 FROM pg_sequences WHERE schemaname = 'torvi_pcp' "
                                                "AND sequencename = 'sq_enderecamento_caixa'")));
                QVERIFY2(seq.next(), "the addressings' sequence");
                ++objects;
                continue;
            }
            // For the per-session names the expected kind changes: the table has to be a view, and
            // its index gets an empty type, which skips the look-up below. Both are still counted.
            if (ErpTestDatabase::onServer() && perSession.contains(name))
                type = type == u"table" ? QStringLiteral("view") : QString();
            if (!type.isEmpty())
                QVERIFY2(objectType(type, m.captured(2), m.captured(3)) == type,
                         qPrintable(type + u' ' + m.captured(2) + u'.' + m.captured(3)));
            ++objects;
        }
    }
    // Guards against a hollow pass. If the files were empty or the expression stopped matching,
    // the loop would check nothing and succeed, and the lower bound turns that into a failure.
    QVERIFY2(objects >= 55, qPrintable(QString::number(objects)));
    if (ErpTestDatabase::onServer()) {
        // Every table and view of the ERP's schemas is one of the files'.
        QSqlQuery other(m_db->database());
        QVERIFY(other.exec(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                          "WHERE n.nspname LIKE 'torvi%' AND c.relkind IN ('r', 'v') "
                                          "AND c.relname <> 'clausula_in_sessao'")));
        QVERIFY(other.next());
        QVERIFY2(other.value(0).toInt() >= 20, qPrintable(other.value(0).toString()));
        return;
    }
    // An underscore in LIKE matches one arbitrary character, so both are escaped to demand the
    // literal double underscore between schema and name. A table called "scratch" would count
    // here, torvi_mat__CAMARA does not.
    sqlite3 *db = Sqlite::handle(m_db->database());
    // Every table of the file belongs to an ERP schema.
    QCOMPARE(Sqlite::execute(db, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type IN ('table', 'view') "
                                                "AND name NOT LIKE 'torvi%\\_\\_%' ESCAPE '\\'")),
             QVariant(0LL));
}

void tst_ErpSchema::connectionSettings()
{
    if (ErpTestDatabase::onServer()) {
        // The server's own: the ERP's users log on through it, over its port.
        const QSqlDatabase db = m_db->database();
        QCOMPARE(db.driverName(), QStringLiteral("QPSQL"));
        QCOMPARE(db.userName(), QStringLiteral("torvi"));
        // -1 is the answer for a connection to a server, where the embedded file's busy timeout
        // does not apply.
        QCOMPARE(ErpDb::busyTimeoutMs(db), -1);
        return;
    }
    sqlite3 *db = Sqlite::handle(m_db->database());
    // With a write-ahead log, readers go on while another connection writes. The read from the
    // second connection in transactionSpansSchemas relies on it.
    QCOMPARE(Sqlite::execute(db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    // SQLite leaves foreign keys unenforced unless a connection switches them on, and the setting
    // is not stored in the file. It has to be made at each opening.
    QCOMPARE(Sqlite::execute(db, QStringLiteral("PRAGMA foreign_keys")).toLongLong(), 1);
    // The connection's own wait for a write lock, which goes on behind an import.
    QCOMPARE(ErpDb::busyTimeoutMs(m_db->database()), 10000);
}

// Each row pairs a statement with the number of rows the plant yields. A count of 0 still proves
// that the statement is understood and finds its tables and columns. The texts keep their mixed
// case, line breaks, old-style joins and embedded comments, since those have to get through the
// translation too.
void tst_ErpSchema::screenStatementsRun_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");

    // The pattern matches names that begin with *BDE*. In LIKE the asterisks are plain characters,
    // and a freshly built database holds no such session row.
    QTest::newRow("hand-over") << "select * from torvi.torvi_session where name like '*BDE*%' order by n_value" << 0;
    QTest::newRow("company name") << "select RAZAO_SOCIAL NOME from TORVI_FIS.EMPRESA WHERE Codigo_Empresa=1" << 1;
    QTest::newRow("key list") << "SELECT caracter FROM torvi.clausula_in WHERE chave = 0" << 0;
    QTest::newRow("inconsistencies") << "select i.*,\n       substr(i.descricao_erro, 1, 250) descricao\n"
                                        "  from torvi_fis.inconsistencia_contabilizacao i\norder by i.data,\n         i.especie"
                                     << 0;
    QTest::newRow("role") << "select role from torvi.papel_banco where role = 'TORVI_USER'" << 1;
    QTest::newRow("chamber by code, view")
        << "SELECT DISTINCT C.ID_CAMARA, C.DESCRICAO FROM TORVI_MAT.CAMARA C, TORVI_MAT.ENDERECO_ALMOXARIFADO EA, "
           "TORVI_MAT.V_ALMOXARIFADO A WHERE C.ID_CAMARA = EA.ID_CAMARA AND EA.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO "
           "AND A.CODIGO_EMPRESA = 1 AND C.ATIVO = 1 AND C.CODIGO_CAMARA = 12"
        << 1;
    // The aliases are quoted, with accents and a space. They have to survive as column names, not
    // just parse.
    QTest::newRow("chamber lookup")
        << "SELECT DISTINCT C.CODIGO_CAMARA \"Código\", C.DESCRICAO \"Descrição\", C.NUMERO_CAMARA \"Número Câmara\" "
           "FROM TORVI_MAT.CAMARA C, TORVI_MAT.ENDERECO_ALMOXARIFADO EA, TORVI_MAT.ALMOXARIFADO A "
           "WHERE C.ID_CAMARA = EA.ID_CAMARA AND EA.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO "
           "AND A.CODIGO_EMPRESA = 1 AND C.ATIVO = 1 ORDER BY C.DESCRICAO"
        << 2;
    QTest::newRow("address by code")
        << "SELECT E.ID_ENDERECO_ALMOXARIFADO, E.DESCRICAO, COUNT(*) OVER() QTDE FROM TORVI_MAT.ENDERECO_ALMOXARIFADO E "
           "WHERE E.ATIVO = 1 AND E.ID_CAMARA = 100 AND E.BUSCA = '101'"
        << 1;
    // ROWNUM is applied outside the ordered subquery, so it keeps the newest block entry. Moved
    // inside, it would pick a row before the sorting.
    QTest::newRow("block rule")
        << "select * from (select mb.descricao, h.observacao motivo_bloqueio, h.data, h.tipo, h.usuario "
           "from torvi_mat.endereco_almoxarifado e, torvi_mat.historico_bloqueio_endereco h, "
           "torvi_mat.motivo_bloqueio_endereco mb where e.id_endereco_almoxarifado = h.id_endereco_almoxarifado "
           "and h.id_motivo_bloqueio_endereco = mb.id_motivo_bloqueio_endereco and h.tipo = 'B' and e.situacao = 'B' "
           "and e.id_endereco_almoxarifado = 1001 order by h.data desc) where rownum = 1"
        << 1;
    // The hardest mix for the translation: an aggregate nested in a window function, counts over
    // the grouped rows, TRUNC of a date, and an outer join next to a comma-separated FROM list.
    // The two rows are the open addressings of chamber 12, one per box because NUMERO_CAIXA is in
    // the GROUP BY.
    QTest::newRow("addressed boxes")
        << "SELECT p.codigo_produto, p.descricao descricao_produto, TRUNC(E.data) data, e.usuario, l.numero_caixa, "
           "NVL(e.importado,0) importado, ea.descricao descricao_endereco_almoxarifad, "
           "COUNT(e.importado) OVER () qtde_importado, MAX(e.id_enderecamento_caixa) id_enderecamento_caixa, "
           "MAX(MAX(e.id_enderecamento_caixa)) OVER () id_enderecamento_caixa_ultima, COUNT(*) OVER () qtde_caixas "
           "FROM torvi_ven.produto p, torvi_pcp.lote_entrada l, torvi_mat.camara c, torvi_pcp.enderecamento_caixa e "
           "LEFT JOIN torvi_mat.endereco_almoxarifado ea ON ea.id_endereco_almoxarifado = e.id_endereco_almoxarifado "
           "WHERE p.sequencial_produto = l.sequencial_produto AND l.id_lote_entrada = e.id_lote_entrada "
           "AND l.id_camara = c.id_camara AND e.id_camara = c.id_camara AND e.data_saida IS NULL "
           "AND c.codigo_camara = 12 GROUP BY p.codigo_produto, p.descricao, TRUNC(E.data), e.usuario, "
           "l.numero_caixa, e.importado, ea.descricao ORDER BY 1, 2, 3, 4, 5, 6"
        << 2;
    QTest::newRow("reader type") << "SELECT P.TIPO_LEITOR FROM TORVI_PCP.PARAMETRO_BALANCA P "
                                    "WHERE P.CODIGO_EMPRESA = 1 AND P.ESTACAO = 'ESTACAO07'"
                                 << 1;
    QTest::newRow("company settings") << "SELECT informar_endereco FROM torvi_pcp.parametros WHERE codigo_empresa = 1" << 1;
    QTest::newRow("label number") << "select imprime_empresa from torvi_pcp.parametro_numero_etiqueta "
                                     "where codigo_empresa = 1"
                                  << 1;
    QTest::newRow("barcode layout")
        << "select i.* from torvi_pcp.parametro_codigo_barras p, torvi_pcp.item_parametro_codigo_barras i "
           "where i.id_parametro_codigo_barras = p.id_parametro_codigo_barras and p.campo_chave = 44 "
           "and i.coluna_relacionada = 'NUMERO_CAIXA'"
        << 1;
    QTest::newRow("pallet") << "select l.id_pallet from torvi_pcp.lote_entrada l where l.numero_caixa = '12345678901' "
                               "and l.id_pallet IS NOT NULL"
                            << 0;
    // The correlated MAX picks the latest production date among the unshipped rows of the same box
    // number. Should two rows share that date, both come back, with the higher id first.
    QTest::newRow("box row, latest unshipped")
        << "select id_lote_entrada, numero_caixa, id_item_pedido_lote, nvl(cancelado, 0) cancelado, estorno "
           "from torvi_pcp.lote_entrada l where numero_caixa = '12345678901' and expedido = 0 "
           "and data_producao = (select max(data_producao) from torvi_pcp.lote_entrada "
           "where numero_caixa = l.numero_caixa and expedido = 0) order by id_lote_entrada desc"
        << 1;
    // NVL turns a null address into 0, so a comparison with 0 would find a box that is in the
    // chamber without an address. Here box 1 is found at address 1000.
    QTest::newRow("already in place")
        << "select id_lote_entrada from torvi_pcp.lote_entrada where id_lote_entrada = 1 and id_camara = 100 "
           "and nvl(id_endereco_almoxarifado, 0) = 1000"
        << 1;
    QTest::newRow("open addressing") << "select id_enderecamento_caixa from torvi_pcp.enderecamento_caixa "
                                        "where id_lote_entrada = 1 and data_saida IS NULL"
                                     << 1;
    QTest::newRow("manual permission") << "select nvl(PERMITE_ENDERECAMENTO_MANUAL, 0) from torvi_rh.funcionario "
                                          "where username = 'SUPERVISOR'"
                                       << 1;
    // Looks for a product in the chamber that differs from that of the box being read and lies
    // where mixing is not allowed. Address 0 means no particular address: "0 = 0" makes the OR
    // true, so the whole chamber is searched. The GROUP BY folds several boxes of one product at
    // one address into a single row.
    QTest::newRow("mixing rule")
        << "SELECT * FROM (SELECT NVL(E.PERMITE_MISTURAR_PRODUTOS,1) PERMITE_MISTURAR_PRODUTOS, E.TIPO_ENDERECO, "
           "P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, "
           "(SELECT L3.SEQUENCIAL_PRODUTO FROM TORVI_PCP.LOTE_ENTRADA L3 WHERE L3.NUMERO_CAIXA = '12345678902') "
           "SEQUENCIAL_PRODUTO_LEITURA FROM TORVI_PCP.ENDERECAMENTO_CAIXA EC, TORVI_PCP.LOTE_ENTRADA L, "
           "TORVI_MAT.ENDERECO_ALMOXARIFADO E, TORVI_VEN.PRODUTO P WHERE EC.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA "
           "AND EC.DATA_SAIDA IS NULL AND EC.ID_CAMARA = 100 AND L.CANCELADO = 0 "
           "AND L.ID_REQUISICAO_PRODUTO_ITEM IS NULL AND E.ID_ENDERECO_ALMOXARIFADO = EC.ID_ENDERECO_ALMOXARIFADO "
           "AND E.ID_CAMARA = EC.ID_CAMARA AND P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
           "AND (0 = 0 OR E.ID_ENDERECO_ALMOXARIFADO = 0) GROUP BY E.ID_ENDERECO_ALMOXARIFADO, E.PERMITE_MISTURAR_PRODUTOS, "
           "E.TIPO_ENDERECO, P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO) "
           "WHERE SEQUENCIAL_PRODUTO <> SEQUENCIAL_PRODUTO_LEITURA AND PERMITE_MISTURAR_PRODUTOS = 0"
        << 1;
    QTest::newRow("collector layouts") << "SELECT id_layout_imp, COUNT(*) over() qtde FROM torvi_ven.layout_imp "
                                          "WHERE origem = 'CO' AND codigo_empresa = 1"
                                       << 1;
    // DECODE is given no default, so a type letter other than N, C or D would come out as null
    // instead of failing.
    QTest::newRow("record fields")
        << "SELECT C.*, DECODE(C.TIPO, 'N', 'NUMBER', 'C', 'VARCHAR2', 'D', 'DATE') TIPO_ORCL "
           "FROM TORVI_VEN.LAYOUT_IMP_CAMPO C WHERE C.ID_LAYOUT_IMP_REGISTRO = 1"
        << 2;
    QTest::newRow("destination chamber") << " SELECT /*PRG# 6886*/ id_camara \n   FROM torvi_mat.camara \n"
                                            "  WHERE codigo_camara = 13 "
                                         << 1;
    // The first half finds boxes by their own chamber, the second those whose chamber is null,
    // through the chamber of their address. Address 0 switches the address filter off:
    // decode(0,0,x,0) returns x, so nvl(address,0) is compared with itself and a box without an
    // address passes as 0 = 0. UNION also drops duplicates.
    QTest::newRow("transfer list")
        << "SELECT 0 selecionado, le.numero_caixa, p.codigo_produto, p.descricao, le.data_producao, le.data_validade, "
           "e.descricao descricao_endereco, le.id_lote_entrada FROM torvi_pcp.lote_entrada le "
           "JOIN torvi_ven.produto p ON p.sequencial_produto = le.sequencial_produto "
           "JOIN torvi_mat.almoxarifado a ON a.codigo_almoxarifado = le.codigo_almoxarifado "
           "JOIN torvi_mat.camara c ON c.id_camara = le.id_camara "
           "LEFT JOIN torvi_mat.endereco_almoxarifado e ON e.id_endereco_almoxarifado = le.id_endereco_almoxarifado "
           "WHERE a.codigo_empresa = 1 AND le.cancelado = 0 AND le.expedido = 0 AND c.codigo_camara = 12 "
           "AND nvl(e.id_endereco_almoxarifado,0) = decode(0,0,nvl(e.id_endereco_almoxarifado,0),0) "
           "UNION SELECT 0, le.numero_caixa, p.codigo_produto, p.descricao, le.data_producao, le.data_validade, "
           "e.descricao, le.id_lote_entrada FROM torvi_pcp.lote_entrada le "
           "JOIN torvi_ven.produto p ON p.sequencial_produto = le.sequencial_produto "
           "JOIN torvi_mat.almoxarifado a ON a.codigo_almoxarifado = le.codigo_almoxarifado "
           "JOIN torvi_mat.endereco_almoxarifado e ON e.id_endereco_almoxarifado = le.id_endereco_almoxarifado "
           "JOIN torvi_mat.camara c ON c.id_camara = e.id_camara WHERE a.codigo_empresa = 1 AND le.cancelado = 0 "
           "AND le.expedido = 0 AND c.codigo_camara = 12 AND le.id_camara is null ORDER BY 3, 5"
        << 2;
}

void tst_ErpSchema::screenStatementsRun()
{
    QFETCH(QString, sql);
    QFETCH(int, rows);
    QCOMPARE(count(sql), rows);
}

// Inserts an addressing without its date, user and import mark, and checks what the schema fills
// in by itself: the current time, the ERP's user, and null for the columns that have no default.
void tst_ErpSchema::addressingDefaults()
{
    // The second of slack on either side allows for a stored time without fractions. An insert at
    // 10:00:00.4 may be kept as 10:00:00, which would lie before an exact lower bound.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    exec(QStringLiteral("INSERT INTO torvi_pcp.enderecamento_caixa (ID_ENDERECAMENTO_CAIXA, ID_CAMARA, ID_LOTE_ENTRADA, "
                        "ID_ENDERECO_ALMOXARIFADO, OPERACAO) VALUES (11, 100, 3, NULL, 'E')"));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    Query q;
    q.setSql(QStringLiteral("SELECT DATA, USUARIO, IMPORTADO, DATA_SAIDA FROM torvi_pcp.ENDERECAMENTO_CAIXA "
                            "WHERE ID_ENDERECAMENTO_CAIXA = 11"));
    q.open();
    const QDateTime data = q.field(QStringLiteral("DATA")).asDateTime();
    QVERIFY2(data >= before && data <= after, qPrintable(data.toString(Qt::ISODate)));
    // The user comes out in upper case on both engines, although the server's connection logs on
    // as "torvi".
    QCOMPARE(q.field(QStringLiteral("USUARIO")).asString(), QStringLiteral("TORVI"));
    QVERIFY(q.field(QStringLiteral("IMPORTADO")).isNull());
    QVERIFY(q.field(QStringLiteral("DATA_SAIDA")).isNull());
}

// The rows cover the rule for choosing among open addressings: the newest date wins, then the
// higher id, and with none open the box is nowhere. They also cover the kinds of change that must
// trigger a new choice, namely insert, close, reopen, move, hand over and delete.
void tst_ErpSchema::boxFollowsOpenAddressing_data()
{
    // Steps on box 3 (box 2 sits open at 100/1000 since day 45352):
    // "in id chamber address day", "out id", "del id", "move id chamber address",
    // "give id box", "reopen id"; "-" is null.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("box3");
    QTest::addColumn<QString>("box2");

    QTest::newRow("first addressing") << QStringList{"in 11 100 1000 45353"} << "100/1000" << "100/1000";
    QTest::newRow("chamber alone") << QStringList{"in 11 200 - 45353"} << "200/-" << "100/1000";
    QTest::newRow("move: close then open")
        << QStringList{"in 11 100 1000 45353", "out 11", "in 12 200 2000 45354"} << "200/2000" << "100/1000";
    QTest::newRow("closed, none open") << QStringList{"in 11 100 1000 45353", "out 11"} << "-/-" << "100/1000";
    QTest::newRow("two open, newest date wins")
        << QStringList{"in 11 100 1000 45353", "in 12 200 2000 45354"} << "200/2000" << "100/1000";
    // The same two addressings as in the row before, entered in reverse. The later insert carries
    // the older date, so taking whatever was written last would wrongly give 100/1000.
    QTest::newRow("older date inserted last")
        << QStringList{"in 12 200 2000 45354", "in 11 100 1000 45353"} << "200/2000" << "100/1000";
    // Closing 12 must send the box back to the older addressing that is still open. Clearing the
    // position on close would give "-/-".
    QTest::newRow("newest closed, older open")
        << QStringList{"in 11 100 1000 45353", "in 12 200 2000 45354", "out 12"} << "100/1000" << "100/1000";
    // With equal dates the id decides: 15 was inserted first and still beats 14. The null address
    // must come along with the chamber, not be filled from the losing row.
    QTest::newRow("same date, higher id") << QStringList{"in 15 200 - 45353", "in 14 100 1000 45353"} << "200/-"
                                         << "100/1000";
    QTest::newRow("moved in place") << QStringList{"in 11 100 1000 45353", "move 11 200 -"} << "200/-" << "100/1000";
    // One update concerns two boxes. Box 3 loses its only open addressing and ends nowhere, while
    // box 2 gains one of day 45353, newer than its own of 45352, and moves to 200/2000.
    QTest::newRow("handed to another box") << QStringList{"in 11 200 2000 45353", "give 11 2"} << "-/-" << "200/2000";
    QTest::newRow("deleted") << QStringList{"in 11 100 1000 45353", "del 11"} << "-/-" << "100/1000";
    QTest::newRow("reopened") << QStringList{"in 11 100 1000 45353", "out 11", "reopen 11"} << "100/1000"
                              << "100/1000";
}

// Plays the steps on ENDERECAMENTO_CAIXA alone. No statement here writes to LOTE_ENTRADA, so a
// change in what place() reads comes from the schema itself.
void tst_ErpSchema::boxFollowsOpenAddressing()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, box3);
    QFETCH(QString, box2);
    // "-" becomes an invalid QVariant, which is bound as null. Any other word is taken as a
    // number, so "200" gives 200.
    auto value = [](const QString &word) { return word == u'-' ? QVariant() : QVariant(word.toLongLong()); };
    // Days are written as serial numbers, which makes older and newer easy to see in the table.
    // ErpTestDatabase::day turns them into the dates the statements bind.
    auto day = [](const QString &word) { return QVariant(ErpTestDatabase::day(word.toDouble())); };
    for (const QString &step : std::as_const(steps)) {
        const QStringList w = step.split(u' ');
        // The second word is the addressing's id in all the steps. value() returns an empty string
        // instead of asserting when a step has just one word, so a malformed step still gets to
        // the QFAIL below.
        const QVariant id = value(w.value(1));
        if (w[0] == u"in")
            exec(QStringLiteral("INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, "
                                "ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, OPERACAO, DATA) "
                                "VALUES (:id, 3, :camara, :endereco, 'E', :dia)"),
                 {{"id", id}, {"camara", value(w[2])}, {"endereco", value(w[3])}, {"dia", day(w[4])}});
        else if (w[0] == u"out")
            exec(QStringLiteral("UPDATE torvi_pcp.ENDERECAMENTO_CAIXA SET DATA_SAIDA = SYSDATE "
                                "WHERE ID_ENDERECAMENTO_CAIXA = :id"),
                 {{"id", id}});
        else if (w[0] == u"reopen")
            exec(QStringLiteral("UPDATE torvi_pcp.ENDERECAMENTO_CAIXA SET DATA_SAIDA = NULL "
                                "WHERE ID_ENDERECAMENTO_CAIXA = :id"),
                 {{"id", id}});
        else if (w[0] == u"del")
            exec(QStringLiteral("DELETE torvi_pcp.ENDERECAMENTO_CAIXA WHERE ID_ENDERECAMENTO_CAIXA = :id"), {{"id", id}});
        else if (w[0] == u"move")
            exec(QStringLiteral("UPDATE torvi_pcp.ENDERECAMENTO_CAIXA SET ID_CAMARA = :camara, "
                                "ID_ENDERECO_ALMOXARIFADO = :endereco WHERE ID_ENDERECAMENTO_CAIXA = :id"),
                 {{"id", id}, {"camara", value(w[2])}, {"endereco", value(w[3])}});
        else if (w[0] == u"give")
            exec(QStringLiteral("UPDATE torvi_pcp.ENDERECAMENTO_CAIXA SET ID_LOTE_ENTRADA = :caixa "
                                "WHERE ID_ENDERECAMENTO_CAIXA = :id"),
                 {{"id", id}, {"caixa", value(w[2])}});
        else
            QFAIL(qPrintable(step));
    }
    QCOMPARE(place(3), box3);
    QCOMPARE(place(2), box2);
    // No step touches box 1, so it acts as the control: an update that reached beyond the boxes
    // concerned would show here.
    QCOMPARE(place(1), QStringLiteral("100/1000"));
}

void tst_ErpSchema::transactionSpansSchemas_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("rolled back") << false;
    QTest::newRow("committed") << true;
}

// Writes to three schemas in one transaction and looks at the result from inside it and from a
// second connection, before and after its end. Both rows of the table run the same writes and
// differ only in whether the guard is committed.
void tst_ErpSchema::transactionSpansSchemas()
{
    QFETCH(bool, commit);
    Connection other(QStringLiteral("Outra"));
    // A second connection to the same database stands in for another workstation. Looking through
    // the first one would show its own uncommitted rows.
    other.adopt(m_db->open());
    // Each of the four counts is 0 before the writes and 1 after them, so the sum is 4 or 0 and a
    // partial commit would give something between. The last count is the box's own row, which no
    // statement here writes: the position that follows the addressing must belong to the same
    // transaction.
    const QString writes = QStringLiteral(
        "select (select count(*) from torvi_pcp.enderecamento_caixa where id_lote_entrada = 3) + "
        "(select count(*) from torvi_mat.historico_bloqueio_endereco where id_endereco_almoxarifado = 2000) + "
        "(select count(*) from torvi.torvi_session) + "
        "(select count(*) from torvi_pcp.lote_entrada where id_lote_entrada = 3 and id_camara = 200) n from dual");
    auto seen = [&](const QString &alias) {
        Query q(alias);
        q.setSql(writes);
        q.open();
        return int(q.field(0).asInteger());
    };
    {
        // The inner block ends the guard's life before the final checks. Leaving it without
        // commit() has to undo the writes.
        TransactionGuard guard(*m_db->connection);
        exec(QStringLiteral("INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, "
                            "ID_CAMARA, OPERACAO) VALUES (11, 3, 200, 'E')"));
        exec(QStringLiteral("INSERT INTO torvi_mat.HISTORICO_BLOQUEIO_ENDERECO (ID_HISTORICO_BLOQUEIO_ENDERECO, "
                            "ID_ENDERECO_ALMOXARIFADO, TIPO, DATA) VALUES (2, 2000, 'B', SYSDATE)"));
        exec(QStringLiteral("INSERT INTO torvi.TORVI_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '1', 1)"));
        // The writer sees its own four rows before the commit, which shows that the 0 on the other
        // connection comes from isolation and not from writes that failed to arrive.
        QCOMPARE(seen(QStringLiteral("Data_Base")), 4);
        // Another workstation reads at once, without waiting, and sees none of it yet.
        QCOMPARE(seen(QStringLiteral("Outra")), 0);
        if (commit)
            guard.commit();
    }
    QCOMPARE(seen(QStringLiteral("Data_Base")), commit ? 4 : 0);
    QCOMPARE(seen(QStringLiteral("Outra")), commit ? 4 : 0);
}

// A new Query draws each number, and the numbers must follow on without a gap. If opening a query
// ran the statement twice, the second value would be 13 instead of 12. The first value, 11, also
// lies clear of the ids the plant uses.
void tst_ErpSchema::sequenceGivesNextValues()
{
    for (int expected : {11, 12, 13}) {
        Query q;
        q.setSql(QStringLiteral("SELECT TORVI_PCP.SQ_ENDERECAMENTO_CAIXA.NEXTVAL SEQUENCIAL FROM DUAL"));
        q.open();
        QCOMPARE(q.field(QStringLiteral("SEQUENCIAL")).asInteger(), expected);
    }
}

// These statements go to the engine without passing through Query, so they carry the embedded
// engine's table names and numbered placeholders. The third column names the table whose scan
// would give the search away.
void tst_ErpSchema::addressingPathUsesIndexes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("table"); // the table searched, which must hold rows a scan would read

    // The table appears twice, in the outer search and in the MAX subquery. The counters cover the
    // whole statement, so both have to go through an index.
    QTest::newRow("box by number")
        << "SELECT ID_LOTE_ENTRADA FROM torvi_pcp__LOTE_ENTRADA L WHERE NUMERO_CAIXA = ?1 AND EXPEDIDO = 0 "
           "AND DATA_PRODUCAO = (SELECT MAX(DATA_PRODUCAO) FROM torvi_pcp__LOTE_ENTRADA "
           "WHERE NUMERO_CAIXA = L.NUMERO_CAIXA AND EXPEDIDO = 0)"
        << QVariantList{QStringLiteral("12345678901")} << "torvi_pcp__LOTE_ENTRADA";
    QTest::newRow("open addressing of a box")
        << "SELECT ID_ENDERECAMENTO_CAIXA FROM torvi_pcp__ENDERECAMENTO_CAIXA "
           "WHERE ID_LOTE_ENTRADA = ?1 AND DATA_SAIDA IS NULL"
        << QVariantList{1} << "torvi_pcp__ENDERECAMENTO_CAIXA";
    QTest::newRow("open addressings of a chamber and address")
        << "SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA EC WHERE EC.DATA_SAIDA IS NULL "
           "AND EC.ID_CAMARA = ?1 AND EC.ID_ENDERECO_ALMOXARIFADO = ?2"
        << QVariantList{100, 1000} << "torvi_pcp__ENDERECAMENTO_CAIXA";
    QTest::newRow("boxes of a chamber")
        << "SELECT ID_LOTE_ENTRADA FROM torvi_pcp__LOTE_ENTRADA WHERE ID_CAMARA = ?1" << QVariantList{100}
        << "torvi_pcp__LOTE_ENTRADA";
    QTest::newRow("chamber by code") << "SELECT ID_CAMARA FROM torvi_mat__CAMARA WHERE CODIGO_CAMARA = ?1"
                                     << QVariantList{12} << "torvi_mat__CAMARA";
    QTest::newRow("address by chamber and code")
        << "SELECT ID_ENDERECO_ALMOXARIFADO FROM torvi_mat__ENDERECO_ALMOXARIFADO WHERE ID_CAMARA = ?1 AND BUSCA = ?2"
        << QVariantList{100, 101} << "torvi_mat__ENDERECO_ALMOXARIFADO";
    QTest::newRow("barcode layout by length")
        << "SELECT ID_PARAMETRO_CODIGO_BARRAS FROM torvi_pcp__PARAMETRO_CODIGO_BARRAS WHERE CAMPO_CHAVE = ?1"
        << QVariantList{44} << "torvi_pcp__PARAMETRO_CODIGO_BARRAS";
}

// Rows read, not the plan's wording: a search through an index never steps
// through a whole table, nor builds an index of its own for the statement.
void tst_ErpSchema::addressingPathUsesIndexes()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(QString, table);
    // The plant has one barcode layout: a second one that the search does not want.
    exec(QStringLiteral("INSERT INTO torvi_pcp.PARAMETRO_CODIGO_BARRAS VALUES (2, 1, 'Etiqueta 48', 48)"));
    if (ErpTestDatabase::onServer()) {
        // The server's planner scans a table this small whatever indexes it has: told to
        // avoid scans, it reads the table through an index when one serves the search.
        QSqlQuery q(m_db->database());
        QString server = sql;
        // Rewrites the embedded spelling for the server: torvi_mat__CAMARA becomes
        // torvi_mat.CAMARA, and ?1 becomes a plain ?. The values are then bound by position, which
        // works because the numbers appear in ascending order in the statements.
        server.replace(QStringLiteral("__"), QStringLiteral("."));
        server.replace(QRegularExpression(QStringLiteral("\\?\\d")), QStringLiteral("?"));
        // The explicit transaction holds three things together: SET LOCAL lasts until its end, the
        // search runs under that setting, and the statistics view below counts what this
        // transaction has done so far.
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        // This makes sequential scans costly for the planner but does not forbid them. With no
        // usable index the table is still scanned, and seq_scan records it.
        QVERIFY(q.exec(QStringLiteral("SET LOCAL enable_seqscan = off")));
        QVERIFY2(q.prepare(server), qPrintable(q.lastError().text()));
        for (const QVariant &v : std::as_const(values))
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        while (q.next()) {
        }
        // The statistics hold the folded names, so "torvi_mat__CAMARA" has to become the pair
        // torvi_mat and camara.
        const QStringList name = table.toLower().split(QStringLiteral("__"));
        QVERIFY(q.exec(QStringLiteral("SELECT seq_scan, coalesce(idx_scan, 0) FROM pg_stat_xact_user_tables "
                                      "WHERE schemaname = '%1' AND relname = '%2'").arg(name[0], name[1])));
        QVERIFY(q.next());
        const int scanned = q.value(0).toInt();
        const int throughIndex = q.value(1).toInt();
        // The figures are read into variables first, since they belong to the transaction that
        // ends here. The rollback also puts the planner setting back for the connection.
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(scanned, 0);
        // Zero scans alone could mean that the table was not read at all. This check shows that an
        // index did the work.
        QVERIFY(throughIndex > 0);
        return;
    }
    sqlite3 *db = Sqlite::handle(m_db->database());
    const qlonglong rows = Sqlite::execute(db, QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    // SQLite counts the steps forward within a full scan, and a table of one row may offer none to
    // count. Two rows are the least with which a scan shows up.
    QVERIFY2(rows >= 2, qPrintable(QStringLiteral("%1 holds %2 rows: too few for a scan to show").arg(table).arg(rows)));

    sqlite3_stmt *statement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        // The UTF-8 bytes are a temporary that is gone after this statement, so SQLITE_TRANSIENT
        // makes SQLite take its own copy. Values that are not strings are bound as 64-bit
        // integers, and parameters are numbered from 1, hence i + 1.
        const int rc = v.typeId() == QMetaType::QString
                           ? sqlite3_bind_text(statement, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT)
                           : sqlite3_bind_int64(statement, i + 1, v.toLongLong());
        QCOMPARE(rc, SQLITE_OK);
    }
    int rc = SQLITE_ROW;
    // The rows themselves are of no interest, but the statement has to run to its end: the
    // counters grow as it is stepped.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    // Both counters belong to the statement and must be read before it is finalized. Finalizing
    // comes ahead of the checks because a failing QCOMPARE returns at once and would leave the
    // statement open on the connection.
    const int scanned = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
    const int ownIndex = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_AUTOINDEX, 0);
    sqlite3_finalize(statement);
    QCOMPARE(rc, SQLITE_DONE);
    QCOMPARE(scanned, 0);
    // Above zero means that the engine built a temporary index while running. That avoids a
    // full-scan count on later look-ups, yet shows that the schema has no index fit for the
    // search.
    QCOMPARE(ownIndex, 0);
}

// The sizes lie on either side of two limits. 1500 exceeds the 1000 pages at which SQLite by
// default checkpoints within the commit, and here that commit must still leave the file alone. At
// 9000 the commit itself has to do the copying.
void tst_ErpSchema::logReturnsToTheFileAtAQuietMoment_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("inTheCommit");
    QTest::newRow("a label's few pages") << 10 << false;
    QTest::newRow("past the usual threshold") << 1500 << false;
    QTest::newRow("past what quiet moments allow") << 9000 << true;
}

// Committed pages live in the log until a checkpoint copies them into the
// file: the file's size shows when that happened.
void tst_ErpSchema::logReturnsToTheFileAtAQuietMoment()
{
    // The embedded file's own log (WAL): a server keeps its log itself.
    if (ErpTestDatabase::onServer())
        return;
    QFETCH(int, pages);
    QFETCH(bool, inTheCommit);
    sqlite3 *db = Sqlite::handle(m_db->database());
    Sqlite::execute(db, QStringLiteral("CREATE TABLE scratch (b BLOB)"));
    // Lets the event loop run so that pages logged by the setup and the CREATE TABLE can reach the
    // file first. Otherwise their late arrival would be taken for growth caused by the insert.
    QTest::qWait(400);
    const QString file = QDir(m_db->folder()).filePath(QStringLiteral("erp.db"));
    const qint64 before = QFileInfo(file).size();

    Sqlite::execute(db, QStringLiteral("BEGIN IMMEDIATE"));
    // The recursive query counts from 1 to ?1, giving that many blobs of 3000 bytes. At SQLite's
    // default page size of 4096 bytes two of them do not fit on one page, so rows and pages come
    // to about the same number. One transaction puts them all into a single commit.
    Sqlite::execute(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                                       "INSERT INTO scratch SELECT zeroblob(3000) FROM n"),
                    {pages});
    Sqlite::execute(db, QStringLiteral("COMMIT"));
    // Measured straight after the commit, before the event loop gets a turn, so growth seen here
    // was done by the commit and not by later work in a quiet moment.
    const bool grownAtCommit = QFileInfo(file).size() > before;
    QCOMPARE(grownAtCommit, inTheCommit);

    // The macro keeps the event loop running while it waits, and that is when the postponed
    // copying can happen. The 9000-page case passes at once, its file having grown already. For
    // ten pages the test makes no claim about when they reach the file.
    if (pages >= 1000)
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > before, 5000);
    // The rows are readable wherever their pages lie, in the log or in the file.
    QCOMPARE(Sqlite::execute(db, QStringLiteral("SELECT COUNT(*) FROM scratch")).toInt(), pages);
}

// Closes the test's own connection and opens the database again under another name, so the counts
// come from what was stored. The number of messages must equal the one taken before, and the three
// chambers of the plant must still be there.
void tst_ErpSchema::reopeningKeepsTheData()
{
    // The folder and the catalogue's count are taken while the first connection is open, because
    // count() needs it.
    const QString folder = m_db->folder();
    const int catalogue = count(QStringLiteral("select * from torvi.erro_mensagem"));
    m_db->connection->close();
    ErpDb::OpenOptions options;
    if (ErpTestDatabase::onServer())
        options.server = ErpTestDatabase::serverOptions(m_db->serverDatabase());
    else
        options.folder = folder;
    options.connectionName = QStringLiteral("de-novo");
    ErpDb::open(options);
    // Two names are in play: "De_Novo" is the alias a Query asks for, "de-novo" the connection
    // name that ErpDb opened and adopt() takes over.
    Connection again(QStringLiteral("De_Novo"));
    again.adopt(options.connectionName);
    QCOMPARE(count(QStringLiteral("select * from torvi.erro_mensagem"), QStringLiteral("De_Novo")), catalogue);
    QCOMPARE(count(QStringLiteral("select * from torvi_mat.camara"), QStringLiteral("De_Novo")), 3);
    // The adopting Connection lets go first, then ErpDb closes the connection under its name.
    again.close();
    ErpDb::close(options.connectionName);
}

// With createIfMissing off, opening must fail and leave nothing behind: no database file and no
// connection registered under the name, which a later attempt could stumble over.
void tst_ErpSchema::missingDatabaseIsNotCreatedWhenNotAsked()
{
    QTemporaryDir dir;
    ErpDb::OpenOptions options;
    // The folder is a subfolder of the temporary one that has not been created, so neither it nor
    // a database file exists when open is called.
    options.folder = dir.filePath(QStringLiteral("nova"));
    options.connectionName = QStringLiteral("ausente");
    options.createIfMissing = false;
    if (ErpTestDatabase::onServer()) {
        options.server = ErpTestDatabase::serverOptions(m_db->serverDatabase() + QStringLiteral("_ausente"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ErpDb::open(options));
        QVERIFY(!QSqlDatabase::contains(options.connectionName));
        // Nor is the schema put into a database that has none.
        options.server.database = m_db->emptyServerDatabase();
        try {
            ErpDb::open(options);
            QFAIL("a database without the schema must not open");
        } catch (const DatabaseError &e) {
            // The text is checked as well as the type, since a refused logon could raise the same
            // DatabaseError and would prove nothing about the schema.
            QVERIFY2(e.message().contains(QStringLiteral("não tem o esquema do ERP")), qPrintable(e.message()));
        }
        QVERIFY(!QSqlDatabase::contains(options.connectionName));
        return;
    }
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ErpDb::open(options));
    QVERIFY(!QFileInfo::exists(QDir(options.folder).filePath(QStringLiteral("erp.db"))));
    QVERIFY(!QSqlDatabase::contains(options.connectionName));
}

// Creates a database in a place where an earlier creation broke off, and checks that the result is
// complete: the role is there and can be taken with the password given at creation.
void tst_ErpSchema::creationIgnoresAnUnfinishedOne()
{
    if (ErpTestDatabase::onServer()) {
        // The server's database is built in one transaction: none is ever half built.
        // An empty one gets the schema when asked, with the role's password given.
        ErpDb::OpenOptions options;
        // The server branch has no leftover file to set up. It starts from an empty database and
        // compares the new one's message catalogue with that of the test's own.
        options.server = ErpTestDatabase::serverOptions(m_db->emptyServerDatabase());
        options.connectionName = QStringLiteral("nova");
        options.rolePassword = QStringLiteral("QUALQUER");
        ErpDb::open(options);
        {
            Connection fresh(QStringLiteral("Nova"));
            fresh.adopt(options.connectionName);
            QCOMPARE(count(QStringLiteral("select * from torvi.papel_banco"), QStringLiteral("Nova")), 1);
            QCOMPARE(count(QStringLiteral("select * from torvi.erro_mensagem"), QStringLiteral("Nova")),
                     count(QStringLiteral("select * from torvi.erro_mensagem")));
            Query role(QStringLiteral("Nova"));
            // Taking the role with the password from options.rolePassword shows that creation
            // stored that password, not just the role's name.
            role.setSql(QStringLiteral("SET ROLE TORVI_USER IDENTIFIED BY QUALQUER"));
            role.exec();
        }
        ErpDb::close(options.connectionName);
        return;
    }
    QTemporaryDir dir;
    // The leftover has the database's name with a suffix added, and its content is no database at
    // all. Had open() picked it up and carried on with it, the queries below would fail.
    const QString leftover = dir.filePath(QStringLiteral("erp.db.building-morto"));
    {
        QFile file(leftover);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("meio banco");
    }
    ErpDb::OpenOptions options;
    options.folder = dir.path();
    options.connectionName = QStringLiteral("nova");
    options.rolePassword = QStringLiteral("QUALQUER");
    ErpDb::open(options);
    {
        Connection fresh(QStringLiteral("Nova"));
        fresh.adopt(options.connectionName);
        QCOMPARE(count(QStringLiteral("select * from torvi.papel_banco"), QStringLiteral("Nova")), 1);
        Query role(QStringLiteral("Nova"));
        role.setSql(QStringLiteral("SET ROLE TORVI_USER IDENTIFIED BY QUALQUER"));
        role.exec();
    }
    ErpDb::close(options.connectionName);
    // Creation also has to clear the remains away, and the finished database must stand under its
    // proper name.
    QVERIFY(!QFileInfo::exists(leftover));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("erp.db"))));
}

// Builds the main function around a QCoreApplication: no display is needed, yet there is an event
// loop, which the log test depends on.
QTEST_GUILESS_MAIN(tst_ErpSchema)
#include "tst_erpschema.moc"
