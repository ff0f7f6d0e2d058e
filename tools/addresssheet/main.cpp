// addresssheet: writes the printable sheet of the address labels of a plant's
// embedded database (made by makeplant), one label for every active address.
#include "addresslabelsheet.h"
#include "erpdb/embeddeddatabase.h"
#include "sql/errors.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

// Returns 2 for a bad command line and 1 when the database, the labels or the PDF fail.
int main(int argc, char *argv[])
{
    // The fonts need the GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable has to be set before it.
    // A value set by the user stays.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("addresssheet"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ENDERECAMENTO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Grava a folha das etiquetas de endereço (PDF) do banco ERP embutido da pasta."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption companyOption(QStringLiteral("empresa"), QStringLiteral("Empresa (padrão 1)."),
                                           QStringLiteral("n"), QStringLiteral("1"));
    parser.addOption(companyOption);
    parser.addPositionalArgument(QStringLiteral("pasta"), QStringLiteral("Pasta do banco (erp.db)."));
    parser.addPositionalArgument(QStringLiteral("arquivo.pdf"), QStringLiteral("A folha a gravar."));
    // Ends the program itself on --help, --version or an unknown option.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    // showHelp() does not return, so both arguments exist from here on.
    if (args.size() != 2)
        parser.showHelp(2);
    bool companyOk = false;
    const int company = parser.value(companyOption).toInt(&companyOk);
    if (!companyOk) {
        err << "Empresa inválida: " << parser.value(companyOption) << '\n';
        return 2;
    }
    const QString folder = QDir(args.at(0)).absolutePath();
    // Checked before opening because makeplant creates its database through the same
    // ErpDb::open(); a mistyped folder should end in a message.
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("erp.db")))) {
        err << "Não há banco em " << folder << ": crie-o com makeplant.\n";
        return 1;
    }
    const QString pdf = QFileInfo(args.at(1)).absoluteFilePath();

    const QString connection = QStringLiteral("addresssheet");
    // Declared outside the try block, as the labels are drawn after the connection is closed.
    QList<AddressLabelSheet::Label> labels;
    try {
        ErpDb::OpenOptions options;
        options.folder = folder;
        options.connectionName = connection;
        QSqlDatabase db = ErpDb::open(options);
        labels = AddressLabelSheet::labels(db, company);
        // Qt wants no live QSqlDatabase copy when a connection is removed, so the handle is
        // emptied before the close.
        db = QSqlDatabase();
        ErpDb::close(connection);
    } catch (const Platform::Error &e) {
        // The handle went out of scope with the try block, so only the connection is left to
        // close.
        ErpDb::close(connection);
        err << e.message() << '\n';
        return 1;
    }
    // Stops before write(), which would make a PDF with one empty page from an empty list.
    if (labels.isEmpty()) {
        err << "Nenhuma etiqueta de endereço: a empresa " << company
            << " não tem layout de etiqueta de endereço ou endereço ativo.\n";
        return 1;
    }
    QString error;
    if (!AddressLabelSheet::write(labels, pdf, &error)) {
        err << error << '\n';
        return 1;
    }
    out << "etiquetas de endereço " << labels.size() << " em " << pdf << '\n';
    return 0;
}
