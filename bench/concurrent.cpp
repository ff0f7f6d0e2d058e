/*
 * Measures many workstations reading labels into one chamber at once. measureConcurrentReadings
 * copies the plant and starts this same program once per station; each runs readConcurrently,
 * prepares its screen and labels, says "pronto" and waits. When all are ready a newline to each
 * starts them together, and each ends with one "resultado " line of JSON, which the parent pools
 * into percentiles and refusal counts. The two sides share only the plant's copy and these lines,
 * so a change to a line's form has to be made on both.
 */
#include "bench/concurrent.h"

#include "addressing/screen/tf_enderecamentocaixa.h"
#include "bench/common.h"
#include "bench/readings.h"
#include "bench/readingtimes.h"
#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "platform/eventguard.h"
#include "sql/errors.h"
#include "sql/query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace Bench {

namespace {

// The message a lock not had within the wait shows (the catalogue's ORA-00054).
const QString kLockRefusal = QStringLiteral("Registro em uso por outro usuário");

// Notes when the operator's message appears and what it says, and answers it at once.
class Answerer : public QObject
{
public:
    Answerer(TF_ImpressaoEtiquetasMensagem *dialog, const QElapsedTimer &clock) : m_dialog(dialog), m_clock(clock)
    {
        dialog->installEventFilter(this);
    }

    int shown = 0;
    qint64 shownAtNs = 0;
    QString text;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show) {
            ++shown;
            shownAtNs = m_clock.nsecsElapsed();
            text = m_dialog->Label1->text() + m_dialog->Panel1->caption();
            // Queued, so the dialog is rejected once its show event is over and an event loop runs
            // again, not from inside the event.
            QMetaObject::invokeMethod(m_dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }

private:
    TF_ImpressaoEtiquetasMensagem *m_dialog;
    const QElapsedTimer &m_clock;
};

void say(const QByteArray &line)
{
    Turns().say(line);
}

} // namespace

