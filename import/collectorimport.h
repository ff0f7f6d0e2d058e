#pragma once

#include "import/collectorlayout.h"
#include "import/localtables.h"

#include <QString>
#include <QVariant>

namespace Import {

class Progress;

// How the import speaks to the operator. The addressing screen answers with its
// dialogs; a test scripts the answers.
class ImportDialogue
{
public:
    virtual ~ImportDialogue() = default;
    // The operator message dialog, text in its label, only OK.
    virtual void labelMessage(const QString &text) = 0;
    // A standard box with OK: error or information.
    virtual void errorBox(const QString &text) = 0;
    virtual void informationBox(const QString &text) = 0;
    // A confirmation with Yes and No; true for Yes.
    virtual bool confirm(const QString &text) = 0;
    // The lookup dialog over the statement (result and default field 1, word search);
    // the chosen id_layout_imp, or null when cancelled.
    virtual QVariant chooseLayout(const QString &sql) = 0;
    // The file-open dialog; empty when cancelled.
    virtual QString chooseFile() = 0;
    virtual Progress &progress() = 0;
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

    explicit CollectorImport(ImportDialogue &dialogue) : m_dialogue(dialogue) {}

    // btnImportarClick: the whole dialogue for the company, into the chamber (0: none).
    // Failures of a route leave as exceptions, after its rollback.
    Outcome importar(const QVariant &empresa, double idCamara);
    // After the operator chose the file: the confirmation and the route.
    void ImportarArquivos(double idCamara);

    double v_IdLayout = 0;
    QString v_NomeArquivo;

    // How long the binary route waits for the converter.
    void setConversionTimeoutMs(int ms) { m_conversionTimeoutMs = ms; }
    LocalTables &DataBaseTmp() { return m_localTables; }

    // The lookup statement of the company's collector layouts.
    static QString layoutLookupSql(const QVariant &empresa);

private:
    ImportDialogue &m_dialogue;
    LocalTables m_localTables;
    int m_conversionTimeoutMs = 120000;
};

} // namespace Import
