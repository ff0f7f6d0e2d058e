// Two workstations on one ERP database, and one killed inside its transaction.
#include "sql/query.h"
#include "support/erptestdatabase.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace Platform;

// Runs the writer program named by ERP_WRITER as separate processes against one test database,
// then reads the tables back to judge what the writers left. One test lets two writers finish side
// by side, the other kills a writer that has reported it is holding and then starts another. Both
// end in checkConsistent(), which looks at box 2 only. The processes share nothing with the test
// but the location taken from m_db, which init() builds anew for each test.
class tst_ErpConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void twoWritersKeepTheStockTrue();
    void killedWriterLeavesNothing();

private:
    qlonglong scalar(const QString &sql);
    void checkConsistent();
    std::unique_ptr<ErpTestDatabase> m_db;
};

// Reads the first field of the first row, so it suits queries that give one row, such as count(*).
qlonglong tst_ErpConcurrency::scalar(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.open();
    return q.field(0).asInteger();
}

void tst_ErpConcurrency::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
}

void tst_ErpConcurrency::cleanup()
{
    m_db.reset();
}

// The box has one open addressing, its row follows it, and the file is sound.
void tst_ErpConcurrency::checkConsistent()
{
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi_pcp.enderecamento_caixa "
                                   "where id_lote_entrada = 2 and data_saida is null")),
             1);
    // The join gives a row only when both chambers are equal. A null chamber on either side equals
    // nothing, so the count would be 0 and the check would fail.
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi_pcp.lote_entrada le, torvi_pcp.enderecamento_caixa e "
                                   "where le.id_lote_entrada = 2 and e.id_lote_entrada = 2 and e.data_saida is null "
                                   "and e.id_camara = le.id_camara")),
             1);
    // The embedded file's own check; a server checks its pages itself.
    if (ErpTestDatabase::onServer())
        return;
    Query integrity;
    integrity.setSql(QStringLiteral("PRAGMA integrity_check"));
    integrity.open();
    QCOMPARE(integrity.field(0).asString(), QStringLiteral("ok"));
}

void tst_ErpConcurrency::twoWritersKeepTheStockTrue()
{
    // Each writer must leave exactly 40 rows under its own letter: a lost move gives fewer, a
    // repeated one more.
    const int moves = 40;
    QProcess a, b;
    a.start(QStringLiteral(ERP_WRITER), {m_db->location(), QStringLiteral("A"), QString::number(moves)});
    b.start(QStringLiteral(ERP_WRITER), {m_db->location(), QStringLiteral("B"), QString::number(moves)});
    // Both processes are started before the first wait, which lets their moves overlap.
    QVERIFY(a.waitForFinished(120000));
    QVERIFY(b.waitForFinished(120000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi_fis.inconsistencia_contabilizacao where documento = 'A'")),
             moves);
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi_fis.inconsistencia_contabilizacao where documento = 'B'")),
             moves);
    checkConsistent();
}

void tst_ErpConcurrency::killedWriterLeavesNothing()
{
    const qlonglong chamberBefore =
        scalar(QStringLiteral("select id_camara from torvi_pcp.lote_entrada where id_lote_entrada = 2"));
    QProcess holder;
    holder.start(QStringLiteral(ERP_WRITER), {m_db->location(), QStringLiteral("HOLD"), QStringLiteral("hold")});
    // The kill must wait for the writer's word that it is holding, or it could strike before
    // anything was written and prove nothing.
    QVERIFY(holder.waitForReadyRead(60000));
    QVERIFY(holder.readAll().startsWith("holding"));
    ::kill(pid_t(holder.processId()), SIGKILL);
    QVERIFY(holder.waitForFinished(10000));

    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi_fis.inconsistencia_contabilizacao")), 0);
    QCOMPARE(scalar(QStringLiteral("select id_camara from torvi_pcp.lote_entrada where id_lote_entrada = 2")),
             chamberBefore);
    checkConsistent();
    // The killed process's lock is gone: another workstation writes at once.
    QProcess next;
    next.start(QStringLiteral(ERP_WRITER), {m_db->location(), QStringLiteral("NEXT"), QStringLiteral("1")});
    QVERIFY(next.waitForFinished(60000));
    QCOMPARE(next.exitCode(), 0);
    checkConsistent();
}

QTEST_GUILESS_MAIN(tst_ErpConcurrency)
#include "tst_erpconcurrency.moc"