void readConcurrently(const Plant &plant, int index, const ConcurrentRun &run)
{
    // 60 s at 5 labels/s makes 300 labels. Station 2 then asks for the first 900 acceptable ones
    // and keeps those from 600 on, leaving 0 to 599 to stations 0 and 1. The shares stay apart as
    // long as each process gets the same labels in the same order.
    const int count = run.seconds * run.labelsPerSecond;
    QJsonArray accepted;
    int lockRefusals = 0;
    int otherRefusals = 0;
    int late = 0;
    QJsonArray otherTexts;
    onPlant(plant, [&] {
        const qint64 code = chamberWithLoad(2000);
        if (code == 0)
            throw Platform::Error(QStringLiteral("nenhuma câmara com 2000 endereçamentos abertos"));
        Platform::Query chamber;
        chamber.setSql(QStringLiteral("SELECT id_camara FROM torvi_mat.camara WHERE codigo_camara = :c"));
        chamber.setInteger(QStringLiteral("c"), code);
        chamber.open();
        const qint64 chamberId = chamber.field(0).asInteger();
        // Each workstation its own boxes, and its own address of the chamber.
        const QStringList labels = acceptableLabels(chamberId, (index + 1) * count).mid(index * count);
        if (labels.size() < count)
            throw Platform::Error(QStringLiteral("caixas livres insuficientes para a estação %1").arg(index));
        const QList<qint64> addresses = mixingAddresses(chamberId);
        QStringList errors;
        startScreenSession(errors);
        TF_EnderecamentoCaixa screen;
        QElapsedTimer clock;
        clock.start();
        Answerer answerer(screen.messageDialog(), clock);
        screen.resize(1000, 700);
        screen.show();
        QCoreApplication::processEvents();
        Addressing::AddressingSession &addressing = screen.session();
        addressing.selectChamber(code);
        // Past the last address the index wraps round: with 10 addresses, station 12 takes the one
        // at 2.
        addressing.selectAddress(addresses.at(index % addresses.size()));
        if (addressing.idEndereco() == 0)
            throw Platform::Error(QStringLiteral("o endereço da estação %1 foi recusado").arg(index));
        // The labels are picked by now. No station reads before all have said this, so no reading
        // can change what another station picks.
        say("pronto");
        Turns().wait();
        const qint64 begin = clock.nsecsElapsed();
        for (int k = 0; k < count; ++k) {
            // Counted from the start of the loop, not from the previous label: at 5 labels/s label
            // 7 is due at 1.4 s, however long the ones before it took.
            const qint64 dueNs = begin + qint64(k) * 1000000000 / run.labelsPerSecond;
            const qint64 nowNs = clock.nsecsElapsed();
            if (nowNs < dueNs) {
                QEventLoop pace;
                // An event loop rather than a sleep, so the screen's own events go on during the
                // wait. The fraction of a millisecond is dropped, so the wait asked for may be
                // just under 1 ms short.
                QTimer::singleShot(int((dueNs - nowNs) / 1000000), Qt::PreciseTimer, &pace, &QEventLoop::quit);
                pace.exec();
            } else if (nowNs > dueNs + 1000000000 / run.labelsPerSecond) {
                // Late means more than a whole interval behind, 200 ms at 5 labels/s; a smaller
                // delay is not counted. A late label is still read, at once, so the station can
                // catch up.
                ++late;
            }
            const int counterBefore = addressing.counter();
            const int messagesBefore = answerer.shown;
            const qsizetype errorsBefore = errors.size();
            const qint64 start = clock.nsecsElapsed();
            screen.ComDataPacketLeitorPacket(labels.at(k));
            QCoreApplication::processEvents();
            // Sends the repaint still queued, so that the time takes it in.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            const bool message = answerer.shown > messagesBefore;
            const qint64 end = message ? answerer.shownAtNs : clock.nsecsElapsed();
            // Both are needed: the counter up by exactly one and no message. Otherwise the label
            // goes to the refusals and its time is left out.
            if (addressing.counter() == counterBefore + 1 && !message) {
                accepted.append(double(end - start) / 1e6);
                continue;
            }
            // The message's text comes first; without one, what the event handlers raised since
            // this label began. If neither gave a text, the label counts as refused for another
            // reason.
            const QString why = message ? answerer.text : errors.mid(errorsBefore).join(u' ');
            if (why.contains(kLockRefusal)) {
                ++lockRefusals;
            } else {
                ++otherRefusals;
                if (otherTexts.size() < 5)
                    otherTexts.append(why);
            }
        }
        screen.close();
        // The handler refers to errors, which ends with this block, so it is reset while the list
        // still exists.
        Platform::EventGuard::resetHandler();
    });
    const QJsonObject result{{QStringLiteral("ms"), accepted},
                             {QStringLiteral("lock"), lockRefusals},
                             {QStringLiteral("other"), otherRefusals},
                             {QStringLiteral("late"), late},
                             {QStringLiteral("texts"), otherTexts}};
    // Compact JSON has no line breaks, which the parent depends on: it reads the result as a
    // single line.
    say("resultado " + QJsonDocument(result).toJson(QJsonDocument::Compact));
}

