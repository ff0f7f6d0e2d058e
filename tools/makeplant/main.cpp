// makeplant: creates the embedded ERP database in a folder and fills it with a demo
// plant of the size asked, then prints what it holds and how long it took.
#include "addresslabelsheet.h"
#include "erpdb/collectorsamples.h"
#include "erpdb/demoplant.h"
#include "erpdb/embeddeddatabase.h"
#include "sql/errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void report(const ErpDb::PlantSummary &s)
{
    const auto &c = s.counts;
    out() << "empresas " << c.companies << ", almoxarifados " << c.warehouses << ", câmaras " << c.chambers
          << ", endereços " << c.addresses << " (" << c.blockedAddresses << " bloqueados), produtos " << c.products
          << '\n'
          << "caixas " << c.boxes << ", endereçamentos abertos " << c.openAddressings << ", fechados "
          << c.closedAddressings << '\n'
          << "layouts de código de barras " << c.barcodeLayouts << ", de etiqueta de endereço "
          << c.addressLabelLayouts << ", layouts de coletor " << c.collectorLayouts
          << ", funcionários " << c.employees << ", usuários " << s.users.join(QStringLiteral(", ")) << '\n'
          << "câmara " << s.chamber.code << " (" << s.chamber.description << "), estação " << s.stationName << '\n';
    for (const ErpDb::ChamberRef &loaded : s.loadedChambers)
        out() << "câmara carregada " << loaded.code << " (" << loaded.description << ")\n";
}

} // namespace

int main(int argc, char *argv[])
{
    // The sheet's fonts need the GUI application; the database alone does not, nor a display.
    bool sheet = false;
    for (int i = 1; i < argc; ++i)
        sheet = sheet || std::strncmp(argv[i], "--etiquetas-endereco", 20) == 0;
    if (sheet && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> application =
        sheet ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("makeplant"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ENDERECAMENTO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cria o banco ERP embutido (erp.db) na pasta e o preenche com uma planta de demonstração.\n"
        "Senhas dos usuários: ERPDB_DEMO_PASSWORD_<USUÁRIO>, ERPDB_DEMO_PASSWORD ou o nome em minúsculas."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("tiny, demo (padrão), small ou large."),
                                        QStringLiteral("tamanho"), QStringLiteral("demo"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Semente (padrão 1)."),
                                        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption dateOption(QStringLiteral("date"), QStringLiteral("O dia de hoje da planta (aaaa-mm-dd)."),
                                        QStringLiteral("dia"));
    parser.addOption(sizeOption);
    parser.addOption(seedOption);
    parser.addOption(dateOption);
    const QCommandLineOption sheetOption(QStringLiteral("etiquetas-endereco"),
                                         QStringLiteral("Grava a folha das etiquetas de endereço (PDF) da empresa 1."),
                                         QStringLiteral("arquivo.pdf"));
    parser.addOption(sheetOption);
    parser.addPositionalArgument(QStringLiteral("pasta"), QStringLiteral("Pasta do banco; não pode conter erp.db."));
    parser.process(app);

    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1)
        parser.showHelp(2);
    const QString sizeName = parser.value(sizeOption);
    const std::optional<ErpDb::PlantSize> size = ErpDb::PlantSize::named(sizeName);
    if (!size) {
        err << "Tamanho desconhecido: " << sizeName << '\n';
        return 2;
    }
    bool seedOk = false;
    const quint32 seed = parser.value(seedOption).toUInt(&seedOk);
    QDate today;
    if (parser.isSet(dateOption))
        today = QDate::fromString(parser.value(dateOption), Qt::ISODate);
    if (!seedOk || (parser.isSet(dateOption) && !today.isValid())) {
        err << "Semente ou dia inválido.\n";
        return 2;
    }
    const QString folder = QDir(args.first()).absolutePath();
    const QString file = QDir(folder).filePath(QStringLiteral("erp.db"));
    if (QFileInfo::exists(file)) {
        err << "Já existe um banco em " << file << ".\n";
        return 1;
    }

    // A sheet that cannot be written is told before the plant is made, so that the same
    // command can be run again with another file.
    const QString sheetFile = parser.isSet(sheetOption) ? QFileInfo(parser.value(sheetOption)).absoluteFilePath()
                                                        : QString();
    if (!sheetFile.isEmpty()) {
        QFile probe(sheetFile);
        if (!probe.open(QIODevice::WriteOnly)) {
            err << "Não foi possível gravar " << sheetFile << ": " << probe.errorString() << '\n';
            return 1;
        }
    }

    const QString connection = QStringLiteral("makeplant");
    try {
        QElapsedTimer timer;
        timer.start();
        ErpDb::OpenOptions options;
        options.folder = folder;
        options.connectionName = connection;
        QSqlDatabase db = ErpDb::open(options);
        const qint64 schemaMs = timer.restart();
        const ErpDb::PlantSummary summary = ErpDb::generateDemoPlant(db, *size, seed, today);
        const qint64 plantMs = timer.elapsed();
        const ErpDb::CollectorSamples samples =
            ErpDb::writeCollectorSamples(db, QDir(folder).filePath(QStringLiteral("coletor")), summary.mainCompany);
        QList<AddressLabelSheet::Label> addressLabels;
        if (parser.isSet(sheetOption))
            addressLabels = AddressLabelSheet::labels(db, summary.mainCompany);
        db = QSqlDatabase();
        ErpDb::close(connection);
        report(summary);
        if (parser.isSet(sheetOption)) {
            const QString &pdf = sheetFile;
            QString error;
            if (!AddressLabelSheet::write(addressLabels, pdf, &error)) {
                err << error << '\n';
                return 1;
            }
            out() << "etiquetas de endereço " << addressLabels.size() << " em " << pdf << '\n';
        }
        for (const auto &[file, layout] : {std::pair{samples.textFile, samples.textLayout},
                                           std::pair{samples.binaryFile, samples.binaryLayout}})
            if (!file.isEmpty())
                out() << "arquivo do coletor " << file << " (layout " << layout << ")\n";
        out() << "banco " << file << ": " << QFileInfo(file).size() / (1024 * 1024) << " MiB\n"
              << "tempo: esquema " << schemaMs << " ms, planta " << plantMs << " ms\n";
    } catch (const Platform::Error &e) {
        ErpDb::close(connection);
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
