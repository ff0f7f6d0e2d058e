#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Host {

// One line of a scripted session: what the operator does at the addressing screen.
struct SessionCommand
{
    enum class Kind {
        Camara,   // types the chamber's code into EditCamara and leaves the field
        Endereco, // the same with EdtEndereco; 0 is the chamber alone
        Etiqueta, // a label read by the virtual scanner
        Digita,   // a label typed into EditCodBar at a person's pace
        Escaneia, // a label typed by a keyboard scanner, at its pace, wherever the focus is
        Rajada,   // several labels sent by the virtual scanner at once, without waiting
        Importa,  // a collector file imported with btnImportar: the layout's id, then the file
        Experimenta,        // the same file tried with btnExperimentar, then Cancelar
        ExperimentaImporta, // tried, then Importar when the trial found no error
        Testa,    // a label tested with btnTestarEtiqueta: its lines are read, nothing is written
        Desfaz,   // the last readings undone with btnDesfazer, a supervisor's login answered
        Transferir, // every box of a chamber (or address) into another, on the transfer screen
        TransferirSelecionadas, // the boxes selected in the list into another chamber
        Contabilizacao, // the server's online accounting fails with that many inconsistencies
        Pausa,    // the operator waits so many milliseconds; the screen goes on working
        Repete,   // the lines up to Fim again and again until so many seconds have passed
        Fim,      // ends the lines Repete repeats
    };
    Kind kind = Kind::Etiqueta;
    QString argument;
    int line = 0; // in the script, from 1

    QString word() const;
    // Labels are what the session counts as accepted or refused.
    bool isLabel() const { return kind == Kind::Etiqueta || kind == Kind::Digita || kind == Kind::Escaneia; }
    // The labels of a burst, in order; the words after the command for the transfers.
    QStringList labels() const;
    bool isImport() const { return kind == Kind::Importa || kind == Kind::Experimenta || kind == Kind::ExperimentaImporta; }
    // Of an import or a trial: the layout's id and the file's path (the rest of the line).
    QString layout() const;
    QString file() const;
    // Of desfaz: how many of the newest readings, and the approving supervisor.
    int readings() const;
    QString approver() const;
};

struct ParsedScript
{
    QList<SessionCommand> commands;
    QString error; // names the line; empty when every line was understood
};

// One command a line; blank lines and lines starting with # are skipped. A label
// keeps any # it holds, so comments take whole lines only.
ParsedScript parseScript(const QString &text);
ParsedScript readScript(const QString &path);

} // namespace Host
