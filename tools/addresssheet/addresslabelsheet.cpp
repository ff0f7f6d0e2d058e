/*
 * Turns the active addresses of one company into label texts and draws them as Code 39 in a PDF.
 * labels() reads the address layout and the addresses from SQLite and composes a code and a
 * caption for each. write() cuts the A4 page into a grid and hands each cell to paint(), which
 * takes the bar patterns from code39(). The two halves meet only in the list of Label, so drawing
 * needs no open database.
 */
#include "addresslabelsheet.h"

#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QVariant>

#include "sql/sqlite/sqlitefunctions.h"

namespace AddressLabelSheet {

namespace {

// Code 39: nine elements a character, bar and space alternating from a bar; '1' wide.
const char *code39(QChar c)
{
    // Indexed by the character's distance from '0'. Each pattern here and below has exactly three
    // wide elements, which paint() counts on for its width: '0' is 000110100, wide at elements 3,
    // 4 and 6.
    static const char *const digits[] = {"000110100", "100100001", "001100001", "101100000", "000110001",
                                         "100110000", "001110000", "000100101", "100100100", "001100100"};
    static const char *const letters[] = {
        "100001001", "001001001", "101001000", "000011001", "100011000", "001011000", "000001101",
        "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
        "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001",
        "011000001", "111000000", "010010001", "110010000", "011010000"};
    // A small letter takes the bars of its capital, as the table has capitals only.
    const char16_t u = c.toUpper().unicode();
    if (u >= u'0' && u <= u'9')
        return digits[u - u'0'];
    if (u >= u'A' && u <= u'Z')
        return letters[u - u'A'];
    switch (u) {
    case u'-': return "010000101";
    case u'.': return "110000100";
    case u' ': return "011000100";
    case u'$': return "010101000";
    case u'/': return "010100010";
    case u'+': return "010001010";
    case u'%': return "000101010";
    default: return "010010100"; // '*', the start and stop
    }
}

constexpr int kColumns = 3;
constexpr int kRows = 8;

} // namespace

// The order of the second query, chamber and then address, is the order of the labels on the
// sheet.
QList<Label> labels(const QSqlDatabase &db, int company)
{
    // Straight on the plant's file, as the generator writes it.
    using Platform::Sqlite::Statement;
    // A layout without a company matches whichever company is asked. Among the matches the lowest
    // id wins, even when a later one names the company itself.
    Statement layout(Platform::Sqlite::handle(db), QStringLiteral(
        "SELECT PREFIXO, CAMPO_CHAVE, POSICAO_CAMARA, DIGITOS_CAMARA, POSICAO_ENDERECO, DIGITOS_ENDERECO "
        "FROM torvi_pcp__PARAMETRO_ETIQUETA_ENDERECO WHERE IFNULL(CODIGO_EMPRESA, ?1) = ?1 "
        "ORDER BY ID_PARAMETRO_ETIQUETA_ENDERECO LIMIT 1"));
    layout.bindAll({company});
    if (!layout.step())
        return {};
    const QString prefix = layout.column(0).toString();
    const int length = layout.column(1).toInt();
    // Positions count from 1, hence the "- 1" where they are used below.
    const int chamberAt = layout.column(2).toInt(), chamberDigits = layout.column(3).toInt();
    const int addressAt = layout.column(4).toInt(), addressDigits = layout.column(5).toInt();

    Statement q(Platform::Sqlite::handle(db), QStringLiteral(
        "SELECT DISTINCT c.CODIGO_CAMARA, a.BUSCA, c.DESCRICAO, a.DESCRICAO "
        "FROM torvi_mat__CAMARA c, torvi_mat__ENDERECO_ALMOXARIFADO a, torvi_mat__ALMOXARIFADO w "
        "WHERE a.ID_CAMARA = c.ID_CAMARA AND w.CODIGO_ALMOXARIFADO = a.CODIGO_ALMOXARIFADO "
        "AND w.CODIGO_EMPRESA = ?1 AND c.ATIVO = 1 AND a.ATIVO = 1 ORDER BY c.CODIGO_CAMARA, a.BUSCA"));
    q.bindAll({company});
    QList<Label> found;
    while (q.step()) {
        // Placed as the layout cuts them; what does not fit the layout gets no label.
        QString code = prefix.leftJustified(length, u'0');
        // rightJustified() pads but does not cut, so a number with too many digits comes out
        // longer than its field and the test below sees it.
        const QString chamber = QString::number(q.column(0).toLongLong()).rightJustified(chamberDigits, u'0');
        const QString address = QString::number(q.column(1).toLongLong()).rightJustified(addressDigits, u'0');
        // Zero address digits leave the address out of the code, but zero chamber digits give no
        // label, as a number has at least one digit.
        if (chamber.size() > chamberDigits || (addressDigits > 0 && address.size() > addressDigits)
            || chamberAt + chamberDigits - 1 > length || addressAt + addressDigits - 1 > length)
            continue;
        // Each number has exactly the width it replaces, so the code keeps its length and the
        // address position stays right. With prefix E, length 10, chamber 7 in 3 digits at 2 and
        // address 42 in 6 digits at 5: E000000000, E007000000, E007000042.
        code.replace(chamberAt - 1, chamberDigits, chamber);
        if (addressDigits > 0)
            code.replace(addressAt - 1, addressDigits, address);
        // The address first: a long chamber name is cut, never the address.
        found.append({code, q.column(3).toString() + QStringLiteral(" · ") + q.column(2).toString()});
    }
    return found;
}

// Stacks three bands in the box: caption 20% of the inner height, bars 55%, written code the rest.
// All sizes follow the box, so any resolution works. The painter keeps the font and black pen set
// here.
void paint(QPainter &painter, const QRectF &box, const Label &label)
{
    const QRectF inner = box.adjusted(box.width() * 0.06, box.height() * 0.08, -box.width() * 0.06,
                                      -box.height() * 0.08);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Qt wants a pixel size above zero, so a tiny box still gets 1.
    font.setPixelSize(qMax(1, int(inner.height() * 0.13)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF caption(inner.left(), inner.top(), inner.width(), inner.height() * 0.2);
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(label.caption, Qt::ElideRight, int(caption.width())));

    // Wide elements three times the narrow; one narrow gap between characters.
    const QString framed = u'*' + label.code + u'*';
    // A character is 6 narrow and 3 wide elements plus a gap, 16 modules, and the last has no gap.
    // Ten characters and two stars make 12 * 16 - 1 = 191. The bars thus fill the inner width
    // exactly, and a longer code gets thinner ones.
    const double modules = framed.size() * (6 + 3 * 3 + 1) - 1;
    const double narrow = inner.width() / modules;
    const QRectF bars(inner.left(), caption.bottom(), inner.width(), inner.height() * 0.55);
    double x = bars.left();
    for (const QChar c : framed) {
        const char *pattern = code39(c);
        for (int i = 0; i < 9; ++i) {
            const double width = pattern[i] == '1' ? 3 * narrow : narrow;
            // Even elements are bars; the odd ones are spaces and only move x on.
            if (i % 2 == 0)
                painter.fillRect(QRectF(x, bars.top(), width, bars.height()), Qt::black);
            x += width;
        }
        x += narrow;
    }

    // The painter holds its own copy of the font, so it has to be set again after the change.
    font.setPixelSize(qMax(1, int(inner.height() * 0.17)));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(inner.left(), bars.bottom(), inner.width(), inner.bottom() - bars.bottom()),
                     Qt::AlignCenter | Qt::TextSingleLine, label.code);
}

bool write(const QList<Label> &labels, const QString &pdfPath, QString *error)
{
    // Opening the file first gives a reason to report, which a failed begin() does not. It also
    // creates or empties the file, so an older sheet at that path is gone from here on.
    QFile probe(pdfPath);
    if (!probe.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Não foi possível gravar %1: %2").arg(pdfPath, probe.errorString());
        return false;
    }
    probe.close();
    QPdfWriter pdf(pdfPath);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(300);
    pdf.setPageMargins(QMarginsF(8, 10, 8, 10), QPageLayout::Millimeter);
    pdf.setTitle(QStringLiteral("Etiquetas de endereço"));
    QPainter painter;
    if (!painter.begin(&pdf)) {
        *error = QStringLiteral("Não foi possível gravar %1.").arg(pdfPath);
        return false;
    }
    // Width and height are those inside the margins: 194 × 277 mm, so a cell is about 64.7 × 34.6
    // mm.
    const QRectF page(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
    const QSizeF cell(page.width() / kColumns, page.height() / kRows);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const qsizetype onPage = i % (kColumns * kRows);
        // begin() already supplies the first page, and a new one starts only when a label needs
        // it, so no blank page ends the sheet.
        if (i > 0 && onPage == 0)
            pdf.newPage();
        // Fills row by row: label 25 is the second on page two, and place 7 falls in column 1, row
        // 2, both counted from 0.
        const QRectF box(QPointF((onPage % kColumns) * cell.width(), (onPage / kColumns) * cell.height()), cell);
        // Set for each label, because paint() leaves the pen black.
        painter.setPen(QPen(Qt::lightGray, 0));
        painter.drawRect(box); // where to cut
        paint(painter, box, labels.at(i));
    }
    painter.end();
    return true;
}

} // namespace AddressLabelSheet
