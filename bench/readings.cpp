/*
 * Drives the addressing screen with labels, as a scanner would, and times how long one takes to
 * show its result. readLabels opens the screen on a chamber of a given load, sends in labels to be
 * accepted, found already in place or refused, and records through a connection observer what was
 * run meanwhile. The baseline replays that record, segment by segment, into the same KindTimes.
 * Turns lets whoever holds the other end of stdin and stdout decide when a label or a replay runs.
 * pool joins the rounds, and the printers turn them into medians, 99th percentiles and ratios.
 */
#include "bench/readings.h"

#include "addressing/screen/tf_enderecamentocaixa.h"
#include "bench/common.h"
#include "bench/roundtrips.h"
#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "platform/eventguard.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "sql/querymodel.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLocale>
#include <QTimer>

#include <cstdio>

namespace Bench {

namespace {

// Notes when the operator's message appears and answers it at once, as the
// operator's glove would: the refusal's time is the time until the message shows.
class MessageAnswerer : public QObject
{
public:
    // The dialog is kept by pointer and the clock by reference, so both must outlive this object:
    // readLabels declares the screen and the clock before it.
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
            // Queued because the filter runs before the dialog has handled its own Show; the
            // reject then comes from the event loop, once the dialog is up.
            QMetaObject::invokeMethod(m_dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QDialog *m_dialog;
    const QElapsedTimer &m_clock;
};

} // namespace

// May return fewer than count labels, or none, so the caller checks the size. With no ORDER BY,
// which of the matching boxes come back is up to the engine.
QStringList acceptableLabels(qint64 chamberId, int count)
{
    Platform::Query q;
    // NVL reads a missing flag as 0, and a box with no chamber as chamber 0, so it counts as
    // outside chamberId. The NOT EXISTS drops a number that a second row also carries, whatever
    // the state of that row.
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

// Throws rather than return an empty list, so a caller can take first() without a check.
QList<qint64> mixingAddresses(qint64 chamberId)
{
    Platform::Query q;
    // A missing setting is read as the permissive value. One row in the block history is enough to
    // leave an address out, since nothing else of that row is looked at.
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
    QList<qint64> addresses;
    for (; !q.eof(); q.next())
        addresses.append(q.field(0).asInteger());
    if (addresses.isEmpty())
        throw Platform::Error(QStringLiteral("nenhum endereço que aceite qualquer produto na câmara %1").arg(chamberId));
    return addresses;
}

namespace {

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

// Longer than a connection waits before it checkpoints its log (docs/addressing.md).
constexpr int kQuietMomentMs = 300;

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
    // Shares need one baseline per reading; otherwise the empty result makes percentile give 0.
    // Readings of 12 and 15 ms over baselines of 9 and 10 give shares of 3 and 5.
    if (t.reading.ms.size() != t.baseline.ms.size())
        return share;
    for (qsizetype i = 0; i < t.reading.ms.size(); ++i)
        share.ms.append(t.reading.ms.at(i) - t.baseline.ms.at(i));
    return share;
}

} // namespace

void Turns::say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    // Stdout into a pipe is buffered in blocks: without the flush the line could stay here while
    // both sides wait for each other.
    std::fflush(stdout);
}

void Turns::wait()
{
    // Any text grants the turn, but the line must fit: fgets takes at most 15 characters, newline
    // included, and the rest of a longer line would answer the next wait. End of input throws,
    // which ends the run.
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        throw Platform::Error(QStringLiteral("a bancada encerrou os turnos"));
}

// Returns six entries: the three kinds for the day's list, then the same three for the whole
// chamber. pool and printPlantRatios pair entries by that position, so the order must stay the
// same from run to run.
QList<KindTimes> readLabels(const QString &plantName, int load, int samples, Baseline *baseline,
                            QList<TraceSegment> &trace, Turns &turns)
{
    const qint64 code = chamberWithLoad(load);
    if (code == 0)
        throw Platform::Error(QStringLiteral("nenhuma câmara com %1 endereçamentos abertos").arg(load));
    Platform::Query chamber;
    chamber.setSql(QStringLiteral("SELECT id_camara FROM torvi_mat.camara WHERE codigo_camara = :c"));
    chamber.setInteger(QStringLiteral("c"), code);
    chamber.open();
    // A box is fresh only until it is accepted, so each state of the list needs its own: with 50
    // samples, 100 labels, the first 50 for the day's list and the rest for the whole chamber.
    const QStringList fresh = acceptableLabels(chamber.field(0).asInteger(), 2 * samples);
    if (fresh.size() < 2 * samples)
        throw Platform::Error(QStringLiteral("caixas livres insuficientes na planta %1").arg(plantName));
    QStringList errors;
    startScreenSession(errors);
    TF_EnderecamentoCaixa screen;
    QElapsedTimer clock;
    // Started once and not restarted: the label's start, the step marks and the message's time are
    // all readings of this one clock, so they can be subtracted from each other.
    clock.start();
    // In place before the screen shows, because a message can already appear then. That is why the
    // readings compare shown with its earlier value, not with 0.
    MessageAnswerer answerer(screen.messageDialog(), clock);
    screen.resize(1000, 700);
    screen.show(); // the scanner's port does not open here: its message is answered
    QCoreApplication::processEvents();
    Addressing::AddressingSession &addressing = screen.session();
    addressing.selectChamber(code);
    addressing.selectAddress(mixingAddresses(chamber.field(0).asInteger()).first());
    if (addressing.idEndereco() == 0)
        throw Platform::Error(QStringLiteral("o endereço da planta %1 foi recusado").arg(plantName));
    const Platform::QueryModel *model = addressing.boxList().model();

    QList<std::pair<Step, qint64>> marks;
    QObject::connect(&addressing, &Addressing::AddressingSession::stepDone, &addressing,
                     [&marks, &clock](Step step) { marks.append({step, clock.nsecsElapsed()}); });
    Platform::Connection &connection = Platform::Connection::byAlias(QStringLiteral("Data_Base"));
    RoundTrips roundTrips(connection.database());
    // The observer writes to trace.last(), so a segment must exist before it is set. This one, of
    // kind -1, takes what runs before the first label.
    trace.append(TraceSegment{});
    connection.setObserver([&trace, &marks](const Observed &what) {
        trace.last().work.append(what);
        // A step is marked when it ends, so the number of marks is the index of the step now
        // running: 0 before the first mark, 2 after two. A statement after the last step gets an
        // index equal to steps.size(), which names no step.
        trace.last().stepOf.append(marks.size());
    });

    QList<KindTimes> times;
    qsizetype replayed = 0; // the trace's segments the baseline has run
    // Runs each closed segment once and in order, the untimed ones too, so that the baseline goes
    // through the same sequence of work as the screen's connection.
    auto replayRead = [&] {
        // The last segment is still being written: what runs after the label.
        while (baseline && replayed < trace.size() - 1)
            baseline->replay(trace.at(replayed++), times, Baseline::As::Baseline);
    };
    int next = 0;
    // Sent once, when the setup is done. After it comes one "ok" per turn, two turns per label:
    // with 10 samples, 2 states x 3 kinds x 10 x 2 = 120. The closing turn at the end gets no line
    // from here.
    turns.say("pronto");
    for (const bool wholeChamber : {false, true}) {
        const QString state = wholeChamber ? QStringLiteral("câmara inteira") : QStringLiteral("lista do dia");
        bool switched = false;
        // Reads one label as times[kind] in its turn; counts it wrong unless it ended as that kind expects.
        auto read = [&](qsizetype kind, const QString &label, int counted, int messages) {
            turns.wait();
            // The list is switched after the wait, so the reload does not disturb the other
            // reader, and before the label's segment and start time, so it counts in neither.
            if (!switched) {
                switched = true;
                addressing.applyDateFilter(!wholeChamber, QDate::currentDate());
                // An operator who switches the list looks at it before the next label: the
                // screen is drawn, and the connections' checkpoint of a quiet moment runs.
                QEventLoop quiet;
                QTimer::singleShot(kQuietMomentMs, &quiet, &QEventLoop::quit);
                quiet.exec();
            }
            // A reference into the list: times must not grow during a reading, which is why the
            // three kinds of a state are appended before its first label.
            KindTimes &t = times[kind];
            // The list reads again what its grid holds, at least a batch.
            trace.append(TraceSegment{int(kind), {}, {}, {}, std::max(model->batchSize(), model->rowCount())});
            marks.clear();
            const int counterBefore = addressing.counter();
            const int messagesBefore = answerer.shown;
            // The result is dropped: this only moves the count past the trips made since the last
            // label.
            roundTrips.take();
            const qint64 start = clock.nsecsElapsed();
            screen.ComDataPacketLeitorPacket(label);
            // The label is on the screen once the event loop has drawn what changed (the
            // list, the panel, the totals, the counter), as it does before the next label:
            // a pass for what it has pending (a grid lays its rows out on one), then the drawing.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            // A refusal ends when its message shows; closing the message and drawing the screen
            // afterwards are not part of its time.
            const qint64 end = answerer.shown > messagesBefore ? answerer.shownAtNs : clock.nsecsElapsed();
            for (const auto &mark : std::as_const(marks))
                trace.last().steps.append(mark.first);
            if (roundTrips.counting())
                t.trips.ms.append(roundTrips.take());
            // With no baseline the counts come from the trace itself. They are assigned, not
            // added, so the last label of the kind is the one that stays.
            if (!baseline) {
                const TraceSegment &segment = trace.last();
                t.statements = int(segment.work.size());
                t.transactionSteps = int(std::count_if(segment.work.cbegin(), segment.work.cend(),
                                                       [](const Observed &what) {
                                                           return what.kind != Observed::Kind::Statement;
                                                       }));
            }
            // Closes the label's segment. What runs from here on is untimed, and replayRead, which
            // leaves out the last segment, can now reach the label's.
            trace.append(TraceSegment{});
            t.reading.ms.append(double(end - start) / 1e6);
            qint64 previous = start;
            // Each step lasts from the previous mark to its own, cut at the end of the reading.
            // With marks at 4 and 9 ms and the end at 10, the steps take 4 and 5 and the drawing
            // 1; if a message ended it at 6, they take 4 and 2.
            for (const auto &[step, at] : std::as_const(marks)) {
                t.steps[step].ms.append(double(std::min(at, end) - previous) / 1e6);
                previous = std::min(at, end);
            }
            if (!marks.isEmpty() && answerer.shown == messagesBefore)
                t.drawn.ms.append(double(end - previous) / 1e6);
            // An accepted label moves the counter by 1 with no message, a repeated one changes
            // neither, and a refused one brings one message. A reading that ends otherwise keeps
            // its time in the samples and is also counted as wrong.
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
        // Index of this state's first kind: 0 for the day's list, 3 for the whole chamber. The
        // calls below add 1 and 2 to it, so they depend on the order of the names.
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
        // Must follow the loop above, which puts these same boxes at the address.
        for (const QString &label : labels)
            read(accepted + 1, label, 0, 0);
        // The number is padded to ten digits after the 9, so i = 7 gives 90000000007, with the 11
        // digits of a plain label.
        for (int i = 0; i < samples; ++i)
            read(accepted + 2, QStringLiteral("9%1").arg(i, 10, 10, QLatin1Char('0')), 0, 1);
    }
    // What follows the readings (the screen closed, the plant's copies removed) runs in
    // a turn of its own, while the other plant's reader waits.
    turns.wait();
    // The observer holds references to locals of this function, while the connection lives on
    // under its alias, so it is removed before returning. What closing the screen runs is
    // therefore not traced.
    connection.setObserver({});
    // An empty last segment, so that replayRead reaches the one before it.
    trace.append(TraceSegment{});
    replayRead();
    screen.close();
    Platform::EventGuard::resetHandler();
    for (const QString &error : std::as_const(errors))
        out() << "erro: " << error << '\n';
    return times;
}

// Entries are matched by position and keep the state and kind of the first round, so the rounds
// must list the same kinds in the same order.
void pool(QList<KindTimes> &into, const QList<KindTimes> &round)
{
    if (into.isEmpty()) {
        into = round;
        return;
    }
    const auto add = [](Samples &to, const Samples &from) {
        // The samples themselves are joined, so a percentile is taken over all the readings and is
        // not an average of the rounds' percentiles.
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
        add(t.trips, r.trips);
        // These are counts per label, not totals, so the rounds are not summed: 12 and 14
        // statements give 14.
        t.statements = std::max(t.statements, r.statements);
        t.transactionSteps = std::max(t.transactionSteps, r.transactionSteps);
        for (auto it = r.steps.cbegin(); it != r.steps.cend(); ++it)
            add(t.steps[it.key()], it.value());
        for (auto it = r.baselineSteps.cbegin(); it != r.baselineSteps.cend(); ++it)
            add(t.baselineSteps[it.key()], it.value());
    }
}

void printReadings(const QString &plantName, int load, const QList<KindTimes> &times)
{
    // percentile takes the nearest rank: of 50 samples the median is the 25th in order, and p99 is
    // rank ceil(49.5) = 50, the largest.
    for (const KindTimes &t : times) {
        if (t.baseline.ms.isEmpty()) {
            // On a server: no baseline, the round trips instead.
            out() << "planta " << plantName << ", câmara com " << QLocale::c().toString(load)
                  << " endereçamentos abertos, " << t.state << ", etiqueta " << t.kind << ": mediana "
                  << ms(t.reading.percentile(0.5)) << " ms, p99 " << ms(t.reading.percentile(0.99)) << " ms ("
                  << t.reading.ms.size() << " leituras"
                  << (t.reading.wrong ? QStringLiteral(", %1 com resultado inesperado").arg(t.reading.wrong) : QString())
                  << "); " << t.statements << " instruções por etiqueta, " << t.transactionSteps
                  << " de transação; idas e voltas ao servidor: mediana " << t.trips.percentile(0.5) << ", máximo "
                  << t.trips.percentile(1.0) << '\n';
            for (const auto &[step, name] : readingSteps()) {
                const auto it = t.steps.constFind(step);
                if (it != t.steps.cend())
                    out() << "    " << name << ": mediana " << ms(it->percentile(0.5)) << " ms, p99 "
                          << ms(it->percentile(0.99)) << " ms\n";
            }
            if (!t.drawn.ms.isEmpty())
                out() << "    tela desenhada (lista, painel, totais, contador): mediana " << ms(t.drawn.percentile(0.5))
                      << " ms, p99 " << ms(t.drawn.percentile(0.99)) << " ms\n";
            continue;
        }
        // The screen's share is the median of the differences label by label, which need not equal
        // the difference of the two medians. The 0.001 ms floor under the ratios avoids a division
        // by zero, as an empty list has a median of 0.
        out() << "planta " << plantName << ", câmara com " << QLocale::c().toString(load)
              << " endereçamentos abertos, " << t.state << ", etiqueta " << t.kind << ": mediana "
              << ms(t.reading.percentile(0.5)) << " ms, p99 " << ms(t.reading.percentile(0.99)) << " ms ("
              << t.reading.ms.size() << " leituras"
              << (t.reading.wrong ? QStringLiteral(", %1 com resultado inesperado").arg(t.reading.wrong) : QString())
              << "); linha de base " << ms(t.baseline.percentile(0.5)) << " ms (" << t.statements
              << " instruções por etiqueta, " << t.transactionSteps << " de transação), leitura/base "
              << QString::number(t.reading.percentile(0.5) / std::max(t.baseline.percentile(0.5), 1e-3), 'f', 2)
              << ", parcela da tela " << ms(screenShare(t).percentile(0.5)) << " ms (isolada " << ms(t.isolated.percentile(0.5)) << " ms, leitura/isolada "
              << QString::number(t.reading.percentile(0.5) / std::max(t.isolated.percentile(0.5), 1e-3), 'f', 2)
              << ")\n";
        for (const auto &[step, name] : readingSteps()) {
            const auto it = t.steps.constFind(step);
            if (it == t.steps.cend())
                continue;
            // value() gives empty samples for a step the baseline has no times for, so its median
            // prints as 0.0.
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
        // If the reading goes from 10 to 15 ms (1.50) and the baseline from 8 to 12 (1.50 too),
        // the growth is in the statements; a reading ratio well above the baseline's points to the
        // screen.
        out() << "etiqueta aceita, " << small.at(i).state << ": grande/pequena "
              << QString::number(l / std::max(s, 1e-3), 'f', 2) << " (" << ms(l) << " / " << ms(s)
              << " ms); linhas de base " << QString::number(lb / std::max(sb, 1e-3), 'f', 2) << " (" << ms(lb)
              << " / " << ms(sb) << " ms)\n";
    }
    out().flush();
}

} // namespace Bench
