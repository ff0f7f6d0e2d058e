// Undoing the screen's last readings through the session, on the fixture's plant (see
// ErpTestDatabase::insertPlant): chamber 12 (id 100) holds box 2 at address 101 (id
// 1000, addressing 2); chamber 13 (id 200) has address 101 (id 2000); box 3 has no
// place. Labels of 11 characters carry the box number alone.
#include "addressing/logic/addressingsession.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "support/erptestdatabase.h"
#include "support/recordedmessages.h"

#include <QtTest>

using Addressing::AddressingSession;
using Addressing::RecentReading;
using Undo = AddressingSession::Undo;

// Exercises undoing label readings end to end: a fresh database and session are set up for each
// run, readings are played into the session, and the undo is called with a callback standing in
// for the supervisor's login. The outcome is judged twice, by what the session returns, shows and
// counts, and by the tables themselves, read as text through plain queries. Snapshots of those
// texts taken before and after the readings let a whole table state be compared at once. Readings
// are chosen by their position in the session's recent list, newest first, and turned into
// addressing ids just before the undo.
Q_DECLARE_METATYPE(AddressingSession::Undo)

namespace {

// The last digit ties a label to the id_lote_entrada used in the SQL below: 12345678902 is id 2,
// 12345678903 is id 3.
const QString kBox2 = QStringLiteral("12345678902");
const QString kBox3 = QStringLiteral("12345678903");

// Returns the first field of each row as text, which is why the queries below join their columns
// into one string. A query without rows gives an empty list, and several checks compare against
// exactly that.
QStringList column(const QString &sql)
{
    Platform::Query q;
    q.setSql(sql);
    q.open();
    QStringList values;
    for (; !q.eof(); q.next())
        values << q.field(0).asString();
    return values;
}

// Every addressing of boxes 2 and 3, each column as stored: what an undo must leave
// exactly as it was before the reading.
QStringList addressings()
{
    // The nvl calls give a missing address, import mark or exit date a text of its own. Without
    // them a NULL could blank the whole joined row on engines where joining with NULL gives NULL,
    // and differences would go unseen.
    return column(QStringLiteral(
        "SELECT id_enderecamento_caixa || '|' || id_lote_entrada || '|' || id_camara || '|' || "
        "nvl(id_endereco_almoxarifado, 0) || '|' || operacao || '|' || data || '|' || usuario || '|' || "
        "nvl(importado, -1) || '|' || nvl(to_char(data_saida), 'aberto') "
        "FROM torvi_pcp.enderecamento_caixa WHERE id_lote_entrada IN (2, 3) ORDER BY id_enderecamento_caixa"));
}

// Where each box row says the box is (the server keeps it with the open addressing).
QStringList boxPlaces()
{
    // One text a box, such as 3:200/2000 for box 3 at address id 2000 of chamber id 200; 0 stands
    // for no chamber or no address.
    return column(QStringLiteral("SELECT id_lote_entrada || ':' || nvl(id_camara, 0) || '/' || "
                                 "nvl(id_endereco_almoxarifado, 0) FROM torvi_pcp.lote_entrada "
                                 "WHERE id_lote_entrada IN (2, 3) ORDER BY id_lote_entrada"));
}

// The audit rows: box, where the undone reading had put it, the addressing reopened
// (0: none), who undid and who approved, on which workstation.
QStringList auditRows()
{
    // Sorted by the undone addressing's id, so rows come in the order the boxes were read, not in
    // the newest-first order in which they are undone.
    return column(QStringLiteral(
        "SELECT numero_caixa || ' ' || id_camara || '/' || nvl(id_endereco_almoxarifado, 0) || ' reaberto ' || "
        "nvl(id_enderecamento_reaberto, 0) || ' por ' || usuario || ' aprovado ' || usuario_aprovacao || ' em ' || "
        "estacao FROM torvi_pcp.desfaz_enderecamento ORDER BY id_enderecamento_caixa"));
}

} // namespace

