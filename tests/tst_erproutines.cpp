// The embedded ERP database's server routines, called with the server's own
// statements through the query layer: session company and language settings, the
// error catalogue, accounting inconsistencies, box transfers, users and the role.
#include "erpdb/embeddeddatabase.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "sql/sqlite/sqlitefunctions.h"
#include "support/erptestdatabase.h"

#include <QRandomGenerator>
#include <QUuid>
#include <QtTest>

using namespace Platform;

// Calls the ERP database's stored routines with the statement texts a client would send, and
// compares answers, table rows and Oracle-style error texts. Each test starts from a fresh plant
// made by init(), sends its statements through scalar(), exec() or failure(), and often reads the
// box back with place(). Session state is tested by opening a second connection to the same
// database and checking that it sees nothing of the first one's settings, keys or locks. Some
// logon, role and lock tests allow for the database being either the embedded file or a server.
class tst_ErpRoutines : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row, so renaming one of the two without the other breaks the pair.
    void company_data();
    void company();
    void companyBelongsToTheConnection();
    void nlsParametersBelongToTheSession();
    void keyListBelongsToTheSession();
    void errorMessage_data();
    void errorMessage();
    void errorCatalogueIsDataInItsOrder();
    void inconsistenciesAreRecordedThenCleared();
    void scheduledAccountingFailsTheNextRoutineOnce();
    void transferSelectedBoxes();
    void transferByNumber_data();
    void transferByNumber();
    void transferToAddress_data();
    void transferToAddress();
    void transferFollowsTheCallersTransaction_data();
    void transferFollowsTheCallersTransaction();
    void transferErrors_data();
    void transferErrors();
    void failedTransferLeavesNothing();
    void userBeforeLogOn();
    void logOn_data();
    void logOn();
    void passwordsAreSaltedHashesOnly();
    void hashesStoredByEarlierReleasesStillLogOn_data();
    void hashesStoredByEarlierReleasesStillLogOn();
    void setRole_data();
    void setRole();
    void setRoleKeepsThePasswordOutOfTheServersLog_data();
    void setRoleKeepsThePasswordOutOfTheServersLog();
    void userLocksBelongToTheSession_data();
    void userLocksBelongToTheSession();

private:
    // The default alias is the connection the fixture's database serves; tests with a second
    // session pass "Outra" instead.
    QString scalar(const QString &sql, const QVariantMap &params = {}, const QString &alias = QStringLiteral("Data_Base"));
    void exec(const QString &sql, const QVariantMap &params = {}, const QString &alias = QStringLiteral("Data_Base"));
    QString failure(const QString &sql, const QVariantMap &params = {});
    // "chamber/address:open addressings" of a box row, "-" for null.
    QString place(int box);

    std::unique_ptr<ErpTestDatabase> m_db;
};

namespace {
// Parameter names are written here in lower case and must match the keys of the maps the tests
// pass, such as "empresa".
const QString kSetCompany = QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(:empresa); END;");
const QString kGetCompany = QStringLiteral("select TORVI.PKG_TORVI.Get_Empresa EMPRESA from dual");
// The padding blanks and line breaks are part of the text handed to the query layer, so the
// statement is also a test that such layout is accepted.
const QString kTransferEnd = QStringLiteral(
    " BEGIN             \n"
    "   torvi_pcp.pkg_enderecamento_caixa.transferir_caixa_camara_end( :p_id_camara_destino, :id_lote_entrada, "
    ":id_endereco ); \n"
    " END;              ");
} // namespace

// Qt Test calls this before each test function and before each data row, so no row sees what
// another one wrote. The tests count on this plant: boxes 1 and 2 at chamber 100, address 1000,
// with one open addressing each; box 3 without a place; box 4 shipped, with the same number as box
// 1. That makes two addressing rows at the start.
void tst_ErpRoutines::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
}

void tst_ErpRoutines::cleanup()
{
    m_db.reset();
}

// Gives the first field of the first row as text, so numbers are compared as strings such as "12".
// A DatabaseError is not caught here and reaches the caller.
QString tst_ErpRoutines::scalar(const QString &sql, const QVariantMap &params, const QString &alias)
{
    Query q(alias);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q.field(0).asString();
}

// Runs a statement whose result is not needed. It lets a DatabaseError through, so a plain exec()
// in a test also asserts that the statement succeeds.
void tst_ErpRoutines::exec(const QString &sql, const QVariantMap &params, const QString &alias)
{
    Query q(alias);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.exec();
}

// Turns the outcome into text that can be compared: the error's message, or an empty string when
// the statement succeeded. Only DatabaseError is caught; another exception would end the test.
QString tst_ErpRoutines::failure(const QString &sql, const QVariantMap &params)
{
    try {
        exec(sql, params);
    } catch (const DatabaseError &e) {
        return e.message();
    }
    return QString();
}

// Packs the box row and its addressings into one string, so a single comparison shows whether the
// two agree. A box in chamber 100 at address 1000 with one open stay reads "100/1000:1"; a box
// with neither place nor open stay reads "-/-:0".
QString tst_ErpRoutines::place(int box)
{
    return scalar(QStringLiteral("select nvl(to_char(l.id_camara), '-') || '/' || nvl(to_char(l.id_endereco_almoxarifado), '-') "
                                 "|| ':' || (select count(*) from torvi_pcp.enderecamento_caixa e "
                                 "where e.id_lote_entrada = l.id_lote_entrada and e.data_saida is null) "
                                 "from torvi_pcp.lote_entrada l where l.id_lote_entrada = :id"),
                  {{"id", box}});
}

