// The shared services routines against a real database.
#include "sql/errors.h"
#include "sql/query.h"
#include "services/utorvi.h"
#include "support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QtTest>

using namespace Platform;
using namespace U_TORVI;

// Runs the shared routines against a new database for each test and each data row, on PostgreSQL
// or SQLite. init makes both answer alike, with company 12 and a sequence whose next number is 42,
// so the tests need no branch of their own. The small helpers exec and scalar go through Query, as
// the routines' callers do, and cleanup drops the database.
class tst_UTorvi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void nomeEmpresa_data();
    void nomeEmpresa();
    void sessionQuestions();
    void proximoSequencialTrimsAndRenamesTheFailure();
    void keptQueryAnswersAsAFreshOne();
    void buscaCampo();
    void clausulaIn_data();
    void clausulaIn();
    void nomeEstacao_data();
    void nomeEstacao();
    void substituiTudo_data();
    void substituiTudo();
    void substituiNoSqlWorksLineByLine();

private:
    void exec(const QString &sql);
    QString scalar(const QString &sql);
    std::unique_ptr<TestDatabase> m_db;
};

void tst_UTorvi::exec(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.exec();
}

// Gives the first column of the first row as text, whatever its type, so counts and numbers are
// compared as strings such as "0" or "2.5".
QString tst_UTorvi::scalar(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.open();
    return q.field(0).asString();
}

void tst_UTorvi::init()
{
    m_db = std::make_unique<TestDatabase>();
    if (m_db->isPostgresql()) {
        // The ERP's routines and sequence as the server has them.
        for (const QString &sql : {
                 QStringLiteral("CREATE FUNCTION torvi.pkg_torvi__get_empresa() RETURNS integer LANGUAGE sql AS 'SELECT 12'"),
                 QStringLiteral("CREATE FUNCTION torvi.uid() RETURNS numeric LANGUAGE sql AS 'SELECT 7'"),
                 QStringLiteral("CREATE SEQUENCE torvi_pcp.sq_enderecamento_caixa START 42"),
             }) {
            // These statements go straight to the driver, and a failure shows the server's own
            // text.
            QSqlQuery q(m_db->database());
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        }
        m_db->readopt();
    } else {
        // SQLite has no stored functions, so the package's routine is registered on the connection
        // under a flattened name, with no arguments and the same answer, 12, as on the server.
        Sqlite::addFunction(Sqlite::handle(m_db->database()), QStringLiteral("torvi__pkg_torvi__get_empresa"), 0,
                            [](const QVariantList &) { return QVariant(12); });
        exec(QStringLiteral("CREATE TABLE torvi_pcp.ORA_SEQUENCES (SEQUENCE_NAME VARCHAR2(128) PRIMARY KEY, "
                            "LAST_NUMBER NUMBER NOT NULL, INCREMENT_BY NUMBER DEFAULT 1 NOT NULL)"));
        // The table keeps the last number given, not the next: 41 with an increment of 1 makes the
        // first call return 42, as START 42 does on PostgreSQL.
        exec(QStringLiteral("INSERT INTO torvi_pcp.ORA_SEQUENCES VALUES ('SQ_ENDERECAMENTO_CAIXA', 41, 1)"));
    }
    exec(QStringLiteral("CREATE TABLE torvi_fis.EMPRESA (CODIGO_EMPRESA NUMBER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60))"));
    // Stored in mixed case, so that the upper-case name expected in nomeEmpresa can only come from
    // the routine.
    exec(QStringLiteral("INSERT INTO torvi_fis.empresa VALUES (1, 'Frigorífico Sul Ltda')"));
    exec(QStringLiteral("CREATE TABLE torvi.CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(100))"));
    exec(QStringLiteral("CREATE TABLE torvi_mat.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO NUMBER PRIMARY KEY, "
                        "ID_CAMARA NUMBER, BUSCA NUMBER, DESCRICAO VARCHAR2(60))"));
    // This row and the next share BUSCA 102 and differ in the chamber, which gives buscaCampo a
    // case that only an extra condition can settle.
    exec(QStringLiteral("INSERT INTO torvi_mat.endereco_almoxarifado VALUES (7, 1, 102, 'A-01-02')"));
    exec(QStringLiteral("INSERT INTO torvi_mat.endereco_almoxarifado VALUES (8, 2, 102, 'B-01-02')"));
}

void tst_UTorvi::cleanup()
{
    m_db.reset();
}

