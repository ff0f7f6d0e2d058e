// bench: builds (or reuses) the small and the large demo plants and measures what an
// operator waits for. Each measurement is a named entry of one table; add an entry to measure more.
#include "addressing/boxlist.h"
#include "addressing/fieldedits.h"
#include "addressing/addressingsession.h"
#include "addressing/tf_enderecamentocaixa.h"
#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "erpdb/collectorsamples.h"
#include "erpdb/demoplant.h"
#include "import/collectorimport.h"
#include "import/progress.h"
#include "erpdb/embeddeddatabase.h"
#include "erpdb/schemaloader.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "platform/gridview.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "platform/serialsettings.h"
#include "sql/sqlite/sqlitefunctions.h"
#include "sql/sqlprogram.h"
#include "platform/sound.h"
#include "platform/standarddialogs.h"
#include "transfers/tf_enderecamentocaixatransferencia.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMap>
#include <QDialog>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

// A plant's reader process (below, Two plants read in turns) keeps its standard output
// for the turns and prints on its standard error, which the bench's run forwards.
bool g_plantReader = false;

QTextStream &out()
{
    static QTextStream stream(g_plantReader ? stderr : stdout);
    return stream;
}

// A figure of the process's /proc/self/status in KiB, 0 when unknown.
qint64 statusKiB(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// The process's peak resident memory in KiB (VmHWM). It counts the database file's
// pages read through its mapping, which are the system's file cache, not the process's.
qint64 peakMemoryKiB()
{
    return statusKiB("VmHWM");
}

// What the process holds of its own now (RssAnon), without the file's mapped pages.
QString ownMemoryNow()
{
    return QStringLiteral("própria agora %1 MiB").arg(statusKiB("RssAnon") / 1024);
}

struct Result
{
    double firstMs = 0;   // the first run, cold
    double bestMs = 0;    // the best of the runs
    QString detail;
};

struct Measurement
{
    QString name;
    std::function<Result()> run;
};

// Runs work `runs` times, each timed.
Result timed(int runs, const std::function<QString()> &work)
{
    Result result;
    result.bestMs = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        result.detail = work();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (i == 0)
            result.firstMs = ms;
        result.bestMs = std::min(result.bestMs, ms);
    }
    return result;
}

// The chamber code whose open addressings number exactly `count`, 0 when none.
qint64 chamberWithLoad(int count)
{
    Platform::Query q;
    q.setSql(QStringList{
        QStringLiteral("SELECT c.codigo_camara, COUNT(*) qtde"),
        QStringLiteral("  FROM torvi_mat.camara c, torvi_pcp.enderecamento_caixa e"),
        QStringLiteral(" WHERE e.id_camara = c.id_camara AND e.data_saida IS NULL"),
        QStringLiteral(" GROUP BY c.codigo_camara"),
        QStringLiteral("HAVING COUNT(*) = :qtde"),
    });
    q.setInteger(QStringLiteral("qtde"), count);
    q.open();
    return q.isEmpty() ? 0 : q.field(QStringLiteral("codigo_camara")).asInteger();
}

// The day of the chamber's newest open addressing: "today" for the plant as generated.
QDate newestDay(qint64 code)
{
    Platform::Query q;
    q.setSql(QStringList{
        QStringLiteral("SELECT MAX(e.data) dia"),
        QStringLiteral("  FROM torvi_mat.camara c, torvi_pcp.enderecamento_caixa e"),
        QStringLiteral(" WHERE e.id_camara = c.id_camara AND e.data_saida IS NULL AND c.codigo_camara = :c"),
    });
    q.setInteger(QStringLiteral("c"), code);
    q.open();
    return q.field(QStringLiteral("dia")).asDateTime().date();
}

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
                result.detail += QStringLiteral(" de %L1; depois os totais em %2 ms").arg(boxes).arg(totalsMs);
                return result;
            }};
}

// SQLite's plan for the whole chamber's list, printed for a reader to compare with the
// intended one: products in code order through IX_PRODUTO_CODIGO with a sort for each
// product only (the first rows never wait for the whole chamber), and the test for a
// newer addressing of the same group by the chamber's boxes of that number
// (IX_LOTE_ENTRADA_CAMARA_NUMERO), their open addressings (IX_ENDERECAMENTO_CAIXA_ABERTO)
// and only then the product.
void printListPlan(int load)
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
    Platform::Sqlite::Statement plan(Platform::Sqlite::handle(connection.database()),
                                     QStringLiteral("EXPLAIN QUERY PLAN ") + program.steps.first().statement.text);
    out() << "plano da lista completa, câmara com " << QLocale::c().toString(load) << " endereçamentos abertos:\n";
    while (plan.step())
        out() << "  " << plan.column(3).toString() << '\n';
    out().flush();
}

// Times of one kind of label, in milliseconds.
struct Samples
{
    QList<double> ms;
    int wrong = 0; // readings that did not end as the kind expects

    double percentile(double p) const
    {
        if (ms.isEmpty())
            return 0;
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const qsizetype rank = qsizetype(std::ceil(p * double(sorted.size())));
        return sorted.at(std::clamp<qsizetype>(rank - 1, 0, sorted.size() - 1));
    }
};

// Notes when the operator's message appears and answers it at once, as the
// operator's glove would: the refusal's time is the time until the message shows.
class MessageAnswerer : public QObject
{
public:
    MessageAnswerer(QDialog *dialog, const QElapsedTimer &clock) : m_dialog(dialog), m_clock(clock)
    {
        dialog->installEventFilter(this);
    }