void tst_ErpRoutines::company_data()
{
    // The values are set in turn, and the expected text is what the session reports after the last
    // one.
    QTest::addColumn<QVariantList>("set");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none set: the default company") << QVariantList{} << "1";
    // The client may bind a whole number as a double; the routine must still answer "12" and not
    // "12.0".
    QTest::newRow("set as a floating-point number") << QVariantList{12.0} << "12";
    QTest::newRow("last one set") << QVariantList{3, 5} << "5";
    QTest::newRow("zero, all companies") << QVariantList{0} << "0";
    QTest::newRow("numeric text") << QVariantList{QStringLiteral("7")} << "7";
}

void tst_ErpRoutines::company()
{
    QFETCH(QVariantList, set);
    QFETCH(QString, expected);
    // With an empty list nothing is set, so the query reads the default company of a new session.
    for (const QVariant &value : std::as_const(set))
        exec(kSetCompany, {{"empresa", value}});
    QCOMPARE(scalar(kGetCompany), expected);
}

void tst_ErpRoutines::companyBelongsToTheConnection()
{
    // The second connection goes to the same database under its own alias, so a company kept in a
    // table or in the process instead of the session would show up in both.
    Connection other(QStringLiteral("Outra"));
    other.adopt(m_db->open());
    exec(kSetCompany, {{"empresa", 12.0}});
    exec(kSetCompany, {{"empresa", 7.0}}, QStringLiteral("Outra"));
    QCOMPARE(scalar(kGetCompany), QStringLiteral("12"));
    QCOMPARE(scalar(kGetCompany, {}, QStringLiteral("Outra")), QStringLiteral("7"));
    // Text that is no number must fail before the setting is touched, which is why the company
    // read next is still 12.
    QCOMPARE(failure(kSetCompany, {{"empresa", QStringLiteral("doze")}}),
             QStringLiteral("ORA-06502: PL/SQL: numeric or value error: character to number conversion error"));
    QCOMPARE(scalar(kGetCompany), QStringLiteral("12"));
}

void tst_ErpRoutines::nlsParametersBelongToTheSession()
{
    // This session never runs SET_NLS_PARAMETERS. It is opened before the first one does, so the
    // last check shows that the change did not spread.
    const QString other = m_db->open();
    QVERIFY(ErpDb::sessionInfo(m_db->database()).nlsParameters.isEmpty());
    const QString dateAsText = QStringLiteral("SELECT 'dia ' || TO_DATE('05/03/2026', 'DD/MM/YYYY') FROM DUAL");
    // Joining a date to text converts it with the session's date format. Before the call that
    // gives the month name and a two-digit year, after it 05/03/2026 from the same statement.
    QCOMPARE(scalar(dateAsText), QStringLiteral("dia 05-MAR-26"));
    exec(QStringLiteral("BEGIN TORVI.SET_NLS_PARAMETERS; END;"));
    QCOMPARE(scalar(dateAsText), QStringLiteral("dia 05/03/2026"));
    const auto nls = ErpDb::sessionInfo(m_db->database()).nlsParameters;
    QCOMPARE(nls.value(QStringLiteral("NLS_DATE_FORMAT")), QStringLiteral("DD/MM/YYYY"));
    QCOMPARE(nls.value(QStringLiteral("NLS_NUMERIC_CHARACTERS")), QStringLiteral(",."));
    // The false argument looks the connection up without opening it, so the check reads the
    // session as it stands.
    QVERIFY(ErpDb::sessionInfo(QSqlDatabase::database(other, false)).nlsParameters.isEmpty());
}

void tst_ErpRoutines::keyListBelongsToTheSession()
{
    Connection other(QStringLiteral("Outra"));
    other.adopt(m_db->open());
    // Both sessions insert under the same key, 0. Count and text are read together:
    // "1:12345678901" says that there is one row and that it is the session's own.
    exec(QStringLiteral("INSERT INTO TORVI.CLAUSULA_IN (CHAVE, CARACTER) VALUES (0, '12345678901')"));
    exec(QStringLiteral("INSERT INTO TORVI.CLAUSULA_IN (CHAVE, CARACTER) VALUES (0, 'da outra')"), {},
         QStringLiteral("Outra"));
    const QString list = QStringLiteral("select count(*) || ':' || max(caracter) from torvi.clausula_in where chave = 0");
    QCOMPARE(scalar(list), QStringLiteral("1:12345678901"));
    QCOMPARE(scalar(list, {}, QStringLiteral("Outra")), QStringLiteral("1:da outra"));
    // The delete has no owner in its condition, only the key, and still must not reach the other
    // session's row.
    exec(QStringLiteral("DELETE TORVI.CLAUSULA_IN WHERE CHAVE = :Chave"), {{"Chave", 0}});
    QCOMPARE(scalar(list, {}, QStringLiteral("Outra")), QStringLiteral("1:da outra"));
}

void tst_ErpRoutines::errorMessage_data()
{
    // The raw column is the error text as it arrives, and the shown column is what the catalogue
    // makes of it for the operator.
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");

    QTest::newRow("server code") << "ORA-00001: unique constraint (TORVI_PCP.PK_LOTE) violated"
                                 << "Registro já cadastrado. Verifique!";
    QTest::newRow("engine's words") << "UNIQUE constraint failed: torvi_pcp.LOTE_ENTRADA.ID_LOTE_ENTRADA"
                                    << "Registro já cadastrado. Verifique!";
    QTest::newRow("code inside a longer text") << "Erro ao gravar:\nORA-02292: integrity constraint violated"
                                               << "Registro não pode ser excluído porque possui registros dependentes!";
    // An application error keeps its own words: the code in front and the stack line after the
    // line break are both cut off.
    QTest::newRow("application error: its own words")
        << "ORA-20001: Caixa 123 não encontrada\nORA-06512: at \"TORVI_PCP.PKG_ENDERECAMENTO_CAIXA\", line 12"
        << "Caixa 123 não encontrada";
    // Both codes occur in the text and the application error comes first, yet the entry for
    // ORA-00054 wins. The choice follows the catalogue's order and not the position in the text.
    QTest::newRow("specific code before application errors") << "ORA-20001: x\nORA-00054: resource busy"
                                                              << "Registro em uso por outro usuário. Tente novamente!";
    QTest::newRow("a deadlock the server broke") << "ORA-00060: deadlock detected while waiting for resource"
                                                 << "Registro em uso por outro usuário. Tente novamente!";
    QTest::newRow("nothing matches: the raw text") << "Falha desconhecida 42" << "Falha desconhecida 42";
    QTest::newRow("letter case matters") << "ora-00001: unique" << "ora-00001: unique";
}