class tst_ReadingUndo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void undo_data();
    void undo();
    void auditRowTellsTheUndoneReading();
    void refusedApprovalLeavesEverything_data();
    void refusedApprovalLeavesEverything();
    void withoutTheAuditTableThereIsNoUndo();
    void keepsTheLastTwentyReadings();

private:
    // Steps: a label read, "at N" (address of code N of chamber 13, 0 the chamber
    // alone), "elsewhere N" (box N read on another workstation into chamber 13
    // alone), "transfer N" (box N's open addressing moved in place into chamber
    // 12, as the server's transfer may), "reset" (the counter).
    void play(const QStringList &steps);
    QList<double> pick(const QList<int> &readings) const;

    // Declared in order of dependence: members are destroyed last to first, so the session goes
    // before the messages it was given and the database it works on.
    std::unique_ptr<ErpTestDatabase> m_db;
    std::unique_ptr<RecordedMessages> m_messages;
    std::unique_ptr<AddressingSession> m_session;
};

// Qt Test calls this before each test function and again before each data row, so no row sees the
// changes of another. A check failing here keeps that test from running.
void tst_ReadingUndo::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
    runStatements({
        QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"),
        QStringLiteral("INSERT INTO torvi_pcp.PARAMETRO_CODIGO_BARRAS VALUES (2, 1, 'Caixa', 11)"),
        QStringLiteral("INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (3, 2, 'NUMERO_CAIXA', 1, 11)"),
    });
    m_messages = std::make_unique<RecordedMessages>();
    m_session = std::make_unique<AddressingSession>(*m_messages);
    m_session->start(1, QStringLiteral("ESTACAO07"));
    // The chamber comes first because address code 101 exists in both chambers; with 13 chosen, it
    // means address id 2000. Codes are passed here, while the tables and the recent readings hold
    // ids.
    QVERIFY(m_session->selectChamber(13));
    QCOMPARE(m_session->selectAddress(101), 101);
}

// Takes everything down in reverse order of init. Left to the next init, the new database would be
// built while the old one and its session still existed.
void tst_ReadingUndo::cleanup()
{
    m_session.reset();
    m_messages.reset();
    m_db.reset();
}

// Each step is told by its first word, and whatever matches none is read as a label that must be
// accepted. A failed check in here normally ends only this helper: the test is marked failed but
// its caller goes on.
void tst_ReadingUndo::play(const QStringList &steps)
{
    for (const QString &step : steps) {
        // Everything after the first space: "at 101" gives 101, and a bare label gives an empty
        // text. "elsewhere" takes a full label, while "transfer" takes the box's row id, as in
        // "transfer 3".
        const QString argument = step.section(u' ', 1);
        if (step.startsWith(QLatin1String("at ")))
            m_session->selectAddress(argument.toLongLong());
        else if (step == QLatin1String("reset"))
            m_session->resetCounter();
        else if (step.startsWith(QLatin1String("elsewhere "))) {
            // A reader apart from m_session: the database changes, but the session's counter and
            // recent list do not. The arguments 200 and 0 are ids, chamber 13 and no address.
            Addressing::LabelReading other;
            const Addressing::ReadingResult read = other.read(argument, 200, 0);
            QVERIFY2(read.outcome == Addressing::ReadingResult::Outcome::Accepted, qPrintable(read.message));
        } else if (step.startsWith(QLatin1String("transfer ")))
            runStatements({QStringLiteral("UPDATE torvi_pcp.enderecamento_caixa SET id_camara = 100, "
                                          "id_endereco_almoxarifado = NULL WHERE id_lote_entrada = %1 "
                                          "AND data_saida IS NULL")
                               .arg(argument)});
        else
            QCOMPARE(m_session->readLabel(step).outcome, Addressing::ReadingResult::Outcome::Accepted);
    }
}

