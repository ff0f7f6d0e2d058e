/*
 * Measures how fast the transfer screen empties a chamber, by driving its real widgets against the
 * plant's database on the connection named "bench". The test data comes first: two chambers and
 * their boxes are written in one transaction, with set-based statements on PostgreSQL or row by
 * row on the embedded file. The two chamber codes are then given to the screen, its search button
 * is clicked, and a single timed click does the transfer. The result is counted in the database,
 * not taken from the screen. Failed statements and missing widgets are thrown as Platform::Error.
 */
#include "bench/transfer.h"

#include "addressing/screen/tf_enderecamentocaixa.h"
#include "platform/fieldedits.h"
#include "bench/common.h"
#include "platform/eventguard.h"
#include "sql/errors.h"
#include "transfers/tf_enderecamentocaixatransferencia.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>

#include <ctime>

namespace Bench {

namespace {

// Runs one statement of the plant's database as its engine has it (on the embedded file
// schema.table is written schema__table).
QSqlQuery runOnFile(const QString &sql, const QVariantList &values = {})
{
    // Values are bound by position, so their order must follow the question marks in the
    // statement. The returned query is already executed and stands before its first row.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("bench")));
    q.prepare(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    // The statement's text goes into the error, since one helper serves many statements and the
    // driver's message alone may not tell which one failed.
    if (!q.exec())
        throw Platform::Error(q.lastError().text() + QStringLiteral(": ") + sql);
    return q;
}

// The first column of the first row as an integer. No row and SQL NULL both give 0, so MAX over an
// empty table gives 0 and the callers' "+ 1" starts the ids at 1.
qint64 scalarOnFile(const QString &sql)
{
    QSqlQuery q = runOnFile(sql);
    return q.next() ? q.value(0).toLongLong() : 0;
}

bool onServer()
{
    // The false keeps this question from opening the connection; the driver's name is known
    // without it.
    return QSqlDatabase::database(QStringLiteral("bench"), false).driverName() == QLatin1StringView("QPSQL");
}

// The same two chambers on a server's plant, its boxes in one statement each.
std::pair<qint64, qint64> chamberToEmptyOnServer(int boxes)
{
    // The statements from here to the commit stand or fall together, so a failure does not leave
    // chambers without boxes or boxes without an addressing.
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("bench"));
    if (!db.transaction())
        throw Platform::Error(db.lastError().text());
    const qint64 chamberId = scalarOnFile(QStringLiteral("SELECT MAX(id_camara) FROM torvi_mat.camara")) + 1;
    const qint64 code = scalarOnFile(QStringLiteral("SELECT MAX(codigo_camara) FROM torvi_mat.camara")) + 1;
    // The origin takes the first id and code and the destination the next ones, which is why code
    // and code + 1 are returned at the end.
    for (int i = 0; i < 2; ++i)
        runOnFile(QStringLiteral("INSERT INTO torvi_mat.camara (id_camara, codigo_camara, descricao, numero_camara, ativo) "
                                 "VALUES (?, ?, ?, ?, 1)"),
                  {chamberId + i, code + i, i == 0 ? QStringLiteral("Bench origem") : QStringLiteral("Bench destino"),
                   code + i});
    const qint64 firstBox = scalarOnFile(QStringLiteral("SELECT MAX(id_lote_entrada) FROM torvi_pcp.lote_entrada")) + 1;
    const qint64 firstAddressing =
        scalarOnFile(QStringLiteral("SELECT MAX(id_enderecamento_caixa) FROM torvi_pcp.enderecamento_caixa")) + 1;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // One row per g from 0 to boxes - 1. PostgreSQL arrays count from 1, hence the + 1 after the
    // remainder: with 8 products, g = 7 takes the eighth and g = 8 the first again. Box id 12345
    // gets the number 80000012345. Production dates spread over 10 to 16 days ago. The casts give
    // the placeholders their types, bigint for ids that may outgrow an integer.
    runOnFile(QStringLiteral(
                  "INSERT INTO torvi_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
                  "codigo_almoxarifado, data_producao, data_validade, expedido, cancelado) "
                  "SELECT CAST(? AS bigint) + g, '8' || pg_catalog.lpad(CAST(CAST(? AS bigint) + g AS text), 10, '0'), "
                  "p.produtos[g % pg_catalog.cardinality(p.produtos) + 1], 101, "
                  "CAST(? AS timestamp) - (10 + g % 7) * interval '1 day', CAST(? AS timestamp) + interval '80 days', 0, 0 "
                  "FROM pg_catalog.generate_series(0, CAST(? AS integer) - 1) g, "
                  "(SELECT array_agg(sequencial_produto ORDER BY sequencial_produto) produtos FROM "
                  "(SELECT sequencial_produto FROM torvi_ven.produto ORDER BY 1 LIMIT 8) s) p"),
              {firstBox, firstBox, today, today, boxes});
    // Uses the same g as the boxes, so addressing firstAddressing + g belongs to box firstBox + g.
    // The exit date is not set, which leaves each addressing open.
    runOnFile(QStringLiteral("INSERT INTO torvi_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, "
                             "id_camara, operacao, data, usuario) "
                             "SELECT CAST(? AS bigint) + g, CAST(? AS bigint) + g, ?, 'E', "
                             "CAST(? AS timestamp) - interval '5 days', 'BENCH' "
                             "FROM pg_catalog.generate_series(0, CAST(? AS integer) - 1) g"),
              {firstAddressing, firstBox, chamberId, today, boxes});
    // The ids above were chosen by hand, so the sequence must be moved past them or the transfer's
    // own inserts could collide. With a highest id of 500 and 1000 boxes, ids 501 to 1500 are used
    // and the sequence is set to at least 1501. GREATEST keeps it from moving back.
    runOnFile(QStringLiteral("SELECT pg_catalog.setval('torvi_pcp.sq_enderecamento_caixa', "
                             "GREATEST(last_value, CAST(? AS bigint))) FROM torvi_pcp.sq_enderecamento_caixa"),
              {firstAddressing + boxes});
    if (!db.commit())
        throw Platform::Error(db.lastError().text());
    // The server plans the transfer's statements by its statistics, as after a site's import.
    QSqlQuery analyze(db);
    if (!analyze.exec(QStringLiteral("ANALYZE torvi_pcp.lote_entrada, torvi_pcp.enderecamento_caixa, torvi_mat.camara")))
        throw Platform::Error(analyze.lastError().text());
    return {code, code + 1};
}

// Two new chambers of company 1 beside the plant's: the origin holding `boxes` new
// boxes of the plant's products, each with its open addressing, and an empty
// destination. Gives the two codes.
std::pair<qint64, qint64> chamberToEmpty(int boxes)
{
    // The rest of this function speaks the embedded file's dialect: double underscores in table
    // names and dates as day numbers.
    if (onServer())
        return chamberToEmptyOnServer(boxes);
    // A single transaction also spares the embedded file a commit for each inserted row.
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("bench"));
    if (!db.transaction())
        throw Platform::Error(db.lastError().text());
    const qint64 chamberId = scalarOnFile(QStringLiteral("SELECT MAX(ID_CAMARA) FROM torvi_mat__CAMARA")) + 1;
    const qint64 code = scalarOnFile(QStringLiteral("SELECT MAX(CODIGO_CAMARA) FROM torvi_mat__CAMARA")) + 1;
    for (int i = 0; i < 2; ++i)
        runOnFile(QStringLiteral("INSERT INTO torvi_mat__CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA, ATIVO) "
                                 "VALUES (?, ?, ?, ?, 1)"),
                  {chamberId + i, code + i, i == 0 ? QStringLiteral("Bench origem") : QStringLiteral("Bench destino"),
                   code + i});
    const qint64 firstBox = scalarOnFile(QStringLiteral("SELECT MAX(ID_LOTE_ENTRADA) FROM torvi_pcp__LOTE_ENTRADA")) + 1;
    const qint64 firstAddressing =
        scalarOnFile(QStringLiteral("SELECT MAX(ID_ENDERECAMENTO_CAIXA) FROM torvi_pcp__ENDERECAMENTO_CAIXA")) + 1;
    QList<qint64> products;
    // At most eight products, in order of their number, so that repeated runs on the same plant
    // use the same ones. The list must not be empty: the loop below divides by its size.
    for (QSqlQuery p = runOnFile(QStringLiteral("SELECT SEQUENCIAL_PRODUTO FROM torvi_ven__PRODUTO ORDER BY 1 LIMIT 8"));
         p.next();)
        products.append(p.value(0).toLongLong());
    // Dates are stored as days counted from 30 December 1899, so 1 January 2000 would be 36526.
    // Whole days can then be added and subtracted directly.
    const double today = double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    // Both inserts are prepared once and executed again for each box, with only the values
    // changing.
    QSqlQuery box(db);
    box.prepare(QStringLiteral("INSERT INTO torvi_pcp__LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, "
                               "CODIGO_ALMOXARIFADO, DATA_PRODUCAO, DATA_VALIDADE, EXPEDIDO, CANCELADO) "
                               "VALUES (?, ?, ?, 101, ?, ?, 0, 0)"));
    QSqlQuery addressing(db);
    addressing.prepare(QStringLiteral("INSERT INTO torvi_pcp__ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, "
                                      "ID_CAMARA, OPERACAO, DATA, USUARIO) VALUES (?, ?, ?, 'E', ?, 'BENCH')"));
    // The values are bound in the order of the columns above, and each exec starts the positions
    // over for the next box.
    for (int i = 0; i < boxes; ++i) {
        box.addBindValue(firstBox + i);
        // The id padded with zeros to ten digits after a leading 8, as on the server: 12345
        // becomes 80000012345.
        box.addBindValue(QStringLiteral("8%1").arg(firstBox + i, 10, 10, QLatin1Char('0')));
        box.addBindValue(products.at(i % products.size()));
        // The production date cycles through 10 to 16 days ago; the expiry date is 80 days ahead
        // for every box.
        box.addBindValue(today - 10 - i % 7);
        box.addBindValue(today + 80);
        addressing.addBindValue(firstAddressing + i);
        addressing.addBindValue(firstBox + i);
        addressing.addBindValue(chamberId);
        addressing.addBindValue(today - 5);
        // The box goes in before the addressing that refers to it, and the addressing is not tried
        // if the box failed.
        if (!box.exec() || !addressing.exec())
            throw Platform::Error(box.lastError().text() + addressing.lastError().text());
    }
    // On the embedded file sequences are rows of a table. As on the server, the counter is raised
    // past the ids used here and never lowered; with two arguments SQLite's MAX compares values
    // instead of aggregating rows.
    runOnFile(QStringLiteral("UPDATE torvi_pcp__ORA_SEQUENCES SET LAST_NUMBER = MAX(LAST_NUMBER, ?) "
                             "WHERE SEQUENCE_NAME = 'SQ_ENDERECAMENTO_CAIXA'"),
              {firstAddressing + boxes});
    if (!db.commit())
        throw Platform::Error(db.lastError().text());
    return {code, code + 1};
}

// A widget of the screen by its component name.
template <typename T>
T *named(QWidget &screen, const char *name)
{
    // The search goes through all descendants and matches both name and type, so a widget with the
    // right name but another class also ends in the error.
    T *widget = screen.findChild<T *>(QLatin1String(name));
    if (!widget)
        throw Platform::Error(QStringLiteral("a tela %1 não tem %2").arg(screen.objectName(), QLatin1String(name)));
    return widget;
}

} // namespace

