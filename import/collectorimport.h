#pragma once

#include "import/collectorlayout.h"
#include "import/localtables.h"
#include "import/trialreport.h"
#include "platform/operatormessages.h"

#include <QString>
#include <QVariant>

namespace Import {

class Progress;

// What the import asks of the operator besides its messages: the layout and the
// file, and where its progress shows. The addressing screen answers with its
// dialogs; a test scripts the answers.
class ImportDialogue
{
public:
    virtual ~ImportDialogue() = default;
    // The lookup dialog over the statement (result and default field 1, word search);
    // the chosen id_layout_imp, or null when cancelled.
    virtual QVariant chooseLayout(const QString &sql) = 0;
    // The file-open dialog; empty when cancelled.
    virtual QString chooseFile() = 0;
    virtual Progress &progress() = 0;
    // A trial's verdicts, with "Importar" and "Cancelar"; true to import the file.
    virtual bool reviewTrial(const TrialReport &report) = 0;
};

// The addressing screen's collector import (btnImportar), without widgets: the
// layout, the file, the confirmation and the route.
class CollectorImport
{
public:
    // What the screen does afterwards.
    enum class Outcome {
        Stopped,     // before any file: the focus goes back to the chamber
        FileMissing, // the chosen file does not exist: the chamber's focus, then the reload
        Done,        // imported, cancelled or not confirmed: the list and the panel are reloaded
    };

    CollectorImport(Platform::OperatorMessages &messages, ImportDialogue &dialogue)
        : m_messages(messages), m_dialogue(dialogue)
    {
    }

    // btnImportarClick: the whole dialogue for the company, into the chamber (0: none).
    // Failures of a route leave as exceptions, after its rollback.
    Outcome importar(const QVariant &empresa, double idCamara);
    // After the operator chose the file: the confirmation and the route.
    void ImportarArquivos(double idCamara);

    // The same dialogue, then a trial of the file instead of the confirmation: the
    // route in a transaction that is always rolled back, every record's verdict shown,
    // and the import itself only when the operator asks for it there.
    Outcome experimentar(const QVariant &empresa, double idCamara);
    // After the operator chose the file: the trial, its verdicts, the route if asked.
    void ExperimentarArquivo(double idCamara);

    double v_IdLayout = 0;
    QString v_NomeArquivo;

    // How long the binary route waits for the converter.
    void setConversionTimeoutMs(int ms) { m_conversionTimeoutMs = ms; }

    // The lookup statement of the company's collector layouts.
    static QString layoutLookupSql(const QVariant &empresa);

private:
    // The chamber, the layout and the file; nullopt when they are chosen and the file is there.
    std::optional<Outcome> chooseLayoutAndFile(const QVariant &empresa, double idCamara);
    void runRoute(const Layout &layout, double idCamara);

    Platform::OperatorMessages &m_messages;
    ImportDialogue &m_dialogue;
    LocalTables m_localTables;
    int m_conversionTimeoutMs = 120000;
};

} // namespace Import
