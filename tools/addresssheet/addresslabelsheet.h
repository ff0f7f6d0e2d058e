#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

class QPainter;
class QRectF;

// The printable sheet of the plant's address labels: each address's label text as its
// address layout composes it, in Code 39 and in writing, with the chamber and address.
namespace AddressLabelSheet {

struct Label
{
    QString code;    // what the scanner reads
    QString caption; // address · chamber
};

// Every active address of an active chamber, by the first address layout of the
// company (or of every company); none without a layout.
QList<Label> labels(const QSqlDatabase &db, int company);

// One label in its rectangle.
void paint(QPainter &painter, const QRectF &box, const Label &label);

// A4, 3 × 8 labels a page; false with the reason when the file cannot be written.
bool write(const QList<Label> &labels, const QString &pdfPath, QString *error);

} // namespace AddressLabelSheet
