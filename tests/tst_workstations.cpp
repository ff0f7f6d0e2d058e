// Several workstations (processes) reading labels into one embedded database at
// once, on the fixture's plant (see ErpTestDatabase::insertPlant) with a layout for
// labels of 11 characters (the box number alone). Chamber 200 (code 13) holds 300
// other boxes at address 2000, so that its whole list does not fit the grid's first
// batch and stays open, as on the screen; addresses 2001 (mixing allowed) and 2002
// (mixing forbidden) are empty.
#include "support/erptestdatabase.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace Platform;

namespace {

const QString kBox3 = QStringLiteral("12345678903");
constexpr int kFirstBox = 1000; // the test's own boxes: ids from here, numbers "7" + the id in 10 digits

QString boxLabel(int id)
{
    return QStringLiteral("7%1").arg(id, 10, 10, QLatin1Char('0'));
}

void run(const QString &sql)
{
    Query q;
    q.setSql(withDates(sql));
    q.exec();
}

qlonglong scalar(const QString &sql)
{
    Query q;
    q.setSql(withDates(sql));
    q.open();
    return q.field(0).asInteger();
}

// One reading as a workstation printed it.
struct Line
{
    QString label;
    QString outcome;
    QString message;
};

// Workstations started together: each opens the list, says it is ready, and reads
// its labels once all are ready.
class Workstations
{
public:
    void add(const QString &folder, int address, const QStringList &labels)
    {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(WORKSTATION),
                 QStringList{folder, QStringLiteral("13"), QStringLiteral("200"), QString::number(address)} + labels);
        m_processes.push_back(std::move(p));
    }

    // False when a workstation did not start or end well; its output is in failure().
    bool run()
    {
        for (auto &p : m_processes) {
            while (!p->canReadLine())
                if (!p->waitForReadyRead(60000))
                    return fail(*p, "no ready");
            if (p->readLine().trimmed() != "ready")
                return fail(*p, "not ready");
        }
        // Written now, not when the wait for a workstation's end gets to the others.
        for (auto &p : m_processes) {
            p->write("go\n");
            p->waitForBytesWritten();
            p->closeWriteChannel();
        }
        for (auto &p : m_processes) {
            if (!p->waitForFinished(300000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
                return fail(*p, "ended badly");
            for (const QByteArray &raw : p->readAllStandardOutput().split('\n')) {
                const QString text = QString::fromUtf8(raw);
                if (text.isEmpty())
                    continue;
                const QStringList parts = text.split(u' ');
                m_lines.append({parts.value(0), parts.value(1), parts.mid(2).join(u' ')});
            }
        }
        return true;
    }

    const QList<Line> &lines() const { return m_lines; }
    QString failure() const { return m_failure; }

private:
    bool fail(QProcess &p, const char *what)
    {
        m_failure = QString::fromLatin1(what) + u'\n' + QString::fromUtf8(p.readAllStandardOutput())
                  + QString::fromUtf8(p.readAllStandardError());
        return false;
    }

    std::vector<std::unique_ptr<QProcess>> m_processes;
    QList<Line> m_lines;
    QString m_failure;
};

} // namespace

class tst_Workstations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void workstationsRecordEveryBox_data();
    void workstationsRecordEveryBox();
    void twoWorkstationsLeaveOneOpenAddressing();
    void mixingIsRefusedAcrossWorkstations();
    void undoBesideAReadingOfTheSameBoxes();

private:
    // Boxes kFirstBox.. of product 7 (even ids) and 8 (odd ids), unshipped, without a place.
    void insertBoxes(int count);

    std::unique_ptr<ErpTestDatabase> m_db;
};