void measureConcurrentReadings(const QString &root, const Plant &plant, const ConcurrentRun &run)
{
    const PlantCopy copy(root, plant, plant.location);
    const auto doubledBoxes = [&copy] {
        qint64 doubled = 0;
        onPlant(copy.plant(), [&doubled] {
            Platform::Query q;
            q.setSql(QStringList{
                QStringLiteral("SELECT COUNT(*) FROM (SELECT e.id_lote_entrada FROM torvi_pcp.enderecamento_caixa e"),
                QStringLiteral("  WHERE e.data_saida IS NULL GROUP BY e.id_lote_entrada HAVING COUNT(*) > 1) d"),
            });
            q.open();
            doubled = q.field(0).asInteger();
        });
        return doubled;
    };
    // The demo plant has its own such box, for the screens to show.
    const qint64 doubledBefore = doubledBoxes();
    // Sixteen screens' scanner ports that do not open, said once each: not printed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("enderecamentocaixa.serial=false\nenderecamentocaixa.operator=false"));
    std::vector<std::unique_ptr<QProcess>> hosts;
    const auto line = [](QProcess &process) {
        // Waits without limit for a whole line; the wait gives false when the station ended
        // without one, and the run stops there.
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(-1))
                throw Platform::Error(QStringLiteral("uma estação da leitura concorrente falhou"));
        }
        return process.readLine().trimmed();
    };
    for (int i = 0; i < run.hosts; ++i) {
        auto process = std::make_unique<QProcess>();
        // Only the error channel is passed on; standard output stays a pipe, since the station's
        // lines are read from it.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setProcessEnvironment(environment);
        process->start(QCoreApplication::applicationFilePath(),
                       QStringList{QStringLiteral("--concurrent-reader"), copy.path(), QStringLiteral("--engine"),
                                   engineOption(plant.engine), QStringLiteral("--reader-index"), QString::number(i),
                                   QStringLiteral("--concurrent-seconds"), QString::number(run.seconds),
                                   QStringLiteral("--concurrent-rate"), QString::number(run.labelsPerSecond)}
                           + serverArguments());
        hosts.push_back(std::move(process));
    }
    for (const auto &host : hosts) {
        if (line(*host) != "pronto")
            throw Platform::Error(QStringLiteral("uma estação da leitura concorrente não ficou pronta"));
    }
    // All start together.
    for (const auto &host : hosts)
        host->write("\n");
    // write only fills a buffer, and no event loop runs here to empty it: this wait is what sends
    // the newline.
    for (const auto &host : hosts)
        host->waitForBytesWritten(-1);
    Samples times;
    int lockRefusals = 0;
    int otherRefusals = 0;
    int late = 0;
    QStringList texts;
    for (const auto &host : hosts) {
        const QByteArray said = line(*host);
        static const QByteArray result = "resultado ";
        if (!said.startsWith(result))
            throw Platform::Error(QStringLiteral("uma estação da leitura concorrente falhou"));
        const QJsonObject json = QJsonDocument::fromJson(said.mid(result.size())).object();
        for (const QJsonValue ms : json[QStringLiteral("ms")].toArray())
            times.ms.append(ms.toDouble());
        lockRefusals += json[QStringLiteral("lock")].toInt();
        otherRefusals += json[QStringLiteral("other")].toInt();
        late += json[QStringLiteral("late")].toInt();
        for (const QJsonValue text : json[QStringLiteral("texts")].toArray())
            texts.append(text.toString());
        // A QProcess destroyed while its program runs kills it, so each is let finish before hosts
        // is cleared and the boxes are counted again.
        host->waitForFinished(-1);
    }
    hosts.clear();
    const qint64 doubled = doubledBoxes();
    const QString name = QStringLiteral("%1 estações ao mesmo tempo, %2 etiquetas/s cada por %3 s")
                             .arg(run.hosts)
                             .arg(run.labelsPerSecond)
                             .arg(run.seconds);
    // The percentiles are of all stations' labels together, not an average of the stations' own:
    // 16 stations with 300 labels each try 4800. The doubled boxes are to be read against the
    // number before the run; only the difference comes from the readings.
    out() << name << " (" << engineName(plant.engine) << ", planta grande, uma câmara, um endereço cada): "
          << times.ms.size() << " etiquetas aceitas, mediana " << QString::number(times.percentile(0.5), 'f', 1)
          << " ms, p99 " << QString::number(times.percentile(0.99), 'f', 1) << " ms, máximo "
          << QString::number(times.percentile(1.0), 'f', 1) << " ms; recusadas por bloqueio " << lockRefusals
          << ", por outro motivo " << otherRefusals << ", atrasadas " << late
          << "; caixas com dois endereçamentos abertos " << doubled << " (" << doubledBefore << " na planta gerada)\n";
    for (const QString &text : std::as_const(texts))
        out() << "    recusa: " << text << '\n';
    out().flush();
    // The name leaves the engine out, so that both engines' figures meet on one line. recordFigure
    // files them under the current engine, not plant.engine, so the two have to agree.
    recordFigure(name + QStringLiteral(": etiqueta aceita, p99"), times.percentile(0.99), QStringLiteral("ms"));
    recordFigure(name + QStringLiteral(": recusas por bloqueio"), lockRefusals, QString());
}

} // namespace Bench
