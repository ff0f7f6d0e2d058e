// bench: builds (or reuses) the small and the large demo plants, on the embedded file and
// on a PostgreSQL server, and measures what an operator waits for, one scenario a file: the
// lists, the readings (two plants in turns, each beside its engine baseline on the file, its
// round trips on the server), the import, the transfer and workstations side by side; then
// the two engines' figures side by side.
#include "bench/common.h"
#include "bench/concurrent.h"
#include "bench/imports.h"
#include "bench/lists.h"
#include "bench/plants.h"
#include "bench/transfer.h"
#include "bench/turns.h"
#include "platform/serialsettings.h"
#include "sql/errors.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <functional>

using namespace Bench;

namespace {

// The accepted label on the large plant, for the engines side by side.
void recordReadings(const std::array<QList<KindTimes>, 2> &plants)
{
    // Index 1 is the large plant, the one the figure names below speak of; the small plant's times
    // are not recorded here.
    for (const KindTimes &t : plants.at(1)) {
        // Other kinds of label are passed over, so the comparison holds only readings that were
        // accepted.
        if (t.kind != QStringLiteral("aceita"))
            continue;
        // The name carries the label's state but not the engine, so both engines record the same
        // case under the same name and each state keeps figures of its own.
        const QString name = QStringLiteral("etiqueta aceita, planta grande, ") + t.state;
        recordFigure(name + QStringLiteral(": mediana"), t.reading.percentile(0.5), QStringLiteral("ms"));
        recordFigure(name + QStringLiteral(": p99"), t.reading.percentile(0.99), QStringLiteral("ms"));
        recordFigure(name + QStringLiteral(": instruções"), t.statements, QString());
        // Without samples there is no figure at all, rather than a percentile taken from an empty
        // list.
        if (!t.trips.ms.isEmpty())
            recordFigure(name + QStringLiteral(": idas e voltas ao servidor (mediana)"), t.trips.percentile(0.5),
                         QString());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt chooses its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. A value given by the caller is kept, which lets the grids be watched on a
    // real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The list scenario shows and grabs a grid, and widgets need a QApplication; a
    // QCoreApplication would not do.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Mede a abertura da lista de endereçamentos na planta grande e a leitura de etiquetas "
        "nas plantas pequena e grande."));
    parser.addHelpOption();
    // Each SQLite plant is a subfolder of this one, small or large, and the temporary copies for
    // the scenarios that write are made beside them.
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
    // Its presence turns the process into a generator of one plant: ensurePlant starts this
    // executable again with it, together with --plant and --engine.
    const QCommandLineOption generateOption(QStringLiteral("generate-only"),
                                            QStringLiteral("Só gera a planta desse tamanho (usado internamente)."),
                                            QStringLiteral("tamanho"));
    const QCommandLineOption transferOption(QStringLiteral("transfer"),
                                            QStringLiteral("Caixas da câmara transferida (padrão 10000)."),
                                            QStringLiteral("n"), QStringLiteral("10000"));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
                                        QStringLiteral("Só uma parte: \"listas\", \"leituras\", \"importacao\", "
                                                       "\"transferencia\" ou \"concorrentes\"."),
                                        QStringLiteral("parte"));
    const QCommandLineOption engineChoiceOption(QStringLiteral("engine"),
                                           QStringLiteral("O banco medido: sqlite, postgresql ou both (padrão, os dois "
                                                          "lado a lado)."),
                                           QStringLiteral("banco"), QStringLiteral("both"));
    const QCommandLineOption dbOption(
        QStringLiteral("db"),
        QStringLiteral("O servidor PostgreSQL, postgresql://USUÁRIO@SERVIDOR:PORTA/BANCO (a senha em PGPASSWORD ou no "
                       "arquivo de senhas), cujo usuário cria bancos e extensões; sem ele, o de ERPDB_PGHOST, "
                       "ERPDB_PGPORT e ERPDB_PGUSER, por TCP em 127.0.0.1."),
        QStringLiteral("endereço"));
    const QCommandLineOption hostsOption(QStringLiteral("concurrent-hosts"),
                                         QStringLiteral("Estações da leitura concorrente (padrão 16)."),
                                         QStringLiteral("n"), QStringLiteral("16"));
    const QCommandLineOption secondsOption(QStringLiteral("concurrent-seconds"),
                                           QStringLiteral("Duração da leitura concorrente em segundos (padrão 60; 0 "
                                                          "não a mede)."),
                                           QStringLiteral("s"), QStringLiteral("60"));
    const QCommandLineOption rateOption(QStringLiteral("concurrent-rate"),
                                        QStringLiteral("Etiquetas por segundo de cada estação (padrão 5)."),
                                        QStringLiteral("n"), QStringLiteral("5"));
    // Holds a Plant's location, so it is a folder with SQLite and a database name with PostgreSQL.
    // Only --generate-only reads it.
    const QCommandLineOption plantOption(QStringLiteral("plant"),
                                         QStringLiteral("A planta gerada (usado internamente)."), QStringLiteral("local"));
    const QCommandLineOption concurrentOption(QStringLiteral("concurrent-reader"),
                                              QStringLiteral("Lê etiquetas dessa planta ao lado de outras estações "
                                                             "(usado internamente)."),
                                              QStringLiteral("local"));
    const QCommandLineOption indexOption(QStringLiteral("reader-index"),
                                         QStringLiteral("O número da estação concorrente (usado internamente)."),
                                         QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption readPlantOption(QStringLiteral("read-plant"),
                                             QStringLiteral("Lê as etiquetas dessa planta, em turnos (usado internamente)."),
                                             QStringLiteral("pasta"));
    const QCommandLineOption plantNameOption(QStringLiteral("plant-name"),
                                             QStringLiteral("Nome da planta lida (usado internamente)."),
                                             QStringLiteral("nome"));
    parser.addOptions({folderOption, runsOption, labelsOption, importOption, generateOption, transferOption,
                       onlyOption, readPlantOption, plantNameOption, engineChoiceOption, dbOption, hostsOption, secondsOption,
                       rateOption, plantOption, concurrentOption, indexOption});
    // Options have to be registered before this call. It ends the program by itself on --help or
    // an unknown option, so nothing below runs then.
    parser.process(app);
    // Two child modes read labels and count as plant readers; the generator is a child too, but
    // not a reader, hence the separate flag below.
    const bool plantReader = parser.isSet(readPlantOption) || parser.isSet(concurrentOption);
    setPlantReader(plantReader);
    const bool child = plantReader || parser.isSet(generateOption);
    const QString engineChoice = parser.value(engineChoiceOption).toLower();
    // SQLite is added before PostgreSQL, and that order matters twice: it is the order of
    // measuring, and the last entry is the engine a child works on.
    QList<Engine> engines;
    if (engineChoice == QLatin1String("sqlite") || engineChoice == QLatin1String("both"))
        engines.append(Engine::Sqlite);
    if (engineChoice == QLatin1String("postgresql") || engineChoice == QLatin1String("both"))
        engines.append(Engine::Postgresql);
    // A wrong engine name exits with 2, apart from the 1 of a measurement or a plant that failed.
    if (engines.isEmpty()) {
        QTextStream(stderr) << "bench: --engine " << engineChoice << ": use sqlite, postgresql ou both\n";
        return 2;
    }
    // Not asked for by name, the server is measured where there is one.
    const bool serverGiven = parser.isSet(dbOption)
                             || (!qEnvironmentVariableIsEmpty("ERPDB_PGHOST") && !qEnvironmentVariableIsEmpty("ERPDB_PGPORT"));
    // The fallback applies only when --engine was left out: an explicit "both" keeps the server in
    // the list even if no address was given. With only ERPDB_PGHOST set, for example, the server
    // does not count as given, since the port is needed too, and the list shrinks from two engines
    // to SQLite. The generator is left out of this.
    if (!parser.isSet(engineChoiceOption) && !serverGiven && !parser.isSet(generateOption)) {
        engines = {Engine::Sqlite};
        // The notice is for whoever started the bench; a reader child stays silent.
        if (!parser.isSet(readPlantOption) && !parser.isSet(concurrentOption))
            QTextStream(stderr) << "bench: sem servidor PostgreSQL (ERPDB_PGHOST e ERPDB_PGPORT: eval \"$(scripts/pgserver "
                                   "env)\", ou --db): só o SQLite\n";
    }
    // A child works on the one engine its parent names.
    const Engine childEngine = engines.last();
    ConcurrentRun concurrent;
    // toInt gives 0 for text that is not a number, so the lower bounds also catch bad input: "abc"
    // becomes 1 station. For the seconds 0 is a valid value that skips the scenario.
    concurrent.hosts = std::max(1, parser.value(hostsOption).toInt());
    concurrent.seconds = std::max(0, parser.value(secondsOption).toInt());
    concurrent.labelsPerSecond = std::max(1, parser.value(rateOption).toInt());

    // Made absolute so that plant paths built from it mean the same in every process, whatever its
    // working folder.
    const QString root = QDir(parser.value(folderOption)).absolutePath();
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int labels = std::max(1, parser.value(labelsOption).toInt());
    // The binary route gets a fifth of this by integer division, so 5 is the least that still
    // leaves it a record: 5 / 5 is 1, while 4 / 5 would be 0.
    const int imports = std::max(5, parser.value(importOption).toInt());
    const QString only = parser.value(onlyOption);
    const auto wanted = [&only](const QString &part) { return only.isEmpty() || only == part; };
    // Set by any scenario that fails on either engine and read only after the last one, to decide
    // the exit code.
    bool failed = false;
    try {
        // Comes before every branch that may touch a server plant, child modes included, and is
        // skipped when only SQLite is measured.
        if (engines.contains(Engine::Postgresql))
            configureServer(parser.value(dbOption), child);
        // Generating needs no screen, so this mode leaves before the screen environment is
        // installed. An error thrown in it reaches the catch at the end and exits with 1, which
        // ensurePlant in the parent takes as a failed generation.
        if (parser.isSet(generateOption))
            return generate({childEngine, parser.value(plantOption)}, parser.value(generateOption));
        // The reader modes return before the private work folder is made below, so a reader keeps
        // the folder its parent put in the environment instead of making another.
        if (parser.isSet(readPlantOption)) {
            installScreenEnvironment();
            readPlantInTurns(root, {childEngine, parser.value(readPlantOption)}, parser.value(plantNameOption), labels);
            return 0;
        }
        // The index tells this station from the others reading the same plant; rate and duration
        // come from the same options as in the parent.
        if (parser.isSet(concurrentOption)) {
            installScreenEnvironment();
            readConcurrently({childEngine, parser.value(concurrentOption)}, parser.value(indexOption).toInt(),
                             concurrent);
            return 0;
        }

        // The converter of the binary import, by its absolute path as a site configures it.
        qputenv("ENDERECAMENTO_CONVXPF", QFile::encodeName(QStringLiteral(CONVXPF_DIR "/CONVXPF")));
        // The screen's scanner settings in a private work folder, which the plant readers inherit.
        QTemporaryDir work;
        // The folder lives until the try block is left, so it is there for every scenario and for
        // the children they start, and is removed afterwards. Both variables are set before the
        // screen environment is installed.
        qputenv("TMPDIR", QFile::encodeName(work.path()));
        qputenv(Platform::kWorkFolderVariable, QFile::encodeName(work.path()));
        installScreenEnvironment();

        for (const Engine engine : std::as_const(engines)) {
            // recordFigure is not told the engine, so the current one has to be set before any
            // scenario records.
            setCurrentEngine(engine);
            const Plant small = plantOf(engine, root, QStringLiteral("small"));
            const Plant large = plantOf(engine, root, QStringLiteral("large"));
            // Building a plant is not a scenario: an error here leaves the loop, so the remaining
            // engine is not measured and the program exits with 1.
            ensurePlant(small, QStringLiteral("small"));
            // The import works on the small plant alone, so asking only for it spares the building
            // of the large one.
            if (only != QLatin1String("importacao"))
                ensurePlant(large, QStringLiteral("large"));
            if (engine == Engine::Sqlite)
                out() << "plantas em " << root << ", " << runs << " execuções por medida da lista\n";
            else
                out() << "\nPostgreSQL: plantas nos bancos " << small.location << " e " << large.location << " de "
                      << server().work.host << ':' << server().work.port << ", " << runs
                      << " execuções por medida da lista\n";
            out() << "memória de pico no início: " << peakMemoryKiB() / 1024 << " MiB\n";
            // A scenario that fails is reported and the others still run.
            const auto scenario = [&](const QString &part, const std::function<void()> &work) {
                // Inside this lambda, work is the scenario's function and hides the temporary
                // folder of the same name.
                if (!wanted(part))
                    return;
                try {
                    work();
                } catch (const Platform::Error &e) {
                    QTextStream(stderr) << "bench: " << part << " (" << engineName(engine) << "): " << e.message() << '\n';
                    failed = true;
                }
            };
            // Opening lists only reads, so it runs on the plant itself and needs no copy.
            scenario(QStringLiteral("listas"), [&] { measureLists(large, runs); });
            // Small is passed before large, in keeping with the index that recordReadings takes
            // for the large plant.
            scenario(QStringLiteral("leituras"), [&] { recordReadings(measureReadings(root, small, large, labels)); });
            // The imports write too: on a copy of the small plant.
            scenario(QStringLiteral("importacao"), [&] {
                // Both routes share one copy, so the binary import runs on the database as the
                // text import left it. By default that is 100000 text records, then 20000 binary
                // ones.
                onCopyOfPlant(root, small, [imports] {
                    importFiles(QStringLiteral("pequena (10.000 caixas)"), imports, imports / 5);
                });
            });
            // The transfer writes too: on a copy of each plant, the small one first.
            const int transferBoxes = std::max(1, parser.value(transferOption).toInt());
            scenario(QStringLiteral("transferencia"), [&] {
                // Each plant gets a new copy, removed before the next is made. The lambda may hold
                // the name by reference because onCopyOfPlant runs it before returning.
                for (const auto &[plant, plantName] : {std::pair{small, QStringLiteral("pequena")},
                                                       std::pair{large, QStringLiteral("grande")}})
                    onCopyOfPlant(root, plant, [&plantName, transferBoxes] { transferChamber(plantName, transferBoxes); });
            });
            // With 0 seconds the scenario is left out even when --only names it.
            if (concurrent.seconds > 0)
                scenario(QStringLiteral("concorrentes"), [&] { measureConcurrentReadings(root, large, concurrent); });
            out() << "memória de pico no fim: " << peakMemoryKiB() / 1024 << " MiB, " << ownMemoryNow() << '\n';
        }
        // Printed before the failure check, so the figures of the scenarios that did finish are
        // shown even when another one failed. With a single engine there is nothing to set side by
        // side.
        if (engines.size() > 1)
            printComparison();
        if (failed)
            return 1;
    } catch (const Platform::Error &e) {
        // Reached by errors outside a scenario: server configuration, building a plant, or a
        // child's own work.
        QTextStream(stderr) << "bench: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