void tst_Workstations::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
    TransactionGuard guard(*m_db->connection);
    run(QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"));
    run(QStringLiteral("INSERT INTO torvi_pcp.PARAMETRO_CODIGO_BARRAS VALUES (2, 1, 'Caixa', 11)"));
    run(QStringLiteral("INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (3, 2, 'NUMERO_CAIXA', 1, 11)"));
    run(QStringLiteral("INSERT INTO torvi_mat.ENDERECO_ALMOXARIFADO "
                       "VALUES (2001, 200, 10, 102, 'Rua 2 da 13', 1, 'L', 1, 'C', 1000, 'C', 0)"));
    run(QStringLiteral("INSERT INTO torvi_mat.ENDERECO_ALMOXARIFADO "
                       "VALUES (2002, 200, 10, 103, 'Rua 3 da 13', 1, 'L', 0, 'C', 1000, 'C', 0)"));
    Query box;
    box.setSql(withDates(QStringLiteral("INSERT INTO torvi_pcp.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, "
                                        "CODIGO_ALMOXARIFADO, DATA_PRODUCAO, QUANTIDADE, PESO, TARA_TOTAL, EXPEDIDO) "
                                        "VALUES (:id, :numero, 8, 10, 45351, 1, 18.0, 0.8, 0)")));
    Query addressing;
    addressing.setSql(withDates(QStringLiteral("INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, "
                                               "ID_LOTE_ENTRADA, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, OPERACAO, DATA, USUARIO) "
                                               "VALUES (:id, :id, 200, 2000, 'E', 45352, 'ADM')")));
    for (int id = 100; id < 400; ++id) {
        box.setInteger(QStringLiteral("id"), id);
        box.setText(QStringLiteral("numero"), QStringLiteral("8%1").arg(id, 10, 10, QLatin1Char('0')));
        box.exec();
        addressing.setInteger(QStringLiteral("id"), id);
        addressing.exec();
    }
    m_db->setAddressingSequence(10000);
    guard.commit();
}

void tst_Workstations::cleanup()
{
    m_db.reset();
}

void tst_Workstations::insertBoxes(int count)
{
    TransactionGuard guard(*m_db->connection);
    Query box;
    box.setSql(withDates(QStringLiteral("INSERT INTO torvi_pcp.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, "
                                        "CODIGO_ALMOXARIFADO, DATA_PRODUCAO, QUANTIDADE, PESO, TARA_TOTAL, EXPEDIDO) "
                                        "VALUES (:id, :numero, :produto, 10, 45351, 1, 18.0, 0.8, 0)")));
    for (int id = kFirstBox; id < kFirstBox + count; ++id) {
        box.setInteger(QStringLiteral("id"), id);
        box.setText(QStringLiteral("numero"), boxLabel(id));
        box.setInteger(QStringLiteral("produto"), id % 2 ? 8 : 7);
        box.exec();
    }
    guard.commit();
}

void tst_Workstations::workstationsRecordEveryBox_data()
{
    QTest::addColumn<int>("workstations");
    QTest::addColumn<int>("boxesEach");

    QTest::newRow("two") << 2 << 40;
    QTest::newRow("four") << 4 << 30;
}

void tst_Workstations::workstationsRecordEveryBox()
{
    // Each has the chamber's list open while it records its own boxes, half of them
    // into each mixing address: another's commit must never cost it a reading.
    QFETCH(int, workstations);
    QFETCH(int, boxesEach);
    insertBoxes(workstations * boxesEach);
    Workstations stations;
    for (int w = 0; w < workstations; ++w) {
        QStringList labels;
        for (int i = 0; i < boxesEach; ++i)
            labels << boxLabel(kFirstBox + w * boxesEach + i);
        stations.add(m_db->location(), w % 2 ? 2001 : 2000, labels);
    }
    QVERIFY2(stations.run(), qPrintable(stations.failure()));

    QCOMPARE(stations.lines().size(), workstations * boxesEach);
    for (const Line &line : stations.lines())
        QVERIFY2(line.outcome == QLatin1String("accepted"),
                 qPrintable(line.label + u' ' + line.outcome + u' ' + line.message));
    // Every box has exactly one open addressing, in the chamber.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa "
                                   "WHERE id_lote_entrada >= %1 AND data_saida IS NULL AND id_camara = 200")
                        .arg(kFirstBox)),
             qlonglong(workstations * boxesEach));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.lote_entrada l WHERE l.id_lote_entrada >= %1 "
                                   "AND l.id_camara = 200 AND (SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa e "
                                   "WHERE e.id_lote_entrada = l.id_lote_entrada AND e.data_saida IS NULL) = 1")
                        .arg(kFirstBox)),
             qlonglong(workstations * boxesEach));
}

