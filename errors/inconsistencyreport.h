#pragma once

#include <QDate>
#include <QList>
#include <QString>

class QPrinter;

// The printed list of accounting inconsistencies: a header band (title, company,
// period, column headings) and a footer band (firm, print date, page) on every
// page, one detail band per row growing with its wrapped description. Positions
// are millimetres from each band's top left corner inside the page's margins.
class InconsistencyReport
{
public:
    struct Row
    {
        QString codigoEmpresa;
        QString data;
        QString chave;
        QString especie;
        QString documento;
        QString descricaoErro; // the whole text
    };

    // The header's two values.
    QString pplbEmpresa;
    QString pplbPeriodo;

    // A4 portrait with the report's margins; the printer keeps any other choice.
    static void setUpPage(QPrinter &printer);

    // Draws every page on printer; the footer carries printedOn. Throws
    // Platform::Error when the printer cannot start (an output file that cannot
    // be written, say). Returns the number of pages.
    int print(QPrinter &printer, const QList<Row> &rows, const QDate &printedOn = QDate::currentDate()) const;
};