    int shown = 0;
    qint64 shownAtNs = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show) {
            ++shown;
            shownAtNs = m_clock.nsecsElapsed();
            QMetaObject::invokeMethod(m_dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QDialog *m_dialog;
    const QElapsedTimer &m_clock;
};

// Box numbers of the company's plain 11-digit labels that the reading takes: in stock,
// free, alone under their number, outside the chamber.
QStringList acceptableLabels(qint64 chamberId, int count)
{
    Platform::Query q;
    q.setSql(QStringList{
        QStringLiteral("SELECT l.numero_caixa"),
        QStringLiteral("  FROM torvi_pcp.lote_entrada l"),
        QStringLiteral(" WHERE l.expedido = 0 AND NVL(l.cancelado,0) = 0 AND NVL(l.estorno,0) = 0"),
        QStringLiteral("   AND l.id_pallet IS NULL AND l.id_item_pedido_lote IS NULL"),
        QStringLiteral("   AND l.id_requisicao_produto_item IS NULL"),
        QStringLiteral("   AND NVL(l.id_camara,0) <> :camara"),
        QStringLiteral("   AND LENGTH(l.numero_caixa) = 11 AND SUBSTR(l.numero_caixa,1,1) <> 'R'"),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM torvi_pcp.lote_entrada o"),
        QStringLiteral("                    WHERE o.numero_caixa = l.numero_caixa"),
        QStringLiteral("                      AND o.id_lote_entrada <> l.id_lote_entrada)"),
    });
    q.setInteger(QStringLiteral("camara"), chamberId);
    q.open();
    QStringList labels;
    for (; !q.eof() && labels.size() < count; q.next())
        labels.append(q.field(0).asString());
    return labels;
}

// An address of the chamber that takes any product and is free of blocks, by the
// code typed on the screen.
qint64 mixingAddress(qint64 chamberId)
{
    Platform::Query q;
    q.setSql(QStringList{
        QStringLiteral("SELECT e.busca"),
        QStringLiteral("  FROM torvi_mat.endereco_almoxarifado e"),
        QStringLiteral(" WHERE e.id_camara = :camara AND NVL(e.ativo,1) = 1 AND NVL(e.situacao,'L') <> 'B'"),
        QStringLiteral("   AND NVL(e.permite_misturar_produtos,1) = 1 AND NVL(e.tipo_endereco,'C') = 'C'"),
        QStringLiteral("   AND NVL(e.modo_armazenagem,'C') = 'C'"),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM torvi_mat.historico_bloqueio_endereco h"),
        QStringLiteral("                    WHERE h.id_endereco_almoxarifado = e.id_endereco_almoxarifado)"),
        QStringLiteral(" ORDER BY e.busca"),
    });
    q.setInteger(QStringLiteral("camara"), chamberId);
    q.open();
    if (q.isEmpty())
        throw Platform::Error(QStringLiteral("nenhum endereço que aceite qualquer produto na câmara %1").arg(chamberId));
    return q.field(0).asInteger();
}

// ---- Readings on the screen, step by step

using Step = Addressing::AddressingSession::Step;
using Observed = Platform::Connection::Observed;

// The steps of a reading, in their order, with their names.
const QList<std::pair<Step, QString>> &readingSteps()
{
    static const QList<std::pair<Step, QString>> steps = {
        {Step::Transaction, QStringLiteral("transação (pacote ao commit)")},
        {Step::ListRows, QStringLiteral("lista reaberta até as primeiras linhas")},
        {Step::ListDrawn, QStringLiteral("lista desenhada antes dos totais (só a câmara inteira)")},
        {Step::Totals, QStringLiteral("totais")},
        {Step::Panel, QStringLiteral("painel")},
    };
    return steps;
}

// One kind of label in one state of the list: the whole reading, each of its steps,
// and the same statements run straight on the engine.
struct KindTimes
{
    QString state;
    QString kind;
    Samples reading;
    QMap<Step, Samples> steps;
    Samples drawn; // after the last step, the drawing the event loop does next
    Samples baseline;
    QMap<Step, Samples> baselineSteps; // the baseline of each step's statements
    Samples isolated;                  // the baseline run alone, after every label was read
};

// What the connection ran, label by label, in order: the baseline replays it.
struct TraceSegment
{
    int kind = -1; // index into the readings' KindTimes; -1: between labels, not timed
    QList<Observed> work;
    QList<qsizetype> stepOf; // for each work, the step it ran in: an index into steps
    QList<Step> steps;       // the label's steps, in their order
    int listRows = Addressing::BoxList::kBatchRows; // the rows the list's grid reads again
};

// Runs what the connection saw straight through SQLite's C API: each statement
// prepared once and run again with the values it had, its rows read as far as the
// list's grid read them, no screen, no query layer.
class EngineReplay
{
public:
    explicit EngineReplay(sqlite3 *db) : m_db(db) {}
    ~EngineReplay()
    {
        for (sqlite3_stmt *statement : std::as_const(m_prepared))
            sqlite3_finalize(statement);
    }
    EngineReplay(const EngineReplay &) = delete;
    EngineReplay &operator=(const EngineReplay &) = delete;

    // firstRows: as many rows as a statement's reader takes at most.
    void run(const Observed &what, int firstRows)
    {
        switch (what.kind) {
        case Observed::Kind::Begin:
            return step(prepared(QStringLiteral("BEGIN IMMEDIATE")), {}, firstRows);
        case Observed::Kind::Commit:
            return step(prepared(QStringLiteral("COMMIT")), {}, firstRows);
        case Observed::Kind::Rollback:
            return step(prepared(QStringLiteral("ROLLBACK")), {}, firstRows);
        case Observed::Kind::Statement:
            return step(prepared(what.text), what.values, firstRows);
        }
    }

private:
    [[noreturn]] void fail() const
    {
        throw Platform::Error(QStringLiteral("linha de base: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

    sqlite3_stmt *prepared(const QString &text)
    {
        sqlite3_stmt *&statement = m_prepared[text];
        if (!statement) {
            const QByteArray utf8 = text.toUtf8();
            if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                                   nullptr)
                != SQLITE_OK)
                fail();
        }
        return statement;
    }

    void step(sqlite3_stmt *statement, const QVariantList &values, int firstRows)
    {
        sqlite3_reset(statement);
        // The values as the connection bound them, already in the engine's form.
        for (int i = 0; i < values.size(); ++i) {
            if (Platform::Sqlite::bindEngineValue(statement, i + 1, values.at(i)) != SQLITE_OK)
                fail();
        }
        int rows = 0;
        int rc;
        while (rows < firstRows && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
            ++rows;
            // Each value read as the engine holds it, as a consumer of the row would.
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                    sqlite3_column_bytes(statement, c);
            }
        }
        if (rows < firstRows && rc != SQLITE_DONE)
            fail();
        sqlite3_reset(statement);
    }

    sqlite3 *m_db;
    QHash<QString, sqlite3_stmt *> m_prepared;
};

// The readings' work again, straight on the engine, on a second copy of the plant
// opened beside the screen's: each label's statements run there in the turn after the
// label's, so that a slow stretch of the machine or the state of the process's memory
// weighs on a label and on its baseline alike. Each then finds the caches as other work
// left them, as a label does at an operator's pace, seconds apart; run back to back,
// the statements find them as they left them. A label's time goes to its kind's
// baseline, each step's statements to the step's.
class Baseline
{
public:
    explicit Baseline(const QString &folder)
    {
        ErpDb::OpenOptions options;
        options.folder = folder;
        options.connectionName = kName;
        options.createIfMissing = false;
        const QSqlDatabase database = ErpDb::open(options);
        // Adopted as the screen's connection is, for the functions the dialect registers.
        m_connection = std::make_unique<Platform::Connection>(QString::fromLatin1(kName));
        m_connection->adopt(kName);
        m_replay = std::make_unique<EngineReplay>(Platform::Sqlite::handle(database));
    }
    ~Baseline()
    {
        m_replay.reset();
        m_connection.reset();
        ErpDb::close(kName);
    }
    Baseline(const Baseline &) = delete;
    Baseline &operator=(const Baseline &) = delete;

    // The segment's statements; a label's time goes to its kind, as the baseline or,
    // run alone after the readings, as the isolated one.
    enum class As { Baseline, Isolated };
    void replay(const TraceSegment &segment, QList<KindTimes> &times, As as)
    {
        QList<qint64> stepNs(segment.steps.size() + 1, 0);
        QElapsedTimer timer;
        timer.start();
        for (qsizetype i = 0; i < segment.work.size(); ++i) {
            const qint64 before = timer.nsecsElapsed();
            m_replay->run(segment.work.at(i), segment.listRows);
            stepNs[std::min(segment.stepOf.at(i), segment.steps.size())] += timer.nsecsElapsed() - before;
        }
        if (segment.kind < 0)
            return;
        KindTimes &t = times[segment.kind];
        if (as == As::Isolated) {
            t.isolated.ms.append(double(timer.nsecsElapsed()) / 1e6);
            return;
        }
        t.baseline.ms.append(double(timer.nsecsElapsed()) / 1e6);
        for (qsizetype i = 0; i < segment.steps.size(); ++i)
            t.baselineSteps[segment.steps.at(i)].ms.append(double(stepNs.at(i)) / 1e6);
    }

private:
    static constexpr auto kName = "linha-de-base";
    std::unique_ptr<Platform::Connection> m_connection;
    std::unique_ptr<EngineReplay> m_replay;
};

// A plant reader's side of the turns: it says when it is ready, waits for its turn
// before each label, and says when the label is on the screen and its baseline run.
class Turns
{
public:
    void say(const QByteArray &line)
    {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    void wait()
    {
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            throw Platform::Error(QStringLiteral("a bancada encerrou os turnos"));
    }
};

// Opens the screen as an operator finds it, in the chamber with `load` open
// addressings and at one of its addresses, and reads labels: new boxes, the same boxes
// again, and refused ones (unknown numbers), each in its turn. Each time runs from the
// label's packet until the list and the panel are reloaded, or until the refusal's
// message shows, split into the session's steps. Every statement the connection runs
// goes to the baseline, label by label, which runs it in the turn after the label's.
// The plant's company for the session, and what the screen's event handlers raise
// collected in errors instead of shown.
void startScreenSession(QStringList &errors)
{
    Platform::Query session;
    session.setSql(QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"));
    session.exec();
    Platform::EventGuard::setHandler([&errors](const std::exception &e) { errors.append(Platform::EventGuard::messageOf(e)); });
}

// Longer than a connection waits before it checkpoints its log (docs/addressing.md).
constexpr int kQuietMomentMs = 300;

QList<KindTimes> readLabels(const QString &plantName, int load, int samples, Baseline &baseline,
                            QList<TraceSegment> &trace, Turns &turns)
{
    const qint64 code = chamberWithLoad(load);
    if (code == 0)
        throw Platform::Error(QStringLiteral("nenhuma câmara com %1 endereçamentos abertos").arg(load));
    Platform::Query chamber;
    chamber.setSql(QStringLiteral("SELECT id_camara FROM torvi_mat.camara WHERE codigo_camara = :c"));
    chamber.setInteger(QStringLiteral("c"), code);
    chamber.open();
    const QStringList fresh = acceptableLabels(chamber.field(0).asInteger(), 2 * samples);
    if (fresh.size() < 2 * samples)
        throw Platform::Error(QStringLiteral("caixas livres insuficientes na planta %1").arg(plantName));
    QStringList errors;
    startScreenSession(errors);
    TF_EnderecamentoCaixa screen;
    QElapsedTimer clock;
    clock.start();
    MessageAnswerer answerer(screen.messageDialog(), clock);
    screen.resize(1000, 700);
    screen.show(); // the scanner's port does not open here: its message is answered
    QCoreApplication::processEvents();
    Addressing::AddressingSession &addressing = screen.session();
    addressing.selectChamber(code);
    addressing.selectAddress(mixingAddress(chamber.field(0).asInteger()));
    if (addressing.idEndereco() == 0)
        throw Platform::Error(QStringLiteral("o endereço da planta %1 foi recusado").arg(plantName));
    const Platform::QueryModel *model = addressing.boxList().model();

    QList<std::pair<Step, qint64>> marks;
    QObject::connect(&addressing, &Addressing::AddressingSession::stepDone, &addressing,
                     [&marks, &clock](Step step) { marks.append({step, clock.nsecsElapsed()}); });
    Platform::Connection &connection = Platform::Connection::byAlias(QStringLiteral("Data_Base"));
    trace.append(TraceSegment{});
    connection.setObserver([&trace, &marks](const Observed &what) {
        trace.last().work.append(what);
        trace.last().stepOf.append(marks.size());
    });

    QList<KindTimes> times;
    qsizetype replayed = 0; // the trace's segments the baseline has run
    auto replayRead = [&] {
        // The last segment is still being written: what runs after the label.
        while (replayed < trace.size() - 1)
            baseline.replay(trace.at(replayed++), times, Baseline::As::Baseline);
    };
    int next = 0;
    turns.say("pronto");
    for (const bool wholeChamber : {false, true}) {
        const QString state = wholeChamber ? QStringLiteral("câmara inteira") : QStringLiteral("lista do dia");
        bool switched = false;
        // Reads one label as times[kind] in its turn; counts it wrong unless it ended as that kind expects.
        auto read = [&](qsizetype kind, const QString &label, int counted, int messages) {
            turns.wait();
            if (!switched) {
                switched = true;
                addressing.applyDateFilter(!wholeChamber, QDate::currentDate());
                // An operator who switches the list looks at it before the next label: the
                // screen is drawn, and the connections' checkpoint of a quiet moment runs.
                QEventLoop quiet;
                QTimer::singleShot(kQuietMomentMs, &quiet, &QEventLoop::quit);
                quiet.exec();
            }
            KindTimes &t = times[kind];
            // The list reads again what its grid holds, at least a batch.
            trace.append(TraceSegment{int(kind), {}, {}, {}, std::max(model->batchSize(), model->rowCount())});
            marks.clear();
            const int counterBefore = addressing.counter();
            const int messagesBefore = answerer.shown;
            const qint64 start = clock.nsecsElapsed();
            screen.ComDataPacketLeitorPacket(label);
            // The label is on the screen once the event loop has drawn what changed (the
            // list, the panel, the totals, the counter), as it does before the next label:
            // a pass for what it has pending (a grid lays its rows out on one), then the drawing.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            const qint64 end = answerer.shown > messagesBefore ? answerer.shownAtNs : clock.nsecsElapsed();
            for (const auto &mark : std::as_const(marks))
                trace.last().steps.append(mark.first);
            trace.append(TraceSegment{});
            t.reading.ms.append(double(end - start) / 1e6);
            qint64 previous = start;
            for (const auto &[step, at] : std::as_const(marks)) {
                t.steps[step].ms.append(double(std::min(at, end) - previous) / 1e6);
                previous = std::min(at, end);
            }
            if (!marks.isEmpty() && answerer.shown == messagesBefore)
                t.drawn.ms.append(double(end - previous) / 1e6);
            const bool expected = addressing.counter() - counterBefore == counted
                                  && answerer.shown - messagesBefore == messages;
            t.reading.wrong += expected ? 0 : 1;
            turns.say("ok");
            // Its baseline in a turn of its own: it too finds the caches as the other
            // plant's reader left them.
            turns.wait();
            replayRead();
            turns.say("ok");
        };
        const qsizetype accepted = times.size();
        for (const char *kind : {"aceita", "já no endereço", "recusada"}) {
            KindTimes t;
            t.state = state;
            t.kind = QString::fromUtf8(kind);
            times.append(t);
        }
        const QStringList labels = fresh.mid(next, samples);
        next += samples;
        for (const QString &label : labels)
            read(accepted, label, 1, 0);
        for (const QString &label : labels)
            read(accepted + 1, label, 0, 0);
        for (int i = 0; i < samples; ++i)
            read(accepted + 2, QStringLiteral("9%1").arg(i, 10, 10, QLatin1Char('0')), 0, 1);
    }
    // What follows the readings (the screen closed, the plant's copies removed) runs in
    // a turn of its own, while the other plant's reader waits.
    turns.wait();
    connection.setObserver({});
    trace.append(TraceSegment{});
    replayRead();
    screen.close();
    Platform::EventGuard::resetHandler();
    for (const QString &error : std::as_const(errors))
        out() << "erro: " << error << '\n';
    return times;
}

// Adds a round's samples to those of the rounds before it, kind by kind.
void pool(QList<KindTimes> &into, const QList<KindTimes> &round)
{
    if (into.isEmpty()) {
        into = round;
        return;
    }
    const auto add = [](Samples &to, const Samples &from) {
        to.ms += from.ms;
        to.wrong += from.wrong;
    };
    for (qsizetype i = 0; i < into.size() && i < round.size(); ++i) {
        KindTimes &t = into[i];
        const KindTimes &r = round.at(i);
        add(t.reading, r.reading);
        add(t.drawn, r.drawn);
        add(t.baseline, r.baseline);
        add(t.isolated, r.isolated);
        for (auto it = r.steps.cbegin(); it != r.steps.cend(); ++it)
            add(t.steps[it.key()], it.value());
        for (auto it = r.baselineSteps.cbegin(); it != r.baselineSteps.cend(); ++it)
            add(t.baselineSteps[it.key()], it.value());
    }
}

QString ms(double value)
{
    return QString::number(value, 'f', 1);
}

// The screen's share of each label: its reading less its own baseline, label by label
// (the two lists hold the same labels in the same order). Unlike the ratio, it does not
// grow when only the statements get quicker.
Samples screenShare(const KindTimes &t)
{
    Samples share;
    if (t.reading.ms.size() != t.baseline.ms.size())
        return share;
    for (qsizetype i = 0; i < t.reading.ms.size(); ++i)
        share.ms.append(t.reading.ms.at(i) - t.baseline.ms.at(i));
    return share;
}

void printReadings(const QString &plantName, int load, const QList<KindTimes> &times)
{
    for (const KindTimes &t : times) {
        out() << "planta " << plantName << ", câmara com " << QLocale::c().toString(load)
              << " endereçamentos abertos, " << t.state << ", etiqueta " << t.kind << ": mediana "
              << ms(t.reading.percentile(0.5)) << " ms, p99 " << ms(t.reading.percentile(0.99)) << " ms ("
              << t.reading.ms.size() << " leituras"
              << (t.reading.wrong ? QStringLiteral(", %1 com resultado inesperado").arg(t.reading.wrong) : QString())
              << "); linha de base " << ms(t.baseline.percentile(0.5)) << " ms, leitura/base "
              << QString::number(t.reading.percentile(0.5) / std::max(t.baseline.percentile(0.5), 1e-3), 'f', 2)
              << ", parcela da tela " << ms(screenShare(t).percentile(0.5)) << " ms (isolada " << ms(t.isolated.percentile(0.5)) << " ms, leitura/isolada "
              << QString::number(t.reading.percentile(0.5) / std::max(t.isolated.percentile(0.5), 1e-3), 'f', 2)
              << ")\n";
        for (const auto &[step, name] : readingSteps()) {
            const auto it = t.steps.constFind(step);
            if (it == t.steps.cend())
                continue;
            out() << "    " << name << ": mediana " << ms(it->percentile(0.5)) << " ms, p99 "
                  << ms(it->percentile(0.99)) << " ms; linha de base "
                  << ms(t.baselineSteps.value(step).percentile(0.5)) << " ms\n";
        }
        if (!t.drawn.ms.isEmpty())
            out() << "    tela desenhada (lista, painel, totais, contador): mediana " << ms(t.drawn.percentile(0.5))
                  << " ms, p99 " << ms(t.drawn.percentile(0.99)) << " ms\n";
    }
    out().flush();
}

// Large against small, accepted labels, for each state of the list.
void printPlantRatios(const QList<KindTimes> &small, const QList<KindTimes> &large)
{
    for (qsizetype i = 0; i < small.size() && i < large.size(); ++i) {
        if (small.at(i).kind != QStringLiteral("aceita"))
            continue;
        const double s = small.at(i).reading.percentile(0.5);
        const double l = large.at(i).reading.percentile(0.5);
        // The same for their baselines: the engine's own part of the difference, and
        // a machine that changed its pace between the two plants.
        const double sb = small.at(i).baseline.percentile(0.5);
        const double lb = large.at(i).baseline.percentile(0.5);
        out() << "etiqueta aceita, " << small.at(i).state << ": grande/pequena "
              << QString::number(l / std::max(s, 1e-3), 'f', 2) << " (" << ms(l) << " / " << ms(s)
              << " ms); linhas de base " << QString::number(lb / std::max(sb, 1e-3), 'f', 2) << " (" << ms(lb)
              << " / " << ms(sb) << " ms)\n";
    }
    out().flush();
}

// The import's dialogue, answered: Yes to the confirmation; the time at which each
// stage of a route began (a stage sets its range: staging, then applying).
class TimedImport : public Import::ImportDialogue, public Import::Progress
{
public:
    explicit TimedImport(QElapsedTimer &clock) : m_clock(clock) {}
    void labelMessage(const QString &text) override { said << text; }
    void errorBox(const QString &text) override { said << text; }
    void informationBox(const QString &) override {}
    bool confirm(const QString &) override { return true; }
    QVariant chooseLayout(const QString &) override { return {}; }
    QString chooseFile() override { return {}; }
    Import::Progress &progress() override { return *this; }
    void show() override {}
    void setRange(int) override { stages << m_clock.nsecsElapsed(); }
    void step() override {}
    void hide() override {}

    QStringList said;
    QList<qint64> stages;

private:
    QElapsedTimer &m_clock;
};

double layoutId(const QString &formato)
{
    Platform::Query q;
    q.setSql(QStringLiteral("SELECT MIN(l.id_layout_imp) FROM torvi_ven.layout_imp l, torvi_ven.layout_imp_registro r "
                            "WHERE r.id_layout_imp = l.id_layout_imp AND l.origem = 'CO' AND l.codigo_empresa = 1 "
                            "AND l.formato = :formato AND (l.formato <> 'TEXTO' OR r.quebra_linha = 1)"));
    q.setText(QStringLiteral("formato"), formato);
    q.open();
    return q.field(0).asFloat();
}

// Records per second of each route on the plant's boxes, over and over: the text
// route with the demo's layout by box (the box number, the reading time, the
// weight; each record closes the box's addressing and opens an imported one), the
// binary route with the demo's binary layout through CONVXPF.
void importFiles(const QString &plantName, int textRecords, int binaryRecords)
{
    Platform::Query boxes;
    boxes.setSql(QStringLiteral("SELECT numero_caixa FROM torvi_pcp.lote_entrada WHERE expedido = 0 "
                                "AND length(numero_caixa) = 11 ORDER BY id_lote_entrada"));
    boxes.open();
    QList<QByteArray> numbers;
    for (; !boxes.eof(); boxes.next())
        numbers << boxes.field(0).asString().toLatin1();
    boxes.close();
    Platform::Query chamber;
    chamber.setSql(QStringLiteral("SELECT id_camara FROM torvi_mat.camara WHERE codigo_camara = 1"));
    chamber.open();
    const double idCamara = chamber.field(0).asFloat();
    chamber.close();

    QTemporaryDir folder;
    QByteArray text;
    const QByteArray readAt = QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")).toLatin1();
    for (int i = 0; i < textRecords; ++i)
        text += numbers.at(i % numbers.size()) + readAt + QByteArray::number(1000 + i % 9000).rightJustified(7, '0')
                + "\r\n";
    QByteArray binary;
    for (int i = 0; i < binaryRecords; ++i)
        binary += ErpDb::binaryCollectorRecord("COL01", 1011, 1, numbers.at(i % numbers.size()));
    const QString textFile = folder.filePath(QStringLiteral("CAIXAS.TXT"));
    const QString binaryFile = folder.filePath(QStringLiteral("COLETA.BIN"));
    for (const auto &[path, content] : {std::pair{textFile, &text}, std::pair{binaryFile, &binary}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*content) != content->size())
            throw Platform::Error(QStringLiteral("não foi possível gravar %1").arg(path));
    }

    for (const auto &[route, formato, path, records] :
         {std::tuple{QStringLiteral("texto"), QStringLiteral("TEXTO"), textFile, textRecords},
          std::tuple{QStringLiteral("binária"), QStringLiteral("DBASE"), binaryFile, binaryRecords}}) {
        QElapsedTimer clock;
        TimedImport dialogue(clock);
        Import::CollectorImport import(dialogue);
        import.v_IdLayout = layoutId(formato);
        import.v_NomeArquivo = path;
        clock.start();
        import.ImportarArquivos(idCamara);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        out() << "planta " << plantName << ", importação " << route << ", " << QLocale::c().toString(records)
              << " registros: " << QString::number(seconds, 'f', 2) << " s, "
              << QLocale::c().toString(qRound64(records / seconds)) << " registros/s";
        // Text: staging from the first stage, applying from the second; binary: applying only.
        if (dialogue.stages.size() == 2) {
            const double staged = double(dialogue.stages[1] - dialogue.stages[0]) / 1e9;
            out() << " (gravação na tabela de trabalho " << QLocale::c().toString(qRound64(records / staged))
                  << " registros/s, aplicação " << QString::number(seconds - staged, 'f', 2) << " s)";
        } else if (dialogue.stages.size() == 1) {
            out() << " (conversão e leitura da tabela " << QString::number(double(dialogue.stages[0]) / 1e9, 'f', 2)
                  << " s)";
        }
        out() << '\n';
        out().flush();
    }
}

// The plant's database in its own folder under the bench's.
QString plantFolder(const QString &root, const QString &sizeName)
{
    return QDir(root).filePath(sizeName);
}

int generate(const QString &folder, const QString &sizeName)
{
    const std::optional<ErpDb::PlantSize> size = ErpDb::PlantSize::named(sizeName);
    if (!size)
        throw Platform::Error(QStringLiteral("tamanho de planta desconhecido: %1").arg(sizeName));
    const QString name = QStringLiteral("bench-generate");
    ErpDb::OpenOptions options;
    options.folder = folder;
    options.connectionName = name;
    QElapsedTimer timer;
    timer.start();
    {
        QSqlDatabase db = ErpDb::open(options);
        ErpDb::generateDemoPlant(db, *size, 1);
    }
    ErpDb::close(name);
    out() << "planta " << sizeName << " gerada em " << timer.elapsed() / 1000 << " s\n";
    return 0;
}

// Builds the plant on first use, in a process of its own, so that the generator's
// memory is not this one's peak.
// The schema of db/ as built in: a plant made with another one is made again, so that
// the bench measures the indexes it ships.
QByteArray schemaFingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &path : ErpDb::Internal::schemaFiles()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Platform::Error(QStringLiteral("não foi possível ler %1").arg(path));
        hash.addData(file.readAll());
    }
    return hash.result().toHex();
}