void tst_Workstations::twoWorkstationsLeaveOneOpenAddressing()
{
    // Both move the same box back and forth at once; each reading's test of where the
    // box is and its writes must not interleave with the other's.
    const int readings = 40;
    QProcess a, b;
    a.start(QStringLiteral(LABEL_READER), {m_db->location(), kBox3, QStringLiteral("200"), QStringLiteral("2000"),
                                           QStringLiteral("0"), QString::number(readings)});
    b.start(QStringLiteral(LABEL_READER), {m_db->location(), kBox3, QStringLiteral("200"), QStringLiteral("2000"),
                                           QStringLiteral("1"), QString::number(readings)});
    QVERIFY(a.waitForFinished(120000));
    QVERIFY(b.waitForFinished(120000));
    const QByteArray outA = a.readAllStandardOutput() + a.readAllStandardError();
    const QByteArray outB = b.readAllStandardOutput() + b.readAllStandardError();
    QVERIFY2(a.exitCode() == 0, outA.constData());
    QVERIFY2(b.exitCode() == 0, outB.constData());
    // A reading that finds the other holding the lock too long is told so, and writes nothing.
    for (const QByteArray &line : (outA + outB).split('\n'))
        if (line.startsWith("labelreader:"))
            QVERIFY2(line.contains("Tente novamente"), line.constData());

    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa "
                                   "WHERE id_lote_entrada = 3 AND data_saida IS NULL")),
             1);
    // Every accepted reading opened one addressing and closed the one before it.
    const auto accepted = [](const QByteArray &out) {
        return QByteArray(out).split(' ').value(1).toInt();
    };
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa WHERE id_lote_entrada = 3")),
             qlonglong(accepted(outA) + accepted(outB)));
}

void tst_Workstations::mixingIsRefusedAcrossWorkstations()
{
    // One workstation reads boxes of product 7, the other of product 8, into the
    // address that forbids mixing: whichever records first, the other is refused.
    const int boxesEach = 20;
    insertBoxes(2 * boxesEach);
    QStringList seven, eight;
    for (int id = kFirstBox; id < kFirstBox + 2 * boxesEach; ++id)
        (id % 2 ? eight : seven) << boxLabel(id);
    Workstations stations;
    stations.add(m_db->location(), 2002, seven);
    stations.add(m_db->location(), 2002, eight);
    QVERIFY2(stations.run(), qPrintable(stations.failure()));

    static const QRegularExpression mixing(
        QStringLiteral("^Já existem .* e não é permitido misturar Produtos! Por favor, verifique!$"));
    int accepted = 0;
    for (const Line &line : stations.lines()) {
        if (line.outcome == QLatin1String("accepted")) {
            ++accepted;
            continue;
        }
        QVERIFY2(line.outcome == QLatin1String("refused") && mixing.match(line.message).hasMatch(),
                 qPrintable(line.label + u' ' + line.outcome + u' ' + line.message));
    }
    QVERIFY(accepted > 0);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(DISTINCT l.sequencial_produto) "
                                   "FROM torvi_pcp.enderecamento_caixa e, torvi_pcp.lote_entrada l "
                                   "WHERE l.id_lote_entrada = e.id_lote_entrada AND e.data_saida IS NULL "
                                   "AND e.id_endereco_almoxarifado = 2002")),
             1);
}

