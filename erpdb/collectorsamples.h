#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Collector files for the demo plant's collector layouts, with boxes the database
// holds in stock outside the chambers: what an operator brings back from the
// collector to import on the addressing screen.
namespace ErpDb {

struct CollectorSamples
{
    double textLayout = 0;   // the company's text layout by box (0: none)
    QString textFile;        // its file, one box a line
    double binaryLayout = 0; // the company's binary layout (0: none)
    QString binaryFile;      // its file, for the converter CONVXPF
    QStringList boxes;       // the box numbers in the files, text file first
};

// One record of a binary collector file as CONVXPF reads it with the descriptor
// C5,N5,N5,C14 (docs/import.md): the collector, the address code, the quantity,
// the label.
QByteArray binaryCollectorRecord(const QByteArray &collector, qint32 address, qint32 quantity,
                                 const QByteArray &label);

// Writes "CAIXAS.TXT" and "COLETA.BIN" into the folder (made when missing), each
// with up to boxesPerFile boxes of the company, different boxes in each; a file is
// left out when the company has no such layout or no box. Boxes of skip are not taken.
CollectorSamples writeCollectorSamples(QSqlDatabase db, const QString &folder, int company, int boxesPerFile = 3,
                                       const QStringList &skip = {});

} // namespace ErpDb