void ensurePlant(const QString &folder, const QString &sizeName)
{
    const QDir dir(folder);
    const QString marker = dir.filePath(QStringLiteral("esquema.sha256"));
    const QByteArray schema = schemaFingerprint();
    if (QFileInfo::exists(dir.filePath(QStringLiteral("erp.db")))) {
        QFile made(marker);
        if (made.open(QIODevice::ReadOnly) && made.readAll().trimmed() == schema)
            return;
        out() << "a planta " << sizeName << " em " << folder << " tem outro esquema\n";
        for (const char *file : {"erp.db", "erp.db-wal", "erp.db-shm"})
            QFile::remove(dir.filePath(QString::fromLatin1(file)));
    }
    out() << "gerando a planta " << sizeName << " em " << folder << " ...\n";
    out().flush();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--generate-only"), sizeName, QStringLiteral("--folder"), folder});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw Platform::Error(QStringLiteral("a geração da planta %1 falhou").arg(sizeName));
    QFile made(marker);
    if (!made.open(QIODevice::WriteOnly | QIODevice::Truncate) || made.write(schema + '\n') < 0)
        throw Platform::Error(QStringLiteral("não foi possível gravar %1").arg(marker));
}

// A plant's database copied into a folder of its own, removed with it.
class PlantCopy
{
public:
    PlantCopy(const QString &root, const QString &folder, const QString &plantName)
        : m_dir(QDir(root).filePath(QStringLiteral("copia-XXXXXX")))
    {
        if (!QFile::copy(QDir(folder).filePath(QStringLiteral("erp.db")), m_dir.filePath(QStringLiteral("erp.db"))))
            throw Platform::Error(QStringLiteral("não foi possível copiar a planta %1").arg(plantName));
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Opens the plant's database as the library's "Data_Base" for the length of work.
void onPlant(const QString &folder, const std::function<void()> &work)
{
    const QString name = QStringLiteral("bench");
    ErpDb::OpenOptions options;
    options.folder = folder;
    options.connectionName = name;
    options.createIfMissing = false;
    ErpDb::open(options);
    {
        Platform::Connection connection(QStringLiteral("Data_Base"));
        connection.adopt(name);
        work();
    }
    ErpDb::close(name);
}

// Runs work on a copy of the plant in folder, so that every run finds the plants as generated.
void onCopyOfPlant(const QString &root, const QString &folder, const std::function<void()> &work)
{
    const PlantCopy copy(root, folder, folder);
    onPlant(copy.path(), work);
}


// ---- Two plants read in turns
//
// Each plant is read by a process of its own (the bench again, as a plant reader), and
// the two take turns, one label or one label's baseline a turn: a change of the
// machine's pace, which on a virtual machine comes and goes within seconds, weighs on
// both plants alike, large against small compares labels read milliseconds apart, and
// every label and every baseline finds the processor's caches as other work left them,
// as at an operator's pace. Only one of them works at a time; the other waits.

QJsonObject toJson(const Samples &samples)
{
    QJsonArray ms;
    for (const double value : samples.ms)
        ms.append(value);
    return {{QStringLiteral("ms"), ms}, {QStringLiteral("wrong"), samples.wrong}};
}

Samples samplesFromJson(const QJsonValue &value)
{
    Samples samples;
    for (const QJsonValue ms : value[QStringLiteral("ms")].toArray())
        samples.ms.append(ms.toDouble());
    samples.wrong = value[QStringLiteral("wrong")].toInt();
    return samples;
}

QJsonObject toJson(const QMap<Step, Samples> &steps)
{
    QJsonObject json;
    for (auto it = steps.cbegin(); it != steps.cend(); ++it)
        json.insert(QString::number(int(it.key())), toJson(it.value()));
    return json;
}

QMap<Step, Samples> stepsFromJson(const QJsonValue &value)
{
    QMap<Step, Samples> steps;
    const QJsonObject json = value.toObject();
    for (auto it = json.constBegin(); it != json.constEnd(); ++it)
        steps.insert(Step(it.key().toInt()), samplesFromJson(it.value()));
    return steps;
}

QByteArray toJson(const QList<KindTimes> &times)
{
    QJsonArray kinds;
    for (const KindTimes &t : times) {
        kinds.append(QJsonObject{
            {QStringLiteral("state"), t.state},
            {QStringLiteral("kind"), t.kind},
            {QStringLiteral("reading"), toJson(t.reading)},
            {QStringLiteral("steps"), toJson(t.steps)},
            {QStringLiteral("drawn"), toJson(t.drawn)},
            {QStringLiteral("baseline"), toJson(t.baseline)},
            {QStringLiteral("baselineSteps"), toJson(t.baselineSteps)},
            {QStringLiteral("isolated"), toJson(t.isolated)},
        });
    }
    return QJsonDocument(kinds).toJson(QJsonDocument::Compact);
}

QList<KindTimes> timesFromJson(const QByteArray &json)
{
    QList<KindTimes> times;
    for (const QJsonValue kind : QJsonDocument::fromJson(json).array()) {
        KindTimes t;
        t.state = kind[QStringLiteral("state")].toString();
        t.kind = kind[QStringLiteral("kind")].toString();
        t.reading = samplesFromJson(kind[QStringLiteral("reading")]);
        t.steps = stepsFromJson(kind[QStringLiteral("steps")]);
        t.drawn = samplesFromJson(kind[QStringLiteral("drawn")]);
        t.baseline = samplesFromJson(kind[QStringLiteral("baseline")]);
        t.baselineSteps = stepsFromJson(kind[QStringLiteral("baselineSteps")]);
        t.isolated = samplesFromJson(kind[QStringLiteral("isolated")]);
        times.append(t);
    }
    return times;
}

// The plant reader: the readings on a copy of the plant, each label's baseline on a
// second one, then (in the turn after the last label) the baseline alone on a third;
// its times go back on its standard output.
void readPlantInTurns(const QString &root, const QString &folder, const QString &plantName, int labels)
{
    Turns turns;
    QList<KindTimes> times;
    QList<TraceSegment> trace;
    {
        const PlantCopy copy(root, folder, plantName);
        const PlantCopy baselineCopy(root, folder, plantName);
        Baseline baseline(baselineCopy.path());
        onPlant(copy.path(), [&] { times = readLabels(plantName, 2000, labels, baseline, trace, turns); });
    }
    {
        // The same again, alone: the engine's pace with nothing else in the process.
        const PlantCopy isolatedCopy(root, folder, plantName);
        Baseline isolated(isolatedCopy.path());
        for (const TraceSegment &segment : std::as_const(trace))
            isolated.replay(segment, times, Baseline::As::Isolated);
    }
    out().flush();
    turns.say("resultado " + toJson(times));
}

// The bench's side of a plant reader.
class PlantReader
{
public:
    PlantReader(const QString &root, const QString &folder, const QString &plantName, int labels)
        : m_plantName(plantName)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--read-plant"), folder, QStringLiteral("--plant-name"), plantName,
                         QStringLiteral("--folder"), root, QStringLiteral("--labels"), QString::number(labels)});
        if (line() != "pronto")
            fail();
    }
    ~PlantReader()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(-1);
        }
    }
    PlantReader(const PlantReader &) = delete;
    PlantReader &operator=(const PlantReader &) = delete;

    bool reading() const { return !m_done; }

    // One turn: a label read, or after the last one the reader's times.
    void turn()
    {
        m_process.write("\n");
        const QByteArray said = line();
        if (said == "ok")
            return;
        static const QByteArray result = "resultado ";
        if (!said.startsWith(result))
            fail();
        m_times = timesFromJson(said.mid(result.size()));
        m_done = true;
        if (!m_process.waitForFinished(-1) || m_process.exitStatus() != QProcess::NormalExit
            || m_process.exitCode() != 0)
            fail();
    }

    const QList<KindTimes> &times() const { return m_times; }