// Turns list positions into addressing ids. It must run while the readings are still listed, as an
// undo shortens the list; a position past its end is an error in at().
QList<double> tst_ReadingUndo::pick(const QList<int> &readings) const
{
    QList<double> ids;
    for (int index : readings)
        ids << m_session->recentReadings().at(index).idEnderecamentoCaixa;
    return ids;
}

void tst_ReadingUndo::undo_data()
{
    QTest::addColumn<QStringList>("before"); // steps before the box list is taken (see play)
    QTest::addColumn<QStringList>("after");  // steps between the readings and the undo
    QTest::addColumn<QList<int>>("chosen");  // readings ticked: 0 the newest
    // Labels in the order they are undone, newest reading first, whatever the order in which they
    // were read.
    QTest::addColumn<QStringList>("undone");
    // Chosen readings that could not be undone because the box has moved. They leave the recent
    // list all the same.
    QTest::addColumn<QStringList>("movedSince");
    QTest::addColumn<QString>("rowsAs"); // "start": every addressing as before the readings; "kept": as before the undo
    QTest::addColumn<int>("counter");
    QTest::addColumn<int>("listed"); // readings the undo still offers
    QTest::addColumn<QString>("said");

    // Carries the "box: " prefix of the recorded message, so a row that adds a second line to it
    // must not repeat the prefix.
    const QString first = QStringLiteral("box: Leitura desfeita: a caixa 12345678903 voltou para onde estava antes da "
                                         "leitura.");
    QTest::newRow("first placement") << QStringList{kBox3} << QStringList{} << QList<int>{0} << QStringList{kBox3}
                                     << QStringList{} << "start" << 0 << 0 << first;
    // The comparison includes ids and dates, so the closed addressing itself has to be open again;
    // a new row for the old place would fail.
    QTest::newRow("move: the earlier addressing reopened as it was")
        << QStringList{kBox2} << QStringList{} << QList<int>{0} << QStringList{kBox2} << QStringList{} << "start" << 0
        << 0 << "box: Leitura desfeita: a caixa 12345678902 voltou para onde estava antes da leitura.";
    // Box 2 is read last and so has position 0, which puts it first among the undone.
    QTest::newRow("two boxes in one undo")
        << QStringList{kBox3, kBox2} << QStringList{} << QList<int>{0, 1} << QStringList{kBox2, kBox3}
        << QStringList{} << "start" << 0 << 0
        << "box: Leituras desfeitas: 2 caixas voltaram para onde estavam antes da leitura.";
    // rowsAs is empty because neither snapshot fits: box 3 goes back while box 2 keeps its
    // reading. Counter and list both go from 2 to 1.
    QTest::newRow("one of two boxes") << QStringList{kBox3, kBox2} << QStringList{} << QList<int>{1}
                                      << QStringList{kBox3} << QStringList{} << "" << 1 << 1 << first;
    // The older reading can be undone only once the newer one is: undoing the newer reopens the
    // addressing the older had made.
    QTest::newRow("a box read twice: both readings, newest first")
        << QStringList{"at 0", kBox3, "at 101", kBox3} << QStringList{} << QList<int>{0, 1}
        << QStringList{kBox3, kBox3} << QStringList{} << "start" << 0 << 0
        << "box: Leituras desfeitas: 2 caixas voltaram para onde estavam antes da leitura.";
    // Nothing is undone, so the counter stays at 2, yet the refused reading leaves the list, which
    // goes from 2 to 1.
    QTest::newRow("a box read twice: the older reading alone is moved since")
        << QStringList{"at 0", kBox3, "at 101", kBox3} << QStringList{} << QList<int>{1} << QStringList{}
        << QStringList{kBox3} << "kept" << 2 << 1
        << "box: Atenção! A caixa 12345678903 foi movida depois da leitura e não pode ser desfeita: ela continua onde "
           "está.";
    QTest::newRow("read again on another workstation")
        << QStringList{kBox2} << QStringList{"elsewhere " + kBox2} << QList<int>{0} << QStringList{}
        << QStringList{kBox2} << "kept" << 1 << 0
        << "box: Atenção! A caixa 12345678902 foi movida depois da leitura e não pode ser desfeita: ela continua onde "
           "está.";
    // The transfer changes the open row without closing it, so its id is still the reading's own.
    // Finding that id open is therefore not enough to allow the undo; the place must match too.
    QTest::newRow("moved in place by a transfer")
        << QStringList{kBox3} << QStringList{"transfer 3"} << QList<int>{0} << QStringList{} << QStringList{kBox3}
        << "kept" << 1 << 0
        << "box: Atenção! A caixa 12345678903 foi movida depois da leitura e não pode ser desfeita: ela continua onde "
           "está.";
    // Two chosen, one undone: the counter goes from 2 to 1 and the list from 2 to 0. Both results
    // come in a single message of two lines.
    QTest::newRow("one undone, one moved since")
        << QStringList{kBox3, kBox2} << QStringList{"elsewhere " + kBox2} << QList<int>{0, 1} << QStringList{kBox3}
        << QStringList{kBox2} << "" << 1 << 0
        << first + "\nAtenção! A caixa 12345678902 foi movida depois da leitura e não pode ser desfeita: ela continua "
                   "onde está.";
    // Clearing the counter keeps the recent list, and the undo then leaves the counter at 0 rather
    // than taking it to -1.
    QTest::newRow("counter cleared after the reading")
        << QStringList{kBox3, "reset"} << QStringList{} << QList<int>{0} << QStringList{kBox3} << QStringList{}
        << "start" << 0 << 0 << first;
}

