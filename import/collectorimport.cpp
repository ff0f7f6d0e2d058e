/*
 * Takes the operator from a chamber to an imported collector file. Both entry points first settle
 * chamber, layout and file in the same order and leave the last two in v_IdLayout and
 * v_NomeArquivo, which the later steps read instead of receiving them as arguments. One entry
 * point then asks for a confirmation and the other shows a trial's verdicts, but both end in the
 * same choice of route by the layout's format. Wrong or missing input ends in a message and an
 * outcome, while a layout that has vanished by the time it is loaded is thrown as an error.
 */
#include "collectorimport.h"

#include "import/binaryroute.h"
#include "import/collectorfile.h"
#include "import/textroute.h"
#include "sql/errors.h"
#include "sql/query.h"

#include <QCoreApplication>
#include <QFile>

namespace Import {

using Icon = Platform::StandardDialogs::Icon;

// The company goes into the text itself because the lookup dialog receives a bare statement with
// no parameters. The conversion lets only a whole number in: a null or non-numeric company becomes
// 0.
QString CollectorImport::layoutLookupSql(const QVariant &empresa)
{
    return QStringList{QStringLiteral("SELECT /*PRG# 6886*/ id_layout_imp \"Código\", descricao \"Descrição\""),
                       QStringLiteral("  FROM torvi_ven.layout_imp"),
                       QStringLiteral(" WHERE origem = 'CO'"),
                       QStringLiteral("   AND codigo_empresa = ") + QString::number(empresa.toLongLong())}
        .join(u'\n');
}

CollectorImport::Outcome CollectorImport::importar(const QVariant &empresa, double idCamara)
{
    // A value here means the dialogue has already ended. That includes a cancelled file dialog,
    // which comes back as Done rather than as an empty optional.
    if (const std::optional<Outcome> stopped = chooseLayoutAndFile(empresa, idCamara))
        return *stopped;
    ImportarArquivos(idCamara);
    return Outcome::Done;
}

CollectorImport::Outcome CollectorImport::experimentar(const QVariant &empresa, double idCamara)
{
    if (const std::optional<Outcome> stopped = chooseLayoutAndFile(empresa, idCamara))
        return *stopped;
    ExperimentarArquivo(idCamara);
    return Outcome::Done;
}

std::optional<CollectorImport::Outcome> CollectorImport::chooseLayoutAndFile(const QVariant &empresa, double idCamara)
{
    if (idCamara == 0) {
        m_messages.labelMessage(QCoreApplication::translate("Import", "É necessário informar a câmara."));
        return Outcome::Stopped;
    }

    Platform::Query layouts;
    // The window count puts the total on each row, so the first row alone tells whether there is a
    // choice to offer: with three layouts, qtde is 3 on all three rows.
    layouts.setSql(QStringList{QStringLiteral(" SELECT /*PRG# 6886*/ id_layout_imp, "),
                               QStringLiteral("        COUNT(*) over() qtde "),
                               QStringLiteral("   FROM torvi_ven.layout_imp "),
                               QStringLiteral("  WHERE origem         = 'CO' "),
                               QStringLiteral("    AND codigo_empresa = :codigo_empresa ")});
    layouts.setParam(QStringLiteral("codigo_empresa"), empresa);
    layouts.open();
    if (layouts.isEmpty()) {
        m_messages.messageBox(
            Icon::Error, QCoreApplication::translate(
                             "Import", "Não existe layout para importação de dados com origem \"Coletor de Dados\"."));
        return Outcome::Stopped;
    }
    // A single layout is taken without asking; the lookup opens only when there are several.
    if (layouts.field(QStringLiteral("qtde")).asInteger() == 1) {
        v_IdLayout = layouts.field(QStringLiteral("id_layout_imp")).asFloat();
    } else {
        const QVariant chosen = m_dialogue.chooseLayout(layoutLookupSql(empresa));
        if (!chosen.isNull())
            v_IdLayout = chosen.toDouble();
    }
    layouts.close();
    if (v_IdLayout == 0) {
        m_messages.messageBox(Icon::Error, QCoreApplication::translate(
                                               "Import", "Nenhum layout de importação foi escolhido. Escolha um layout "
                                                         "na lista para importar o arquivo."));
        return Outcome::Stopped;
    }

    const QString chosenFile = m_dialogue.chooseFile();
    // Cancelling the file dialog counts as Done, so the screen reloads as after an import. The
    // name is stored only past this point, so a cancel leaves v_NomeArquivo as it was.
    if (chosenFile.isEmpty())
        return Outcome::Done;
    v_NomeArquivo = chosenFile;
    if (!QFile::exists(v_NomeArquivo)) {
        m_messages.messageBox(
            Icon::Error, QCoreApplication::translate("Import", "Arquivo \"%1\", não encontrado.").arg(v_NomeArquivo));
        return Outcome::FileMissing;
    }
    // A file that exists but cannot be imported shares the outcome of a missing one; only the
    // message differs.
    if (const QString problem = collectorFileProblem(v_NomeArquivo); !problem.isEmpty()) {
        m_messages.messageBox(Icon::Error, problem);
        return Outcome::FileMissing;
    }
    return std::nullopt;
}

void CollectorImport::ImportarArquivos(double idCamara)
{
    // The layout is read before the question, but its absence is reported only after a yes, so an
    // operator who declines does not see that error.
    const std::optional<Layout> layout = loadLayout(v_IdLayout);
    if (!m_messages.confirm(QCoreApplication::translate("Import", "Confirma importação de arquivo?")))
        return;
    if (!layout)
        throw Platform::Error(
            QCoreApplication::translate("Import", "O layout de importação %1 não existe mais.").arg(v_IdLayout));
    runRoute(*layout, idCamara);
}

void CollectorImport::ExperimentarArquivo(double idCamara)
{
    // The layout loaded here serves both the trial and the import that may follow, so a change to
    // its record layouts in the database between the two does not reach the second run.
    const std::optional<Layout> layout = loadLayout(v_IdLayout);
    if (!layout)
        throw Platform::Error(
            QCoreApplication::translate("Import", "O layout de importação %1 não existe mais.").arg(v_IdLayout));
    TrialReport report;
    if (layout->isText()) {
        report = TextRoute(m_dialogue.progress()).trial(*layout, v_NomeArquivo, idCamara);
    } else {
        BinaryRoute route(m_dialogue.progress(), m_localTables);
        route.setConversionTimeoutMs(m_conversionTimeoutMs);
        report = route.trial(*layout, v_NomeArquivo, idCamara);
    }
    // The verdicts' "Importar" is the operator's confirmation.
    if (m_dialogue.reviewTrial(report))
        runRoute(*layout, idCamara);
}

// An exception from either route passes straight through, so the completion message appears only
// when the text route has returned normally. The binary route gets no such message here.
void CollectorImport::runRoute(const Layout &layout, double idCamara)
{
    if (layout.isText()) {
        TextRoute(m_dialogue.progress()).run(layout, v_NomeArquivo, idCamara);
        m_messages.messageBox(Icon::Information,
                              QCoreApplication::translate("Import", "Importação de arquivo Concluída!"));
    } else {
        // A new route object is built for each run, so the timeout has to be handed over again
        // before the run starts.
        BinaryRoute route(m_dialogue.progress(), m_localTables);
        route.setConversionTimeoutMs(m_conversionTimeoutMs);
        route.run(layout, v_NomeArquivo, idCamara);
    }
}

} // namespace Import