private:
    QByteArray line()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(-1))
                fail();
        }
        return m_process.readLine().trimmed();
    }
    [[noreturn]] void fail() const
    {
        throw Platform::Error(QStringLiteral("a leitura da planta %1 falhou").arg(m_plantName));
    }

    QProcess m_process;
    QString m_plantName;
    QList<KindTimes> m_times;
    bool m_done = false;
};

// One round: both plants read on fresh copies, one label or one label's baseline each in turn.
std::array<QList<KindTimes>, 2> readPlantsInTurns(const QString &root,
                                                  const std::array<std::pair<QString, QString>, 2> &plants,
                                                  int labels)
{
    PlantReader small(root, plants[0].first, plants[0].second, labels);
    PlantReader large(root, plants[1].first, plants[1].second, labels);
    while (small.reading() || large.reading()) {
        for (PlantReader *reader : {&small, &large}) {
            if (reader->reading())
                reader->turn();
        }
    }
    return {small.times(), large.times()};
}

// ---- Chamber transfer: boxes moved per second by the transfer screen.

// Runs one statement of the embedded file (schema.table written schema__table).
QSqlQuery runOnFile(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("bench")));
    q.prepare(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    if (!q.exec())
        throw Platform::Error(q.lastError().text() + QStringLiteral(": ") + sql);
    return q;
}