void tst_ReadingUndo::undo()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QList<int>, chosen);
    QFETCH(QStringList, undone);
    QFETCH(QStringList, movedSince);
    QFETCH(QString, rowsAs);
    QFETCH(int, counter);
    QFETCH(int, listed);
    QFETCH(QString, said);

    // Taken before any step is played; the second pair below is taken after all of them. "start"
    // rows compare with this pair, "kept" rows with the other.
    const QStringList rowsAtStart = addressings();
    const QStringList placesAtStart = boxPlaces();
    play(before);
    play(after);
    const QStringList rowsBeforeUndo = addressings();
    const QStringList placesBeforeUndo = boxPlaces();
    const int readings = int(m_session->recentReadings().size());
    m_messages->said.clear();

    int asked = 0;
    const AddressingSession::UndoResult result = m_session->undoReadings(pick(chosen), [&asked] {
        ++asked;
        return std::optional<QString>(QStringLiteral("SUPERVISOR"));
    });
    // One approval covers the whole undo, however many readings are chosen, and it is asked for
    // even when every one of them turns out to have moved.
    QCOMPARE(asked, 1);
    // Done means that the undo ran, not that a box went back: rows with nothing undone expect it
    // as well.
    QCOMPARE(result.outcome, Undo::Done);
    QCOMPARE(result.undone, undone);
    QCOMPARE(result.movedSince, movedSince);
    QCOMPARE(m_messages->said, QStringList{said});
    QCOMPARE(m_session->counter(), counter);
    QCOMPARE(int(m_session->recentReadings().size()), listed);
    // Each chosen reading leaves the list, undone or refused, so the drop equals the number
    // chosen.
    QCOMPARE(int(m_session->recentReadings().size()), readings - int(chosen.size()));
    // Only readings really undone are audited; one refused as moved leaves no row.
    QCOMPARE(int(auditRows().size()), int(undone.size()));
    if (rowsAs == QLatin1String("start")) {
        QCOMPARE(addressings(), rowsAtStart);
        QCOMPARE(boxPlaces(), placesAtStart);
    } else if (rowsAs == QLatin1String("kept")) {
        QCOMPARE(addressings(), rowsBeforeUndo);
        QCOMPARE(boxPlaces(), placesBeforeUndo);
    }
    // Every box ends with one open addressing at most, and its row says where.
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa WHERE data_saida IS NULL "
                                   "GROUP BY id_lote_entrada HAVING COUNT(*) > 1")),
             QStringList{});
}