void tst_Workstations::undoBesideAReadingOfTheSameBoxes()
{
    // One workstation reads ten boxes into address 2001 and undoes them, round after
    // round, while another reads half of them into address 2000 again and again, both at
    // a scanner's pace: an undo's check and a reading meet box by box in every order.
    const int boxes = 10;
    const int rounds = 12;
    insertBoxes(boxes);
    QStringList labels;
    QStringList even; // the other's, newest first: it meets the undoer's labels at another moment each
    for (int id = kFirstBox; id < kFirstBox + boxes; ++id) {
        labels << boxLabel(id);
        if (id % 2 == 0)
            even.prepend(boxLabel(id));
    }

    QProcess undoer;
    undoer.start(QStringLiteral(UNDOER), QStringList{m_db->location(), QStringLiteral("13"), QStringLiteral("102"),
                                                      QString::number(rounds), QStringLiteral("desfaz")} + labels);
    QProcess reader;
    reader.start(QStringLiteral(UNDOER), QStringList{m_db->location(), QStringLiteral("13"), QStringLiteral("101"),
                                                      QString::number(rounds), QStringLiteral("le")} + even);
    for (QProcess *p : {&undoer, &reader}) {
        QVERIFY2(p->waitForReadyRead(60000), p->readAllStandardError().constData());
        QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
    }
    for (QProcess *p : {&undoer, &reader}) {
        p->write("go\n");
        p->waitForBytesWritten();
        p->closeWriteChannel();
    }
    for (QProcess *p : {&undoer, &reader}) {
        QVERIFY(p->waitForFinished(300000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAllStandardError().constData());
    }
    // "round <n> read <accepted> undone <n> moved <n>", summed.
    const QByteArray undoOut = undoer.readAllStandardOutput();
    int undone = 0;
    int moved = 0;
    int readAgain = 0;
    const QList<QByteArray> lines = undoOut.trimmed().split('\n');
    QCOMPARE(lines.size(), rounds);
    for (const QByteArray &line : lines) {
        undone += line.split(' ').value(5).toInt();
        moved += line.split(' ').value(7).toInt();
    }
    const QList<QByteArray> readerLines = reader.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(readerLines.size(), rounds);
    for (const QByteArray &line : readerLines)
        readAgain += line.split(' ').value(3).toInt();

    // Each box in one place at most, and its row says where.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.lote_entrada l WHERE l.id_lote_entrada >= %1 "
                                   "AND (SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa e "
                                   "WHERE e.id_lote_entrada = l.id_lote_entrada AND e.data_saida IS NULL) > 1")
                        .arg(kFirstBox)),
             0);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.lote_entrada l WHERE l.id_lote_entrada >= %1 "
                                   "AND nvl(l.id_endereco_almoxarifado, 0) <> nvl((SELECT MAX(e.id_endereco_almoxarifado) "
                                   "FROM torvi_pcp.enderecamento_caixa e WHERE e.id_lote_entrada = l.id_lote_entrada "
                                   "AND e.data_saida IS NULL), 0)")
                        .arg(kFirstBox)),
             0);
    // Every audit row is true: the addressing it undid is gone, the one it reopened is
    // there; and there is one for every box the undoer said it undid.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.desfaz_enderecamento")), qlonglong(undone));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.desfaz_enderecamento d WHERE EXISTS (SELECT 1 "
                                   "FROM torvi_pcp.enderecamento_caixa e "
                                   "WHERE e.id_enderecamento_caixa = d.id_enderecamento_caixa)")),
             0);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.desfaz_enderecamento d "
                                   "WHERE d.id_enderecamento_reaberto IS NOT NULL AND NOT EXISTS (SELECT 1 "
                                   "FROM torvi_pcp.enderecamento_caixa e "
                                   "WHERE e.id_enderecamento_caixa = d.id_enderecamento_reaberto)")),
             0);
    // Each reading of the undoer was undone or found moved since; the boxes the other
    // never reads were undone every round.
    QCOMPARE(undone + moved, rounds * boxes);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.desfaz_enderecamento "
                                   "WHERE MOD(id_lote_entrada, 2) = 1")),
             qlonglong(rounds * boxes / 2));
    QVERIFY(readAgain > 0);
    qInfo("undone %d, moved since %d, read again %d", undone, moved, readAgain);
}

QTEST_GUILESS_MAIN(tst_Workstations)
#include "tst_workstations.moc"