qint64 scalarOnFile(const QString &sql)
{
    QSqlQuery q = runOnFile(sql);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Two new chambers of company 1 beside the plant's: the origin holding `boxes` new
// boxes of the plant's products, each with its open addressing, and an empty
// destination. Gives the two codes.
std::pair<qint64, qint64> chamberToEmpty(int boxes)
{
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
    for (QSqlQuery p = runOnFile(QStringLiteral("SELECT SEQUENCIAL_PRODUTO FROM torvi_ven__PRODUTO ORDER BY 1 LIMIT 8"));
         p.next();)
        products.append(p.value(0).toLongLong());
    const double today = double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    QSqlQuery box(db);
    box.prepare(QStringLiteral("INSERT INTO torvi_pcp__LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, "
                               "CODIGO_ALMOXARIFADO, DATA_PRODUCAO, DATA_VALIDADE, EXPEDIDO, CANCELADO) "
                               "VALUES (?, ?, ?, 101, ?, ?, 0, 0)"));
    QSqlQuery addressing(db);
    addressing.prepare(QStringLiteral("INSERT INTO torvi_pcp__ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, "
                                      "ID_CAMARA, OPERACAO, DATA, USUARIO) VALUES (?, ?, ?, 'E', ?, 'BENCH')"));
    for (int i = 0; i < boxes; ++i) {
        box.addBindValue(firstBox + i);
        box.addBindValue(QStringLiteral("8%1").arg(firstBox + i, 10, 10, QLatin1Char('0')));
        box.addBindValue(products.at(i % products.size()));
        box.addBindValue(today - 10 - i % 7);
        box.addBindValue(today + 80);
        addressing.addBindValue(firstAddressing + i);
        addressing.addBindValue(firstBox + i);
        addressing.addBindValue(chamberId);
        addressing.addBindValue(today - 5);
        if (!box.exec() || !addressing.exec())
            throw Platform::Error(box.lastError().text() + addressing.lastError().text());
    }
    runOnFile(QStringLiteral("UPDATE torvi_pcp__ORA_SEQUENCES SET LAST_NUMBER = MAX(LAST_NUMBER, ?) "
                             "WHERE SEQUENCE_NAME = 'SQ_ENDERECAMENTO_CAIXA'"),
              {firstAddressing + boxes});
    if (!db.commit())
        throw Platform::Error(db.lastError().text());
    return {code, code + 1};
}

// Every box of a chamber of `boxes` into an empty chamber, no address, on the transfer
// screen opened over the addressing screen: from Transferir's click (after the
// confirmation) to the list read again, with the label and the bar repainted per box.
void transferChamber(const QString &plantName, int boxes)
{
    const auto [origin, destination] = chamberToEmpty(boxes);
    QStringList errors;
    startScreenSession(errors);
    TF_EnderecamentoCaixa addressing;
    TF_EnderecamentoCaixaTransferencia screen(addressing.session(), nullptr, &addressing);
    screen.resize(1000, 700);
    screen.show();
    QCoreApplication::processEvents();
    Transfers::ChamberTransfer &transfer = screen.transfer();
    transfer.setChamberCode(Transfers::Side::Origem, origin);
    transfer.setChamberCode(Transfers::Side::Destino, destination);
    transfer.leaveChamber(Transfers::Side::Destino);
    screen.EditOrigem->setValue(origin);
    screen.EditDestino->setValue(destination);
    screen.btnLocalizarClick();
    const int listed = transfer.rowCount();
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    screen.SpeedButton1Click();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // On a machine shared with other work the process's own time tells what the wall clock hides.
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const qint64 moved = scalarOnFile(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA e, "
                                                     "torvi_mat__CAMARA c WHERE c.ID_CAMARA = e.ID_CAMARA "
                                                     "AND e.DATA_SAIDA IS NULL AND c.CODIGO_CAMARA = %1")
                                          .arg(destination));
    out() << "planta " << plantName << ", transferência de câmara (tela de transferência, " << QLocale::c().toString(listed)
          << " caixas listadas, sem endereço de destino): " << moved << " caixas em "
          << QString::number(seconds, 'f', 2) << " s, " << QString::number(double(moved) / seconds, 'f', 0)
          << " caixas/s (tempo de CPU do processo " << QString::number(cpuSeconds, 'f', 2) << " s, "
          << QString::number(double(moved) / cpuSeconds, 'f', 0) << " caixas/s)\n";
    out().flush();
    screen.close();
    Platform::EventGuard::resetHandler();
    for (const QString &error : std::as_const(errors))
        out() << "erro: " << error << '\n';
}