void tst_ErpRoutines::errorMessage()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    // The parameter is named "1" because the statement uses the positional form :1.
    QCOMPARE(scalar(QStringLiteral("select torvi.pkg_erro.mensagem_erro(:1) mensagem from dual"), {{"1", raw}}), shown);
}

void tst_ErpRoutines::errorCatalogueIsDataInItsOrder()
{
    const QString sql = QStringLiteral("select torvi.pkg_erro.mensagem_erro(:1) mensagem from dual");
    const QVariantMap raw{{"1", QStringLiteral("ORA-00001: unique constraint violated")}};
    // The new pattern and the catalogue's own entry both match the raw text. With ORDEM 1 the new
    // row is tried first and its text is shown; moved to 101 it comes after the stock entry, which
    // then answers. No code changes between the two reads, only the table.
    exec(QStringLiteral("INSERT INTO torvi.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, ORDEM) "
                        "VALUES (100, 'unique constraint', 'Texto da casa', 1)"));
    QCOMPARE(scalar(sql, raw), QStringLiteral("Texto da casa"));
    exec(QStringLiteral("UPDATE torvi.ERRO_MENSAGEM SET ORDEM = 101 WHERE ID_ERRO_MENSAGEM = 100"));
    QCOMPARE(scalar(sql, raw), QStringLiteral("Registro já cadastrado. Verifique!"));
}