void tst_ReadingUndo::auditRowTellsTheUndoneReading()
{
    play({kBox2, "at 0", kBox3});
    // Must be read before the undo, which removes these addressings; afterwards their id, time and
    // user can be found only in the audit table.
    const QStringList readAt = column(QStringLiteral(
        "SELECT id_enderecamento_caixa || ' ' || data || ' ' || usuario FROM torvi_pcp.enderecamento_caixa "
        "WHERE data_saida IS NULL AND id_lote_entrada IN (2, 3) ORDER BY id_enderecamento_caixa"));
    QCOMPARE(readAt.size(), 2);
    const QList<double> both = pick({0, 1});
    m_session->undoReadings(both, [] { return std::optional<QString>(QStringLiteral("SUPERVISOR")); });

    const QString user = column(QStringLiteral("SELECT user FROM dual")).value(0);
    // Box 2 had addressing 2 to reopen. Box 3 had no earlier place, hence 0, and was read into the
    // chamber alone, hence 200/0.
    QCOMPARE(auditRows(), (QStringList{
                              kBox2 + " 200/2000 reaberto 2 por " + user + " aprovado SUPERVISOR em ESTACAO07",
                              kBox3 + " 200/0 reaberto 0 por " + user + " aprovado SUPERVISOR em ESTACAO07",
                          }));
    // The undone addressing's own id, time and user; one time for the whole undo.
    QCOMPARE(column(QStringLiteral("SELECT id_enderecamento_caixa || ' ' || data_leitura || ' ' || usuario_leitura "
                                   "FROM torvi_pcp.desfaz_enderecamento ORDER BY id_enderecamento_caixa")),
             readAt);
    QCOMPARE(column(QStringLiteral("SELECT COUNT(DISTINCT data) FROM torvi_pcp.desfaz_enderecamento")),
             QStringList{QStringLiteral("1")});
    // 1 / 24 of a day is one hour: wide enough for a slow run, yet it shows that the time comes
    // from the undo and not from older data.
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.desfaz_enderecamento "
                                   "WHERE data BETWEEN SYSDATE - 1 / 24 AND SYSDATE")),
             QStringList{QStringLiteral("2")});
}

void tst_ReadingUndo::refusedApprovalLeavesEverything_data()
{
    QTest::addColumn<QString>("approver"); // empty: the login cancelled or its password refused
    QTest::addColumn<QStringList>("said");

    QTest::newRow("login not made") << QString() << QStringList{};
    // Here the login gives a name, but one without the right to undo, so the screen says why. A
    // login not made ends without a message.
    QTest::newRow("no employee row") << QStringLiteral("OPERADOR")
                                     << QStringList{"box: Atenção! Usuário sem permissão para desfazer leituras!\r"
                                                    "Verifique as permissões no cadastro de funcionário!"};
}

void tst_ReadingUndo::refusedApprovalLeavesEverything()
{
    QFETCH(QString, approver);
    QFETCH(QStringList, said);

    play({kBox2, kBox3});
    const QStringList rows = addressings();
    m_messages->said.clear();
    // An empty approver becomes nullopt, the answer of a login not made; any other text is passed
    // on as the name that logged on.
    const AddressingSession::UndoResult result = m_session->undoReadings(pick({0, 1}), [&approver] {
        return approver.isEmpty() ? std::nullopt : std::optional<QString>(approver);
    });
    QCOMPARE(result.outcome, approver.isEmpty() ? Undo::NotApproved : Undo::NotPermitted);
    QCOMPARE(m_messages->said, said);
    QCOMPARE(addressings(), rows);
    QCOMPARE(auditRows(), QStringList{});
    QCOMPARE(m_session->counter(), 2);
    // Unlike a reading refused as moved, readings whose approval is refused stay on the list and
    // can be chosen again.
    QCOMPARE(m_session->recentReadings().size(), 2);

    // Nothing ticked: the supervisor is not asked.
    m_messages->said.clear();
    // Both readings are still listed at this point, so the answer comes from the empty choice and
    // not from an empty list.
    bool asked = false;
    QCOMPARE(m_session->undoReadings({}, [&asked] { asked = true; return std::optional<QString>(); }).outcome,
             Undo::NothingChosen);
    QVERIFY(!asked);
    QCOMPARE(m_messages->said, QStringList{"box: Marque as leituras que deseja desfazer."});
}