// What the screen meets in the bench: a scanner port that does not open (in the work
// folder TMPDIR names), dialogs answered as scripted, sounds recorded rather than played.
void installScreenEnvironment()
{
    Platform::SerialSettings settings;
    settings.portName = QStringLiteral("nao-existe");
    if (!settings.save(Platform::serialSettingsPath()))
        throw Platform::Error(QStringLiteral("não foi possível gravar %1").arg(Platform::serialSettingsPath()));
    Platform::StandardDialogs::install(std::make_unique<Platform::ScriptedDialogs>());
    Platform::Sound::install(std::make_unique<Platform::Sound::RecordingOutput>());
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Mede a abertura da lista de endereçamentos na planta grande e a leitura de etiquetas "
        "nas plantas pequena e grande."));
    parser.addHelpOption();
    const QCommandLineOption folderOption(QStringLiteral("folder"),
                                          QStringLiteral("Pasta das plantas, uma subpasta cada (criadas se faltarem)."),
                                          QStringLiteral("pasta"),
                                          QDir(QDir::tempPath()).filePath(QStringLiteral("enderecamento-bench")));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Execuções por medida da lista (padrão 3)."),
                                        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption labelsOption(QStringLiteral("labels"),
                                          QStringLiteral("Leituras por tipo de etiqueta (padrão 200)."),
                                          QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption importOption(QStringLiteral("import-records"),
                                          QStringLiteral("Registros do arquivo texto importado (padrão 100000; o "
                                                         "binário tem um quinto)."),
                                          QStringLiteral("n"), QStringLiteral("100000"));
    const QCommandLineOption generateOption(QStringLiteral("generate-only"),
                                            QStringLiteral("Só gera a planta desse tamanho (usado internamente)."),
                                            QStringLiteral("tamanho"));
    const QCommandLineOption transferOption(QStringLiteral("transfer"),
                                            QStringLiteral("Caixas da câmara transferida (padrão 10000)."),
                                            QStringLiteral("n"), QStringLiteral("10000"));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
                                        QStringLiteral("Só uma parte: \"listas\", \"leituras\", \"importacao\" ou "
                                                       "\"transferencia\"."),
                                        QStringLiteral("parte"));
    const QCommandLineOption readPlantOption(QStringLiteral("read-plant"),
                                             QStringLiteral("Lê as etiquetas dessa planta, em turnos (usado internamente)."),
                                             QStringLiteral("pasta"));
    const QCommandLineOption plantNameOption(QStringLiteral("plant-name"),
                                             QStringLiteral("Nome da planta lida (usado internamente)."),
                                             QStringLiteral("nome"));
    parser.addOptions({folderOption, runsOption, labelsOption, importOption, generateOption, transferOption,
                       onlyOption, readPlantOption, plantNameOption});
    parser.process(app);
    g_plantReader = parser.isSet(readPlantOption);

    const QString root = QDir(parser.value(folderOption)).absolutePath();
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int labels = std::max(1, parser.value(labelsOption).toInt());
    const int imports = std::max(5, parser.value(importOption).toInt());
    const QString only = parser.value(onlyOption);
    const auto wanted = [&only](const QString &part) { return only.isEmpty() || only == part; };
    try {
        if (parser.isSet(generateOption))
            return generate(root, parser.value(generateOption));
        if (g_plantReader) {
            installScreenEnvironment();
            readPlantInTurns(root, parser.value(readPlantOption), parser.value(plantNameOption), labels);
            return 0;
        }
        const QString small = plantFolder(root, QStringLiteral("small"));
        const QString large = plantFolder(root, QStringLiteral("large"));
        ensurePlant(small, QStringLiteral("small"));
        if (only != QLatin1String("importacao"))
            ensurePlant(large, QStringLiteral("large"));

        // The converter of the binary import, as the host finds it beside itself.
        qputenv("PATH", QFile::encodeName(QStringLiteral(CONVXPF_DIR ":") + qEnvironmentVariable("PATH")));
        // The screen's scanner settings in a private work folder, which the plant readers inherit.
        QTemporaryDir work;
        qputenv("TMPDIR", QFile::encodeName(work.path()));
        installScreenEnvironment();

        out() << "plantas em " << root << ", " << runs << " execuções por medida da lista\n";
        out() << "memória de pico no início: " << peakMemoryKiB() / 1024 << " MiB\n";
        if (wanted(QStringLiteral("listas"))) {
            onPlant(large, [runs] {
                const QList<Measurement> measurements = {
                    openList(1000, false, runs),
                    openList(20000, false, runs),
                    openList(100000, false, runs),
                    openList(100000, true, runs),
                };
                for (const Measurement &m : measurements) {
                    const Result r = m.run();
                    out() << m.name << ": primeira " << QString::number(r.firstMs, 'f', 1) << " ms, melhor "
                          << QString::number(r.bestMs, 'f', 1) << " ms (" << r.detail << "); memória de pico "
                          << peakMemoryKiB() / 1024 << " MiB, " << ownMemoryNow() << '\n';
                    out().flush();
                }
                printListPlan(100000);
            });
        }
        // The readings write: they run on a copy, so that every run finds the plants as
        // generated, and the baseline on another.
        QList<QList<KindTimes>> plants;
        if (wanted(QStringLiteral("leituras"))) {
            const std::array<std::pair<QString, QString>, 2> readPlants = {
                std::pair{small, QStringLiteral("pequena (10.000 caixas)")},
                std::pair{large, QStringLiteral("grande (1.000.000 caixas)")},
            };
            // Two rounds, each on fresh copies (the readings fill the chamber), pooled.
            std::array<QList<KindTimes>, 2> pooled;
            for (int round = 0; round < 2; ++round) {
                const std::array<QList<KindTimes>, 2> times = readPlantsInTurns(root, readPlants, labels);
                for (int plant : {0, 1})
                    pool(pooled.at(plant), times.at(plant));
            }
            for (int plant : {0, 1}) {
                printReadings(readPlants.at(plant).second, 2000, pooled.at(plant));
                plants.append(pooled.at(plant));
            }
        }
        if (plants.size() == 2)
            printPlantRatios(plants.first(), plants.last());
        // The imports write too: on a copy of the small plant.
        if (wanted(QStringLiteral("importacao"))) {
            onCopyOfPlant(root, small, [imports] {
                importFiles(QStringLiteral("pequena (10.000 caixas)"), imports, imports / 5);
            });
        }
        // The transfer writes too: on a copy of each plant, the small one first.
        const int transferBoxes = std::max(1, parser.value(transferOption).toInt());
        for (const auto &[folder, plantName] : {std::pair{small, QStringLiteral("pequena")},
                                                std::pair{large, QStringLiteral("grande")}}) {
            if (!wanted(QStringLiteral("transferencia")))
                break;
            onCopyOfPlant(root, folder, [&plantName, transferBoxes] { transferChamber(plantName, transferBoxes); });
        }
        out() << "memória de pico no fim: " << peakMemoryKiB() / 1024 << " MiB, " << ownMemoryNow() << '\n';
    } catch (const Platform::Error &e) {
        QTextStream(stderr) << "bench: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