void transferChamber(const QString &plantName, int boxes)
{
    // The data must be committed before the screen opens, because the screen finds the chambers by
    // these codes.
    const auto [origin, destination] = chamberToEmpty(boxes);
    QStringList errors;
    startScreenSession(errors);
    TF_EnderecamentoCaixa addressing;
    TF_EnderecamentoCaixaTransferencia screen(addressing.session(), nullptr, &addressing);
    screen.resize(1000, 700);
    screen.show();
    // Lets the pending show and paint events run now, so that they do not fall into the timed
    // part.
    QCoreApplication::processEvents();
    Transfers::ChamberTransfer &transfer = screen.transfer();
    // The codes go both to the transfer object and to the edits, and both must be set before the
    // search click.
    transfer.setChamberCode(Transfers::Side::Origem, origin);
    transfer.setChamberCode(Transfers::Side::Destino, destination);
    transfer.leaveChamber(Transfers::Side::Destino);
    named<Platform::NumericEdit>(screen, "EditOrigem")->setValue(origin);
    named<Platform::NumericEdit>(screen, "EditDestino")->setValue(destination);
    named<QToolButton>(screen, "btnLocalizar")->click();
    QToolButton *transferir = named<QToolButton>(screen, "SpeedButton1");
    // Read before the transfer, because afterwards the list may have changed; it is printed beside
    // the boxes actually moved.
    const int listed = transfer.rowCount();
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    // click() returns after the directly connected handlers have run, so the clocks on both sides
    // enclose their work.
    transferir->click();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // On a machine shared with other work the process's own time tells what the wall clock hides.
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // Counts the open addressings in the destination. That chamber was created empty for this run,
    // so the count is the number of boxes moved, with nothing to subtract.
    const qint64 moved = scalarOnFile(onServer() ? QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa e, "
                                                                  "torvi_mat.camara c WHERE c.id_camara = e.id_camara "
                                                                  "AND e.data_saida IS NULL AND c.codigo_camara = %1")
                                                               .arg(destination)
                                                 : QStringLiteral("SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA e, "
                                                                  "torvi_mat__CAMARA c WHERE c.ID_CAMARA = e.ID_CAMARA "
                                                                  "AND e.DATA_SAIDA IS NULL AND c.CODIGO_CAMARA = %1")
                                                               .arg(destination));
    // The recorded figure uses wall time: 1000 boxes in 2.5 s give 400 boxes per second. The rate
    // by processor time is only printed.
    recordFigure(QStringLiteral("transferência de câmara, planta %1, %2 caixas").arg(plantName, QLocale::c().toString(boxes)),
                 double(moved) / seconds, QStringLiteral("caixas/s"));
    out() << "planta " << plantName << ", transferência de câmara (tela de transferência, " << QLocale::c().toString(listed)
          << " caixas listadas, sem endereço de destino): " << moved << " caixas em "
          << QString::number(seconds, 'f', 2) << " s, " << QString::number(double(moved) / seconds, 'f', 0)
          << " caixas/s (tempo de CPU do processo " << QString::number(cpuSeconds, 'f', 2) << " s, "
          << QString::number(double(moved) / cpuSeconds, 'f', 0) << " caixas/s)\n";
    // Flushed at once, so the result is out before the screen is closed.
    out().flush();
    screen.close();
    Platform::EventGuard::resetHandler();
    for (const QString &error : std::as_const(errors))
        out() << "erro: " << error << '\n';
}

} // namespace Bench
