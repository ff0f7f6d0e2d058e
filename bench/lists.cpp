#include "bench/lists.h"

#include "addressing/logic/boxlist.h"
#include "bench/common.h"
#include "bench/plants.h"
#include "platform/gridview.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/querymodel.h"
#include "sql/sqlite/sqlitefunctions.h"
#include "sql/sqlprogram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>
#include <QLocale>

namespace Bench {

namespace {

// Opening the addressing list of a chamber until its first rows are painted in a
// grid: every open addressing, or (the screen's starting state) one day's.
Measurement openList(int load, bool oneDay, int runs)
{
    const QString name = oneDay ? QStringLiteral("lista do dia, câmara com %L1 endereçamentos abertos")
                                : QStringLiteral("lista completa, câmara com %L1 endereçamentos abertos");
    return {name.arg(load), [load, oneDay, runs] {
                const qint64 code = chamberWithLoad(load);
                if (code == 0)
                    throw Platform::Error(QStringLiteral("nenhuma câmara com %1 endereçamentos abertos").arg(load));
                Addressing::BoxList list;
                list.setDateFilter(oneDay);
                Addressing::BoxList::Filter filter{code, 0, std::nullopt};
                if (oneDay)
                    filter.data = newestDay(code);
                Platform::GridView grid;
                grid.setModel(list.model());
                grid.setBatchFitsView(true); // as the screen's grid reads
                grid.resize(1000, 600);
                grid.show();
                QCoreApplication::processEvents();
                // Timed until the first rows are drawn; the totals, which the screen
                // reads after drawing them, are timed apart.
                Result result = timed(runs, [&] {
                    list.open(filter);
                    const QImage painted = grid.grab().toImage();
                    Q_UNUSED(painted);
                    return QStringLiteral("%L1 linhas lidas").arg(list.model()->rowCount());
                });
                QElapsedTimer totals;
                totals.start();
                const qint64 boxes = list.qtdeCaixas().toLongLong();
                const qint64 totalsMs = totals.elapsed();
                result.totalsMs = double(totals.nsecsElapsed()) / 1e6;
                result.detail += QStringLiteral(" de %L1; depois os totais em %2 ms").arg(boxes).arg(totalsMs);
                return result;
            }};
}

// The server's plan for the whole chamber's list as it ran (EXPLAIN ANALYZE), with the
// values the list bound.
void printServerPlan(Addressing::BoxList &list, int load)
{
    Platform::Connection &connection = Platform::Connection::byAlias(QStringLiteral("Data_Base"));
    QList<Platform::Connection::Observed> seen;
    connection.setObserver([&seen](const Platform::Connection::Observed &what) { seen.append(what); });
    list.open({chamberWithLoad(load), 0, std::nullopt});
    connection.setObserver({});
    const auto listed = std::find_if(seen.cbegin(), seen.cend(), [](const Platform::Connection::Observed &what) {
        return what.kind == Platform::Connection::Observed::Kind::Statement && what.text.contains(QStringLiteral("ORDER BY"));
    });
    out() << "plano da lista completa no servidor, câmara com " << QLocale::c().toString(load)
          << " endereçamentos abertos:\n";
    if (listed == seen.cend()) {
        out() << "  (a lista não foi vista)\n";
        return;
    }
    // EXPLAIN is not preparable: the statement prepared under a name of its own, run through
    // EXPLAIN with its values as the driver writes them.
    QString text;
    int placeholder = 0;
    bool quoted = false;
    for (const QChar c : listed->text) {
        if (c == u'\'')
            quoted = !quoted;
        if (c == u'?' && !quoted)
            text += QStringLiteral("$%1").arg(++placeholder);
        else
            text += c;
    }
    QStringList values;
    for (const QVariant &value : listed->values) {
        QSqlField field(QString(), value.metaType());
        field.setValue(value);
        values.append(connection.database().driver()->formatValue(field));
    }
    QSqlQuery plan(connection.database());
    if (!plan.exec(QStringLiteral("PREPARE bench_plano AS ") + text)
        || !plan.exec(QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) EXECUTE bench_plano")
                      + (values.isEmpty() ? QString() : QStringLiteral("(%1)").arg(values.join(u',')))))
        out() << "  " << plan.lastError().text() << '\n';
    while (plan.next())
        out() << "  " << plan.value(0).toString() << '\n';
    plan.exec(QStringLiteral("DEALLOCATE bench_plano"));
    out().flush();
}

// SQLite's plan for the whole chamber's list, printed for a reader to compare with the
// intended one: products in code order through IX_PRODUTO_CODIGO with a sort for each
// product only (the first rows never wait for the whole chamber), and the test for a
// newer addressing of the same group by the chamber's boxes of that number
// (IX_LOTE_ENTRADA_CAMARA_NUMERO), their open addressings (IX_ENDERECAMENTO_CAIXA_ABERTO)
// and only then the product.
void printListPlan(int load, bool onServer)
{
    const qint64 code = chamberWithLoad(load);
    if (code == 0)
        throw Platform::Error(QStringLiteral("nenhuma câmara com %1 endereçamentos abertos").arg(load));
    Addressing::BoxList list;
    list.setDateFilter(false);
    list.open({code, 0, std::nullopt});
    Platform::Connection &connection = Platform::Connection::byAlias(QStringLiteral("Data_Base"));
    const Platform::SqlProgram program = connection.dialect().translate(list.Q_Caixas.text());
    if (program.steps.size() != 1)
        throw Platform::Error(QStringLiteral("a lista não é uma consulta só"));
    if (onServer) {
        printServerPlan(list, load);
        return;
    }
    Platform::Sqlite::Statement plan(Platform::Sqlite::handle(connection.database()),
                                     QStringLiteral("EXPLAIN QUERY PLAN ") + program.steps.first().statement.text);
    out() << "plano da lista completa, câmara com " << QLocale::c().toString(load) << " endereçamentos abertos:\n";
    while (plan.step())
        out() << "  " << plan.column(3).toString() << '\n';
    out().flush();
}

} // namespace

void measureLists(const Plant &plant, int runs)
{
    onPlant(plant, [runs, &plant] {
        const QList<Measurement> measurements = {
            openList(1000, false, runs),
            openList(20000, false, runs),
            openList(100000, false, runs),
            openList(100000, true, runs),
        };
        for (const Measurement &m : measurements) {
            const Result r = m.run();
            if (m.name.contains(QStringLiteral("100.000")) || m.name.contains(QStringLiteral("100,000"))) {
                recordFigure(m.name + QStringLiteral(": primeiras linhas (melhor)"), r.bestMs, QStringLiteral("ms"));
                recordFigure(m.name + QStringLiteral(": totais"), r.totalsMs, QStringLiteral("ms"));
            }
            out() << m.name << ": primeira " << QString::number(r.firstMs, 'f', 1) << " ms, melhor "
                  << QString::number(r.bestMs, 'f', 1) << " ms (" << r.detail << "); memória de pico "
                  << peakMemoryKiB() / 1024 << " MiB, " << ownMemoryNow() << '\n';
            out().flush();
        }
        printListPlan(100000, plant.onServer());
    });
}

} // namespace Bench