void tst_ReadingUndo::withoutTheAuditTableThereIsNoUndo()
{
    // An ERP database from before the undo: the screen's session starts on it.
    m_session.reset();
    runStatements({QStringLiteral("DROP TABLE torvi_pcp.desfaz_enderecamento")});
    m_db->connection->adopt(m_db->qtName());
    // The session made by init started while the table was there, so a new one has to start
    // without it, with the same chamber and address chosen again.
    m_session = std::make_unique<AddressingSession>(*m_messages);
    m_session->start(1, QStringLiteral("ESTACAO07"));
    QVERIFY(m_session->selectChamber(13));
    m_session->selectAddress(101);
    play({kBox3});
    QCOMPARE(m_session->recentReadings().size(), 1);
    const QStringList rows = addressings();
    m_messages->said.clear();
    bool asked = false;
    const auto result = m_session->undoReadings(pick({0}), [&asked] {
        asked = true;
        return std::optional<QString>(QStringLiteral("SUPERVISOR"));
    });
    QCOMPARE(result.outcome, Undo::Unavailable);
    // The missing table is noticed before the approval, so no supervisor logs on for an undo that
    // cannot happen.
    QVERIFY(!asked);
    QCOMPARE(m_messages->said, QStringList{"box: " + Addressing::ReadingUndo::unavailableMessage()});
    QVERIFY(!m_session->undoAvailable());
    QCOMPARE(addressings(), rows);
    QCOMPARE(m_session->counter(), 1);
}

void tst_ReadingUndo::keepsTheLastTwentyReadings()
{
    // Box 3 back and forth between the chamber alone and the address: 22 readings.
    QStringList steps;
    // 11 passes of 2 readings make 22. That number must stay above kUndoableReadings, or the size
    // check below no longer shows that old readings are dropped.
    for (int i = 0; i < 11; ++i)
        steps << "at 0" << kBox3 << "at 101" << kBox3;
    play(steps);
    const QList<RecentReading> &recent = m_session->recentReadings();
    QCOMPARE(recent.size(), AddressingSession::kUndoableReadings);
    // Newest first; the newest alone has nothing changed since.
    QCOMPARE(recent.at(0).idEndereco, 2000.0);
    // The steps end with "at 0" and then "at 101", so the last reading has address id 2000 and the
    // one before it 0, the chamber alone.
    QCOMPARE(recent.at(1).idEndereco, 0.0);
    QCOMPARE(recent.at(0).to.camara, QStringLiteral("Câmara 13"));
    QCOMPARE(recent.at(0).to.endereco, QStringLiteral("Rua 1 da 13"));
    QVERIFY(recent.at(0).from.has_value());
    QCOMPARE(recent.at(0).from->camara, QStringLiteral("Câmara 13"));
    QCOMPARE(recent.at(0).from->endereco, QString());
    // All the readings are of one box, so each older one has been overtaken by the next, and only
    // position 0 can still be undone.
    QList<bool> undoable(recent.size(), false);
    undoable[0] = true;
    QCOMPARE(m_session->stillUndoable(), undoable);
}

QTEST_GUILESS_MAIN(tst_ReadingUndo)
#include "tst_readingundo.moc"