void tst_ErpRoutines::inconsistenciesAreRecordedThenCleared()
{
    const QString record = QStringLiteral("BEGIN  TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    const QString clear = QStringLiteral("BEGIN  TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
                                         "DELETE TORVI_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    const QString rows = QStringLiteral("select count(*) from torvi_fis.inconsistencia_contabilizacao");
    // Registers one finding as pending in the session without writing a table row; the table is
    // filled later by the record statement.
    const QString pending = QStringLiteral(
        "BEGIN TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia(:empresa, :data, :chave, :especie, "
        ":documento, :descricao); END;");
    const QDateTime day(QDate(2026, 3, 2), QTime(10, 30));
    {
        // Like the server's package state, pending inconsistencies outlive the
        // rollback of the accounting that found them.
        TransactionGuard failedAccounting(*m_db->connection);
        exec(pending, {{"empresa", 1}, {"data", day}, {"chave", 77}, {"especie", QStringLiteral("NF-e")},
                       {"documento", QStringLiteral("123")}, {"descricao", QStringLiteral("Conta sem contrapartida")}});
        // The 300 characters are longer than the 250 that the list query below cuts out, so the
        // size check on the second row proves the cut.
        exec(pending, {{"empresa", 1}, {"data", day}, {"chave", 78}, {"especie", QStringLiteral("NF-e")},
                       {"documento", QStringLiteral("124")}, {"descricao", QString(300, u'x')}});
        // With findings pending, the check routine refuses by raising an error, and its text
        // carries the CTB_ONLINE mark.
        const QString raised =
            failure(QStringLiteral("BEGIN TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.verifica_inconsistencia; END;"));
        QVERIFY2(raised.contains(QLatin1StringView("CTB_ONLINE")), qPrintable(raised));
    }
    // The table is still empty after the rollback. The two rows that follow can come only from
    // what the session remembered.
    QCOMPARE(scalar(rows), QStringLiteral("0"));
    exec(record);
    QCOMPARE(scalar(rows), QStringLiteral("2"));
    // The query is given as a list of lines with blanks and an alias next to i.*, so it also
    // covers how the query layer joins such lines.
    Query list;
    list.setSql(QStringList{"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                            "  from torvi_fis.inconsistencia_contabilizacao i", "order by i.data,", "         i.especie"});
    list.open();
    QCOMPARE(list.field(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 1);
    QCOMPARE(list.field(QStringLiteral("DATA")).asDateTime(), day);
    QCOMPARE(list.field(QStringLiteral("DOCUMENTO")).asString(), QStringLiteral("123"));
    QVERIFY(list.next());
    QCOMPARE(list.field(QStringLiteral("DESCRICAO")).asString().size(), 250);
    list.close();
    exec(record); // recorded once
    QCOMPARE(scalar(rows), QStringLiteral("2"));
    // Clearing empties the session's pending findings as well as the table. Both are checked, and
    // the check routine then has nothing left to refuse.
    exec(clear);
    QCOMPARE(scalar(rows), QStringLiteral("0"));
    QCOMPARE(ErpDb::sessionInfo(m_db->database()).pendingInconsistencies, 0);
    QCOMPARE(failure(QStringLiteral("BEGIN TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.verifica_inconsistencia; END;")),
             QString());
}

void tst_ErpRoutines::scheduledAccountingFailsTheNextRoutineOnce()
{
    // Scheduling raises nothing by itself. The accounting runs at the session's next routine call,
    // so that call is the one that fails, although it only asks for the company.
    const QString schedule = QStringLiteral("BEGIN TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.agenda_contabilizacao; END;");
    const QString company = QStringLiteral("select torvi.pkg_torvi.get_empresa from dual");
    // Nothing pending: the accounting that runs finds nothing to refuse.
    exec(schedule);
    QCOMPARE(failure(company), QString());

    exec(QStringLiteral("BEGIN TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia(1, SYSDATE, 1, 'NF', '1', "
                        "'x'); END;"));
    exec(schedule);
    const QString raised = failure(company);
    QVERIFY2(raised.contains(QStringLiteral("CTB_ONLINE - 1 inconsistência(s)")), qPrintable(raised));
    // The failed call used up the schedule, so the same request passes now even though nothing has
    // cleared the finding.
    QCOMPARE(failure(company), QString()); // once
    // The error dialog's own calls are not the accounting's next request.
    exec(schedule);
    // The finding is still pending and the accounting is scheduled again, but exec() would throw
    // if either of these two calls took the error. After the clearing the company query has
    // nothing to report.
    exec(QStringLiteral("BEGIN  TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    exec(QStringLiteral("BEGIN  TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
                        "DELETE TORVI_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    QCOMPARE(failure(company), QString());
}

void tst_ErpRoutines::transferSelectedBoxes()
{
    // The logon comes first because the new addressings record the session's user, which is
    // compared further down.
    ErpDb::logOn(m_db->database(), QStringLiteral("OPERADOR"), QStringLiteral("segredo0"));
    // The list for key 0 is emptied before it is filled, so only the two boxes inserted here are
    // transferred.
    exec(QStringLiteral("DELETE TORVI.CLAUSULA_IN WHERE CHAVE = :Chave"), {{"Chave", 0}});
    for (const char *box : {"12345678901", "12345678902"})
        exec(QStringLiteral("INSERT INTO TORVI.CLAUSULA_IN (CHAVE, CARACTER) VALUES (:chave, :valor)"),
             {{"chave", 0}, {"valor", QString::fromLatin1(box)}});
    // The block loops over the key list and commits after each box, so it also covers a cursor
    // loop and a COMMIT inside an anonymous block. The line breaks matter as text only; the
    // chamber is bound once and used on each pass.
    exec(QStringList{"BEGIN", "     FOR r IN ( SELECT /*PRG# 6886*/  caracter", "                  FROM torvi.clausula_in",
                     "                 WHERE chave = 0 )", "     LOOP",
                     "         torvi_pcp.pkg_enderecamento_caixa.transferir_caixa_camara( :p_id_camara, r.caracter );",
                     "         COMMIT;", "     END LOOP;", "END;"}
             .join(u'\n'),
         {{"p_id_camara", 200.0}});

    QCOMPARE(place(1), QStringLiteral("200/-:1"));
    QCOMPARE(place(2), QStringLiteral("200/-:1"));
    QCOMPARE(place(4), QStringLiteral("-/-:0")); // shipped with the same number: untouched
    // Lists the open stays with the end of the stay before. The subquery can look up the old
    // addressing by the box's id because in the plant the addressings of boxes 1 and 2 carry the
    // ids 1 and 2.
    Query moved;
    moved.setSql(QStringLiteral("select e.id_enderecamento_caixa, e.id_lote_entrada, e.operacao, e.usuario, e.data, "
                                "(select o.data_saida from torvi_pcp.enderecamento_caixa o "
                                "where o.id_enderecamento_caixa = e.id_lote_entrada) saida_anterior "
                                "from torvi_pcp.enderecamento_caixa e where e.data_saida is null order by 1"));
    moved.open();
    for (int box : {1, 2}) {
        // The sequence goes on at 11, so box 1 gets 11 and box 2 gets 12. This also expects the
        // loop to take the keys in the order they were inserted.
        QCOMPARE(moved.field(QStringLiteral("ID_ENDERECAMENTO_CAIXA")).asInteger(), 10 + box); // the sequence
        QCOMPARE(moved.field(QStringLiteral("ID_LOTE_ENTRADA")).asInteger(), box);
        QCOMPARE(moved.field(QStringLiteral("OPERACAO")).asString(), QStringLiteral("T"));
        QCOMPARE(moved.field(QStringLiteral("USUARIO")).asString(), QStringLiteral("OPERADOR"));
        // The old stay ends when the new one begins.
        QCOMPARE(moved.field(QStringLiteral("SAIDA_ANTERIOR")).asDateTime(), moved.field(QStringLiteral("DATA")).asDateTime());
        moved.next();
    }
    // After two rows the list must end: box 3 has no place, box 4 is shipped, and the old stays of
    // boxes 1 and 2 are closed.
    QVERIFY(moved.eof());
}

void tst_ErpRoutines::transferByNumber_data()
{
    QTest::addColumn<double>("chamber");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("expected");
    // Counts the whole addressing table after the transfer. The plant starts with 2, so a move
    // gives 3 and a transfer that changes nothing stays at 2.
    QTest::addColumn<int>("addressings");

    QTest::newRow("another chamber: no address") << 200.0 << "12345678902" << 2 << "200/-:1" << 3;
    QTest::newRow("a box without a place") << 200.0 << "12345678903" << 3 << "200/-:1" << 3;
    // The target is the chamber the box is already in. The routine must then write nothing, or the
    // box would lose its address 1000.
    QTest::newRow("its own chamber: stays at its address") << 100.0 << "12345678902" << 2 << "100/1000:1" << 2;
    QTest::newRow("number given as a number") << 200.0 << "12345678902.0" << 2 << "200/-:1" << 3;
}

void tst_ErpRoutines::transferByNumber()
{
    QFETCH(double, chamber);
    QFETCH(QString, number);
    QFETCH(int, box);
    QFETCH(QString, expected);
    QFETCH(int, addressings);
    // A dot in the row's text asks for the number to be bound as a double. "12345678902.0" becomes
    // 12345678902, which a double holds exactly, and must find the same box as the text form.
    const QVariant caixa = number.contains(u'.') ? QVariant(number.toDouble()) : QVariant(number);
    exec(QStringLiteral("BEGIN torvi_pcp.pkg_enderecamento_caixa.transferir_caixa_camara(:camara, :caixa); END;"),
         {{"camara", chamber}, {"caixa", caixa}});
    QCOMPARE(place(box), expected);
    // Box 1 is not named by the rows here, so its place shows whether the transfer touched more
    // than the box asked for.
    QCOMPARE(place(1), QStringLiteral("100/1000:1"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi_pcp.enderecamento_caixa")), QString::number(addressings));
}

void tst_ErpRoutines::transferToAddress_data()
{
    QTest::addColumn<double>("chamber");
    QTest::addColumn<QVariant>("address");
    QTest::addColumn<QString>("expected");
    // The number of addressings the move adds for box 1: 1 for a change of place, 0 when chamber
    // and address are already the ones asked for.
    QTest::addColumn<int>("newAddressings");

    QTest::newRow("chamber and address") << 200.0 << QVariant(2000.0) << "200/2000:1" << 1;
    QTest::newRow("no address: null") << 200.0 << QVariant() << "200/-:1" << 1;
    // Zero is treated like null, so the box lands in the chamber without an address and no address
    // 0 is looked up.
    QTest::newRow("address 0 is none") << 200.0 << QVariant(0.0) << "200/-:1" << 1;
    QTest::newRow("same chamber, other address") << 100.0 << QVariant(1001.0) << "100/1001:1" << 1;
    QTest::newRow("already there: nothing written") << 100.0 << QVariant(1000.0) << "100/1000:1" << 0;
}

void tst_ErpRoutines::transferToAddress()
{
    QFETCH(double, chamber);
    QFETCH(QVariant, address);
    QFETCH(QString, expected);
    QFETCH(int, newAddressings);
    exec(kTransferEnd, {{"p_id_camara_destino", chamber}, {"id_lote_entrada", 1}, {"id_endereco", address}});
    QCOMPARE(place(1), expected);
    // Box 2 shares address 1000 with box 1 at the start and must stay there when box 1 leaves.
    QCOMPARE(place(2), QStringLiteral("100/1000:1"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi_pcp.enderecamento_caixa where id_lote_entrada = 1")),
             QString::number(1 + newAddressings));
}

void tst_ErpRoutines::transferFollowsTheCallersTransaction_data()
{
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rolled back: nothing stays") << false << "100/1000:1";
    QTest::newRow("committed: moved") << true << "200/2000:1";
}

void tst_ErpRoutines::transferFollowsTheCallersTransaction()
{
    QFETCH(bool, commit);
    QFETCH(QString, expected);
    const QString addressings = QStringLiteral("select count(*) from torvi_pcp.enderecamento_caixa");
    {
        // Without the commit below, the guard rolls back at the end of the block. The routine
        // itself must therefore neither commit nor leave the caller's transaction.
        TransactionGuard guard(*m_db->connection);
        exec(kTransferEnd, {{"p_id_camara_destino", 200.0}, {"id_lote_entrada", 1}, {"id_endereco", 2000.0}});
        exec(kTransferEnd, {{"p_id_camara_destino", 200.0}, {"id_lote_entrada", 3}, {"id_endereco", QVariant()}});
        // Read inside the open transaction: the session sees its own move before it is decided
        // whether it stays.
        QCOMPARE(place(1), QStringLiteral("200/2000:1"));
        if (commit)
            guard.commit();
    }
    QCOMPARE(place(1), expected);
    QCOMPARE(place(3), commit ? QStringLiteral("200/-:1") : QStringLiteral("-/-:0"));
    // Two moves add two rows to the plant's two, which makes 4. Only box 1 had an open stay to
    // close, so just one row gets a leaving date; box 3 had none.
    QCOMPARE(scalar(addressings), commit ? QStringLiteral("4") : QStringLiteral("2"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi_pcp.enderecamento_caixa where data_saida is not null")),
             commit ? QStringLiteral("1") : QStringLiteral("0"));
}

void tst_ErpRoutines::transferErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("message");

    // Names the box by its printed number, while kTransferEnd names it by its row id. The two ways
    // report an unknown box with different words.
    const QString byNumber =
        QStringLiteral("BEGIN torvi_pcp.pkg_enderecamento_caixa.transferir_caixa_camara(:camara, :caixa); END;");
    QTest::newRow("unknown box number") << byNumber << QVariantMap{{"camara", 200.0}, {"caixa", "123"}}
                                        << "ORA-20001: Caixa 123 não encontrada";
    QTest::newRow("unknown chamber, by number")
        << byNumber << QVariantMap{{"camara", 9.0}, {"caixa", "12345678901"}} << "ORA-20002: Câmara 9 não encontrada";
    QTest::newRow("unknown chamber, by row")
        << kTransferEnd << QVariantMap{{"p_id_camara_destino", 9.0}, {"id_lote_entrada", 1}, {"id_endereco", QVariant()}}
        << "ORA-20002: Câmara 9 não encontrada";
    QTest::newRow("unknown box row")
        << kTransferEnd
        << QVariantMap{{"p_id_camara_destino", 200.0}, {"id_lote_entrada", 55}, {"id_endereco", QVariant()}}
        << "ORA-20001: Caixa (lote de entrada 55) não encontrada";
    // Box 4 exists, so it is refused for its state and not as unknown, and the message gives its
    // number instead of the row id.
    QTest::newRow("shipped box row")
        << kTransferEnd
        << QVariantMap{{"p_id_camara_destino", 200.0}, {"id_lote_entrada", 4}, {"id_endereco", QVariant()}}
        << "ORA-20004: Caixa 12345678901 já expedida";
    // Address 1000 exists but lies in chamber 100, so it gets a text of its own, apart from the
    // unknown address 77.
    QTest::newRow("address of another chamber")
        << kTransferEnd << QVariantMap{{"p_id_camara_destino", 200.0}, {"id_lote_entrada", 1}, {"id_endereco", 1000.0}}
        << "ORA-20003: Endereço 1000 não pertence à câmara 200";
    QTest::newRow("unknown address")
        << kTransferEnd << QVariantMap{{"p_id_camara_destino", 200.0}, {"id_lote_entrada", 1}, {"id_endereco", 77.0}}
        << "ORA-20003: Endereço 77 não encontrado";
}

void tst_ErpRoutines::transferErrors()
{
    QFETCH(QString, sql);
    QFETCH(QVariantMap, params);
    QFETCH(QString, message);
    QCOMPARE(failure(sql, params), message);
    // A refused transfer must leave no trace: box 1 keeps its place and the table keeps its two
    // rows.
    QCOMPARE(place(1), QStringLiteral("100/1000:1"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi_pcp.enderecamento_caixa")), QStringLiteral("2"));
    // The operator reads the routine's own words.
    QCOMPARE(scalar(QStringLiteral("select torvi.pkg_erro.mensagem_erro(:1) mensagem from dual"), {{"1", message}}),
             message.mid(message.indexOf(u':') + 2));
}

void tst_ErpRoutines::failedTransferLeavesNothing()
{
    // Fails after closing the open addressing, called outside any transaction.
    m_db->removeAddressingSequence();
    // The routine is called from a select with literal arguments, so no block or guard around it
    // could undo a half-done move. The missing sequence is noticed only when the new addressing
    // needs its id.
    try {
        scalar(QStringLiteral("select torvi_pcp.pkg_enderecamento_caixa.transferir_caixa_camara(200, '12345678901') "
                              "x from dual"));
        QFAIL("the transfer must fail");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("ORA-02289: sequence does not exist"));
    }
    QCOMPARE(place(1), QStringLiteral("100/1000:1"));
    // A leaving date here would mean that the first step of the failed move had stayed, and box 1
    // would have no open stay.
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi_pcp.enderecamento_caixa where data_saida is not null")),
             QStringLiteral("0"));
}

void tst_ErpRoutines::userBeforeLogOn()
{
    // A session nobody has logged on to reports the owner TORVI with the id 0.
    QCOMPARE(scalar(QStringLiteral("select user \"USER\" from dual")), QStringLiteral("TORVI"));
    QCOMPARE(scalar(QStringLiteral("select uid \"CODIGO_USER\" from dual")), QStringLiteral("0"));
}

void tst_ErpRoutines::logOn_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // An empty text means that the logon must succeed.
    QTest::addColumn<QString>("error");

    QTest::newRow("right") << "SUPERVISOR" << "segredo1" << "";
    QTest::newRow("name in lower case") << "supervisor" << "segredo1" << "";
    QTest::newRow("wrong password") << "SUPERVISOR" << "segredo2" << "ORA-01017: invalid username/password; logon denied";
    QTest::newRow("password's case matters") << "SUPERVISOR" << "SEGREDO1"
                                             << "ORA-01017: invalid username/password; logon denied";
    QTest::newRow("empty password") << "SUPERVISOR" << "" << "ORA-01017: invalid username/password; logon denied";
    QTest::newRow("unknown user") << "NINGUEM" << "segredo1" << "ORA-01017: invalid username/password; logon denied";
    // TORVI is what a session reports before a logon, but it is no account a person can use, and
    // the answer is the same as for an unknown name.
    QTest::newRow("the owner cannot log on") << "TORVI" << "segredo1"
                                             << "ORA-01017: invalid username/password; logon denied";
    // The password is the one that works for SUPERVISOR; the account's lock gets its own error
    // instead of the general refusal.
    QTest::newRow("locked account") << "BLOQUEADO" << "segredo1" << "ORA-28000: the account is locked";
}

void tst_ErpRoutines::logOn()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, error);
    // Read before the logon as text, to be compared with what uid gives afterwards.
    const QString id = scalar(QStringLiteral("select user_id from torvi.usuario_banco where username = 'SUPERVISOR'"));
    // Another user is logged on first, so a failed attempt can be told from one that reset the
    // session: the user must still be OPERADOR and not TORVI.
    ErpDb::logOn(m_db->database(), QStringLiteral("OPERADOR"), QStringLiteral("segredo0"));
    try {
        ErpDb::logOn(m_db->database(), user, password);
        QVERIFY2(error.isEmpty(), "the logon must fail");
        // The name is reported in upper case even for the row that logs on as "supervisor".
        QCOMPARE(scalar(QStringLiteral("select user \"USER\" from dual")), QStringLiteral("SUPERVISOR"));
        QCOMPARE(scalar(QStringLiteral("select uid \"CODIGO_USER\" from dual")), id);
    } catch (const DatabaseError &e) {
        QCOMPARE(e.message(), error);
        // A failed logon leaves the session as it was.
        QCOMPARE(scalar(QStringLiteral("select user \"USER\" from dual")), QStringLiteral("OPERADOR"));
    }
}

void tst_ErpRoutines::passwordsAreSaltedHashesOnly()
{
    const QString password = QStringLiteral("mesmasenha");
    // The name is given in mixed case and found below as UM, so user names are stored in upper
    // case. The ids are handed out one after the other.
    const qlonglong first = ErpDb::createUser(m_db->database(), QStringLiteral("Um"), password);
    QCOMPARE(ErpDb::createUser(m_db->database(), QStringLiteral("DOIS"), password), first + 1);
    Query users;
    users.setSql(QStringLiteral("select * from torvi.usuario_banco where username in ('UM', 'DOIS') order by user_id"));
    users.open();
    QStringList hashes;
    for (; !users.eof(); users.next()) {
        // Goes through all columns and not just the hash, so a password kept in clear anywhere in
        // the row would be found.
        for (const QString &column : users.fieldNames())
            QVERIFY(!users.field(column).asString().contains(password));
        hashes.append(users.field(QStringLiteral("PASSWORD_HASH")).asString());
    }
    QCOMPARE(hashes.size(), 2);
    // Both users have the same password; different hashes show that each row has its own salt.
    QVERIFY(hashes[0] != hashes[1]);
    QVERIFY(hashes[0].startsWith(QLatin1StringView("pbkdf2-sha256$")));
    // "um" is the same user as "Um" once the case is folded, so creating it again must throw. An
    // empty password is refused too.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ErpDb::createUser(m_db->database(), QStringLiteral("um"), password));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ErpDb::createUser(m_db->database(), QStringLiteral("TRES"), QString()));
}

void tst_ErpRoutines::hashesStoredByEarlierReleasesStillLogOn_data()
{
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    // Made by the release whose PBKDF2 was written out by hand, with this salt.
    const QString made = QStringLiteral("pbkdf2-sha256$120000$g9JrmrKCoULePdSc9MDfiXWXr6S+AIpr38UJXQCajSA=");
    const QString fewer = QStringLiteral("pbkdf2-sha256$1000$at6exqd6AWerK11w3zqGNInLnxqoGjSq2DdsM+kzlzk=");
    QTest::newRow("as made") << made << "senha-antiga" << true;
    QTest::newRow("as made, wrong password") << made << "senha-antigo" << false;
    // Letters outside ASCII must be turned into the same bytes as when the hash was made, and the
    // case of accented letters counts as well.
    QTest::newRow("other count, accented") << fewer << QStringLiteral("Çâmara-1") << true;
    QTest::newRow("other count, case differs") << fewer << QStringLiteral("çâmara-1") << false;
}

void tst_ErpRoutines::hashesStoredByEarlierReleasesStillLogOn()
{
    QFETCH(QString, hash);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    // The user is created with another password, and then salt and hash are overwritten in the
    // table. A logon with the old password can succeed only through the stored values.
    ErpDb::createUser(m_db->database(), QStringLiteral("ANTIGO"), QStringLiteral("substituida"));
    exec(QStringLiteral("update torvi.usuario_banco set password_salt = :salt, password_hash = :hash "
                        "where username = 'ANTIGO'"),
         {{QStringLiteral("salt"), QStringLiteral("8y8ISGar4Co4kneMnUyfBQ==")}, {QStringLiteral("hash"), hash}});
    // On a server the server proves the password: the ERP's row is no way in.
    if (ErpTestDatabase::onServer())
        accepted = false;
    try {
        ErpDb::logOn(m_db->database(), QStringLiteral("ANTIGO"), password);
        QVERIFY2(accepted, "the logon must fail");
        QCOMPARE(scalar(QStringLiteral("select user \"USER\" from dual")), QStringLiteral("ANTIGO"));
    } catch (const DatabaseError &e) {
        // Reaching this point with an accepted row is a failure; the database's own message is
        // shown to say why.
        QVERIFY2(!accepted, qPrintable(e.message()));
        QCOMPARE(e.message(), QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
    // On a server the password given at creation must still work, although the ERP's row no longer
    // matches it.
    if (ErpTestDatabase::onServer()) {
        ErpDb::logOn(m_db->database(), QStringLiteral("ANTIGO"), QStringLiteral("substituida"));
        QCOMPARE(scalar(QStringLiteral("select user \"USER\" from dual")), QStringLiteral("ANTIGO"));
    }
}

void tst_ErpRoutines::setRole_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("error");

    const QString role = ErpTestDatabase::rolePassword();
    QTest::newRow("the configured password") << "SET ROLE TORVI_USER IDENTIFIED BY " + role << "";
    QTest::newRow("role name in lower case") << "SET ROLE torvi_user IDENTIFIED BY " + role << "";
    // Keeps the first 28 characters of the password and puts an X after them, so a near match must
    // be refused like any other wrong password.
    QTest::newRow("wrong password") << "SET ROLE TORVI_USER IDENTIFIED BY " + role.left(28) + u'X'
                                    << "ORA-01979: missing or invalid password for role 'TORVI_USER'";
    QTest::newRow("the setting's default is not it")
        << "SET ROLE TORVI_USER IDENTIFIED BY ERPEMBUTIDODEMONSTRACAO2024X1"
        << "ORA-01979: missing or invalid password for role 'TORVI_USER'";
    QTest::newRow("unknown role") << "SET ROLE OUTRO_PAPEL IDENTIFIED BY " + role
                                  << "ORA-01919: role 'OUTRO_PAPEL' does not exist";
}

void tst_ErpRoutines::setRole()
{
    QFETCH(QString, statement);
    QFETCH(QString, error);
    QCOMPARE(failure(statement), error);
    // A failed statement leaves no role enabled. A successful one lists the role in upper case,
    // even when the statement wrote it in lower case.
    QCOMPARE(ErpDb::sessionInfo(m_db->database()).enabledRoles,
             error.isEmpty() ? QStringList{QStringLiteral("TORVI_USER")} : QStringList());
}

// The server writes a failed statement into its log: what this test's statements
// wrote there holds the failure, never the password tried.
void tst_ErpRoutines::setRoleKeepsThePasswordOutOfTheServersLog_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("error");

    // A new mark for each run makes the texts unique, so a hit in the log cannot come from an
    // earlier run.
    const QString mark = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    QTest::newRow("wrong password") << "TORVI_USER" << "ERRADA" + mark
                                    << "ORA-01979: missing or invalid password for role 'TORVI_USER'";
    // Role and password share the mark but have different beginnings. Finding the role's name in
    // the log is therefore not mistaken for finding the password.
    QTest::newRow("unknown role") << "PAPEL_" + mark << "OUTRA" + mark
                                  << "ORA-01919: role 'PAPEL_" + mark + "' does not exist";
    QTest::newRow("the configured password") << "TORVI_USER" << ErpTestDatabase::rolePassword() << "";
}

void tst_ErpRoutines::setRoleKeepsThePasswordOutOfTheServersLog()
{
    QFETCH(QString, role);
    QFETCH(QString, password);
    QFETCH(QString, error);
    // The log is looked up relative to the directory in ERPDB_PGHOST. The path is used only when
    // the tests run on a server.
    QFile log(QDir(qEnvironmentVariable("ERPDB_PGHOST")).filePath(QStringLiteral("../log/server.log")));
    const bool onServer = ErpTestDatabase::onServer();
    if (onServer) {
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName() + QStringLiteral(": ") + log.errorString()));
        // Moves to the end of the log before the statement runs, so that the later read returns
        // just what was written from here on.
        log.seek(log.size());
    }
    QCOMPARE(failure(QStringLiteral("SET ROLE %1 IDENTIFIED BY %2").arg(role, password)), error);
    QCOMPARE(ErpDb::sessionInfo(m_db->database()).enabledRoles,
             error.isEmpty() ? QStringList{QStringLiteral("TORVI_USER")} : QStringList());
    if (!onServer)
        return;
    const QString written = QString::fromUtf8(log.readAll());
    // An unknown role must appear in the log. This shows that failures really are logged there,
    // without which the missing password below would prove nothing.
    if (!error.isEmpty() && role != u"TORVI_USER")
        QVERIFY2(written.contains(role), "the failure is not in the server's log");
    QVERIFY2(!written.contains(password), "the password is in the server's log");
}

void tst_ErpRoutines::userLocksBelongToTheSession_data()
{
    // Steps "session request|wait|release|commit|rollback|close" and the answers expected, of
    // the session on the library's connection (A) and another workstation's (B).
    QTest::addColumn<QStringList>("steps");
    // The answers are the lock routine's own codes: 0 for done, 1 for not granted within the wait,
    // 4 for already held on a request or not held on a release. Steps that ask nothing, such as a
    // commit, answer with an empty text, so both lists have the same length.
    QTest::addColumn<QStringList>("answers");

    QTest::newRow("granted, then held already") << QStringList{"A request", "A request"} << QStringList{"0", "4"};
    QTest::newRow("held by another session") << QStringList{"A request", "B request"} << QStringList{"0", "1"};
    QTest::newRow("released, then the other's")
        << QStringList{"A request", "A release", "B request"} << QStringList{"0", "0", "0"};
    // B does not hold the lock and gets 4, and A's lock must survive that attempt. A's second
    // release gets 4 because the first one gave the lock up.
    QTest::newRow("released only by its holder")
        << QStringList{"A request", "B release", "A release", "A release"} << QStringList{"0", "4", "0", "4"};
    // The lock belongs to the session and not to the transaction, so ending A's transaction must
    // not let B in.
    QTest::newRow("kept across a commit") << QStringList{"A request", "A commit", "B request"} << QStringList{"0", "", "1"};
    QTest::newRow("kept across a rollback")
        << QStringList{"A request", "A rollback", "B request"} << QStringList{"0", "", "1"};
    // A server ends a closed connection's session a moment after: the request waits for it.
    QTest::newRow("gone with its session") << QStringList{"B request", "B close", "A wait"} << QStringList{"0", "", "0"};
}

void tst_ErpRoutines::userLocksBelongToTheSession()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, answers);
    const QString other = m_db->open();
    auto connection = std::make_unique<Connection>(QStringLiteral("Outra"));
    connection->adopt(other);
    // A number of this test's own: the lock is the database's (SQLite) or the cluster's.
    const qlonglong id = 700000 + QRandomGenerator::global()->bounded(100000);
    QStringList got;
    for (const QString &step : std::as_const(steps)) {
        // The first letter picks the session and the text from the third character on is the
        // action: "B close" means the connection "Outra" and the action "close".
        const QString alias = step.startsWith(u'A') ? QStringLiteral("Data_Base") : QStringLiteral("Outra");
        const QString what = step.mid(2);
        if (what == u"request" || what == u"wait") {
            // A request waits 0 and answers at once when another session holds the lock; "wait"
            // allows up to 30 and returns as soon as the lock is free.
            got << scalar(QStringLiteral("SELECT SYS.DBMS_LOCK.REQUEST(:id, 6, :espera) R FROM DUAL"),
                          {{"id", id}, {"espera", what == u"wait" ? 30 : 0}}, alias);
        } else if (what == u"release") {
            got << scalar(QStringLiteral("SELECT SYS.DBMS_LOCK.RELEASE(:id) R FROM DUAL"), {{"id", id}}, alias);
        } else if (what == u"commit" || what == u"rollback") {
            Connection &c = Connection::byAlias(alias);
            c.startTransaction();
            // The update leaves the weight as it is but still writes the row, so there is a real
            // transaction to commit or roll back.
            exec(QStringLiteral("UPDATE torvi_pcp.lote_entrada SET peso = peso WHERE id_lote_entrada = 1"), {}, alias);
            what == u"commit" ? c.commit() : c.rollback();
            got << QString();
        } else if (what == u"close") {
            // The Connection object lets go of the adopted handle before the handle itself is
            // closed. Closing it ends the session and with it the lock.
            connection.reset();
            ErpDb::close(other);
            got << QString();
        }
    }
    QCOMPARE(got, answers);
    // Gives back a lock that either session may still hold. The one without it just answers 4,
    // which is ignored. After a close step "Outra" is no longer registered, so it is looked up
    // first.
    for (const QString &alias : {QStringLiteral("Data_Base"), QStringLiteral("Outra")})
        if (Connection::find(alias))
            scalar(QStringLiteral("SELECT SYS.DBMS_LOCK.RELEASE(:id) R FROM DUAL"), {{"id", id}}, alias);
}

// Runs without a graphical interface. The moc file is included below because the class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ErpRoutines)
#include "tst_erproutines.moc"