void tst_UTorvi::nomeEmpresa_data()
{
    QTest::addColumn<double>("codigo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("zero is every company") << 0.0 << "<Todas>";
    QTest::newRow("negative is every company") << -5.0 << "<Todas>";
    QTest::newRow("known, upper case") << 1.0 << "FRIGORÍFICO SUL LTDA";
    QTest::newRow("unknown") << 99.0 << "";
}

void tst_UTorvi::nomeEmpresa()
{
    QFETCH(double, codigo);
    QFETCH(QString, nome);
    // With the connection closed a query would fail, so the rows for 0 and -5 pass only if the
    // routine answers from the code alone.
    if (codigo <= 0)
        m_db->connection->close(); // must not touch the database
    QCOMPARE(F_NomeEmpresa(codigo), nome);
}

void tst_UTorvi::sessionQuestions()
{
    QCOMPARE(F_UsuarioBanco(), QStringLiteral("TESTER"));
    QCOMPARE(F_CodigoUsuario(), 7);
    QCOMPARE(F_EmpresaAtual(), QVariant(qint32(12)));
    // The difference is taken without its sign, since the server's clock may be ahead or behind;
    // under five seconds passes.
    QVERIFY(qAbs(F_DataHoraServidor().secsTo(QDateTime::currentDateTime())) < 5);
}

void tst_UTorvi::proximoSequencialTrimsAndRenamesTheFailure()
{
    // The spaces and the tab around the name are dropped. The next call, without them, gives 43,
    // which shows that both reached the same sequence.
    QCOMPARE(F_ProximoSequencial(QStringLiteral("  TORVI_PCP.SQ_ENDERECAMENTO_CAIXA\t")), 42.0);
    QCOMPARE(F_ProximoSequencial(QStringLiteral("TORVI_PCP.SQ_ENDERECAMENTO_CAIXA")), 43.0);
    try {
        // Padded too, to show that the message carries the trimmed name.
        F_ProximoSequencial(QStringLiteral(" TORVI_PCP.SQ_NENHUMA "));
        QFAIL("must fail");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Sequence TORVI_PCP.SQ_NENHUMA não existe!"));
    }
}

void tst_UTorvi::keptQueryAnswersAsAFreshOne()
{
    // A label's reading asks these on queries it keeps: each call a new answer, never left open.
    Platform::Query kept;
    // Asked twice on one query object: the second call has to run again on a query already used,
    // and the query must be closed afterwards.
    QCOMPARE(F_EmpresaAtual(kept), QVariant(qint32(12)));
    QCOMPARE(F_EmpresaAtual(kept), QVariant(qint32(12)));
    QVERIFY(!kept.isOpen());
    Platform::Query sequence;
    // Starts at 42 again because init built a new database with a new sequence.
    QCOMPARE(F_ProximoSequencial(QStringLiteral("TORVI_PCP.SQ_ENDERECAMENTO_CAIXA"), sequence), 42.0);
    QCOMPARE(F_ProximoSequencial(QStringLiteral("TORVI_PCP.SQ_ENDERECAMENTO_CAIXA"), sequence), 43.0);
    QVERIFY(!sequence.isOpen());
    try {
        F_ProximoSequencial(QStringLiteral("TORVI_PCP.SQ_NENHUMA"), sequence);
        QFAIL("must fail");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Sequence TORVI_PCP.SQ_NENHUMA não existe!"));
    }
    // The failed call must neither spoil the kept query nor use up a number of the good sequence,
    // so 44 follows 43.
    QCOMPARE(F_ProximoSequencial(QStringLiteral("TORVI_PCP.SQ_ENDERECAMENTO_CAIXA"), sequence), 44.0);
}

void tst_UTorvi::buscaCampo()
{
    const QString table = QStringLiteral("torvi_mat.endereco_almoxarifado");
    // The sought value comes as a double here, as text in the next call and as an integer in the
    // third; all of them must match the numeric column.
    QCOMPARE(F_BuscaCampo(table, QStringLiteral("descricao"), QStringLiteral("busca"), QString(), 102.0).toString(),
             QStringLiteral("A-01-02"));
    // The condition on chamber 2 leaves only row 8 of the two with BUSCA 102.
    QCOMPARE(F_BuscaCampo(table, QStringLiteral("descricao"), QStringLiteral("busca"), QStringLiteral("id_camara = 2"),
                          QStringLiteral("102"))
                 .toString(),
             QStringLiteral("B-01-02"));
    QCOMPARE(F_BuscaCampo(table, QStringLiteral("id_endereco_almoxarifado"), QStringLiteral("busca"), QString(), 102)
                 .toInt(),
             7);
    // No row matches 999, and the answer is a null variant, which a caller can tell from an empty
    // text.
    QVERIFY(F_BuscaCampo(table, QStringLiteral("descricao"), QStringLiteral("busca"), QString(), 999).isNull());
}

void tst_UTorvi::clausulaIn_data()
{
    // An empty column name marks a kind of value that must be refused; otherwise it names the
    // column where the value has to land.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    // Stored as text, so the leading zeros survive; as a number it would come back as 11.
    QTest::newRow("text") << QVariant(QStringLiteral("00000000011")) << "CARACTER" << "00000000011";
    QTest::newRow("integer") << QVariant(int(5)) << "NUMERO" << "5";
    QTest::newRow("float") << QVariant(2.5) << "NUMERO" << "2.5";
    QTest::newRow("date") << QVariant(QDateTime(QDate(2026, 12, 15), QTime(8, 30))) << "DATA" << "15/12/2026 08:30:00";
    QTest::newRow("boolean") << QVariant(true) << "" << "";
    // The same 5 is accepted as an int, so it is the variant's type that decides, not the value.
    QTest::newRow("64-bit integer") << QVariant(qlonglong(5)) << "" << "";
    QTest::newRow("null") << QVariant() << "" << "";
}

void tst_UTorvi::clausulaIn()
{
    QFETCH(QVariant, value);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    // A list under another key, which has to be still there after key 0 is erased.
    Pr_GravaClausulaIn(1, QStringLiteral("outra lista"));
    // Nothing is stored under key 0 yet, so this also shows that erasing an empty list raises no
    // error.
    Pr_ApagaClausulaIn(0);
    if (column.isEmpty()) {
        try {
            Pr_GravaClausulaIn(0, value);
            QFAIL("must refuse the kind");
        } catch (const Error &e) {
            QCOMPARE(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
        // A refused value must leave no half-written row behind.
        QCOMPARE(scalar(QStringLiteral("select count(*) from torvi.clausula_in where chave = 0")), QStringLiteral("0"));
        return;
    }
    Pr_GravaClausulaIn(0, value);
    QCOMPARE(scalar(QStringLiteral("select ") + column + QStringLiteral(" from torvi.clausula_in where chave = 0")), stored);
    Pr_ApagaClausulaIn(0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi.clausula_in where chave = 0")), QStringLiteral("0"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi.clausula_in where chave = 1")), QStringLiteral("1"));
}

void tst_UTorvi::nomeEstacao_data()
{
    // isComputer tells which source is expected: true for the machine's host name, false for the
    // client name itself.
    QTest::addColumn<QByteArray>("clientName");
    QTest::addColumn<bool>("isComputer");
    // A null array, not merely an empty one: the test takes it as the sign to remove the variable.
    QTest::newRow("unset") << QByteArray() << true;
    QTest::newRow("Console") << QByteArray("Console") << true;
    QTest::newRow("MS Sans Serif") << QByteArray("MS Sans Serif") << true;
    QTest::newRow("three letters") << QByteArray("abc") << true;
    QTest::newRow("question mark") << QByteArray("Esta?cao") << true;
    // Long enough and of plain characters, so it is used as it is, in upper case: ESTACAO07.
    QTest::newRow("plain client name") << QByteArray("Estacao07") << false;
}

void tst_UTorvi::nomeEstacao()
{
    QFETCH(QByteArray, clientName);
    QFETCH(bool, isComputer);
    if (clientName.isNull())
        qunsetenv("ClientName");
    else
        qputenv("ClientName", clientName);
    // The host name is cut to 15 characters, while the client name is expected whole.
    const QString expected = isComputer ? QSysInfo::machineHostName().left(15).toUpper()
                                        : QString::fromLatin1(clientName).toUpper();
    QCOMPARE(F_NomeEstacao(), expected);
    // The variable belongs to the whole process, so it is removed before the tests that follow.
    qunsetenv("ClientName");
}

void tst_UTorvi::substituiTudo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sought");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    // The search goes from the left and past what it replaced: the first two letters become b, the
    // third stays, giving ba.
    QTest::newRow("no overlap") << "aaa" << "aa" << "b" << "ba";
    // The replacement contains the sought text; searching it again would never end.
    QTest::newRow("replacement not searched again") << "abc" << "b" << "bb" << "abbc";
    QTest::newRow("case significant") << "Filtro FILTRO" << "FILTRO" << "x" << "Filtro x";
    // An empty text would match at every position, so the input has to come back unchanged.
    QTest::newRow("empty sought") << "abc" << "" << "x" << "abc";
    QTest::newRow("marker") << "AND 1=1 /*FILTRO*/" << "/*FILTRO*/" << "AND d = :DATA" << "AND 1=1 AND d = :DATA";
}

void tst_UTorvi::substituiTudo()
{
    QFETCH(QString, text);
    QFETCH(QString, sought);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    QCOMPARE(F_SubstituiTudo(text, sought, replacement), result);
}

void tst_UTorvi::substituiNoSqlWorksLineByLine()
{
    Query q;
    // The first marker is broken across two lines and the second stands whole on the last. Only
    // the whole one is replaced; the broken one stays an ordinary SQL comment, so the statement
    // still runs.
    q.setSql(QStringList{QStringLiteral("select count(*) from torvi.clausula_in where chave = :c /*FIL"),
                         QStringLiteral("TRO*/ /*FILTRO*/")});
    // Set before the replacement, which changes the query's text: the parameter's value has to
    // outlive that change.
    q.setInteger(QStringLiteral("c"), 0);
    Pr_SubstituiNoSQL(q, QStringLiteral("/*FILTRO*/"), QStringLiteral("and 1 = 1"));
    QCOMPARE(q.sql().at(1), QStringLiteral("TRO*/ and 1 = 1"));
    q.open(); // the parameter kept its value
    // The table is empty, but a count still returns one row, holding 0.
    QCOMPARE(q.field(0).asInteger(), 0);
}

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_UTorvi)
#include "tst_utorvi.moc"
