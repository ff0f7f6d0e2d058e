// bench: builds (or reuses) the small and the large demo plants and measures what an
// operator waits for, one scenario a file: the lists, the readings (two plants in turns,
// each beside its engine baseline), the import and the transfer.
#include "bench/common.h"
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

using namespace Bench;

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
    const bool plantReader = parser.isSet(readPlantOption);
    setPlantReader(plantReader);

    const QString root = QDir(parser.value(folderOption)).absolutePath();
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int labels = std::max(1, parser.value(labelsOption).toInt());
    const int imports = std::max(5, parser.value(importOption).toInt());
    const QString only = parser.value(onlyOption);
    const auto wanted = [&only](const QString &part) { return only.isEmpty() || only == part; };
    try {
        if (parser.isSet(generateOption))
            return generate(root, parser.value(generateOption));
        if (plantReader) {
            installScreenEnvironment();
            readPlantInTurns(root, parser.value(readPlantOption), parser.value(plantNameOption), labels);
            return 0;
        }
        const QString small = plantFolder(root, QStringLiteral("small"));
        const QString large = plantFolder(root, QStringLiteral("large"));
        ensurePlant(small, QStringLiteral("small"));
        if (only != QLatin1String("importacao"))
            ensurePlant(large, QStringLiteral("large"));

        // The converter of the binary import, by its absolute path as a site configures it.
        qputenv("ENDERECAMENTO_CONVXPF", QFile::encodeName(QStringLiteral(CONVXPF_DIR "/CONVXPF")));
        // The screen's scanner settings in a private work folder, which the plant readers inherit.
        QTemporaryDir work;
        qputenv("TMPDIR", QFile::encodeName(work.path()));
        qputenv(Platform::kWorkFolderVariable, QFile::encodeName(work.path()));
        installScreenEnvironment();

        out() << "plantas em " << root << ", " << runs << " execuções por medida da lista\n";
        out() << "memória de pico no início: " << peakMemoryKiB() / 1024 << " MiB\n";
        if (wanted(QStringLiteral("listas")))
            measureLists(large, runs);
        if (wanted(QStringLiteral("leituras")))
            measureReadings(root, small, large, labels);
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
