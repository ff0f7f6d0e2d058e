/*
 * Prints the list of accounting inconsistencies on A4 pages and returns how many pages it took.
 * setUpPage comes first, because print takes the printable area from the printer's page layout.
 * Positions are in millimetres from the top left corner of that area, and PageCanvas turns them
 * into printer dots. For each row, WrappedText breaks the description into lines, their number
 * gives the height of the row's band, and a new page with header and footer is started when the
 * band does not fit.
 */
#include "inconsistencyreport.h"

#include "sql/errors.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>

namespace {

// The report's design, in millimetres and points.
constexpr double kTopMargin = 6.35;
// The side margins leave 210 - 2 × 6.35 = 197.3 mm of an A4 page's width, and the columns below
// end at 193.5.
constexpr double kLeftMargin = 6.35;
constexpr double kRightMargin = 6.35;
// With the top margin this leaves 297 - 6.35 - 19.05 = 271.6 mm of height. Less the footer and
// header, 228.5 mm remain for rows.
constexpr double kBottomMargin = 19.05;
constexpr double kHeaderHeight = 38.1;
// The least height of a row's band; 61 such bands fit on a page.
constexpr double kDetailHeight = 3.7;
constexpr double kFooterHeight = 5.0;
constexpr double kLinePoints = 0.75;
// Wider than the 197.3 mm between the margins, so with setUpPage's layout PageCanvas::line cuts a
// rule to that width.
constexpr double kLineWidth = 202.1;

const QString kFontFamily = QStringLiteral("Arial");

// A place for one line of text, in millimetres. It has no height, as the font's line spacing
// supplies it.
struct Box
{
    double left;
    double top;
    double width;
};

struct Column
{
    // Stored untranslated, since the table is built before main can install a translator; print
    // translates it on drawing.
    const char *heading;
    // Apart from the field's left edge, because headings are drawn left-aligned even over
    // right-aligned values.
    double headingLeft;
    Box field;
    Qt::Alignment alignment;
};

// Heading and field of each column, left to right; the description is drawn apart.
const Column kColumns[] = {
    {QT_TRANSLATE_NOOP("InconsistencyReport", "Empresa"), 0.8, {0.5, 0, 11.1}, Qt::AlignRight},
    {QT_TRANSLATE_NOOP("InconsistencyReport", "Data"), 13.2, {13.2, 0, 16.9}, Qt::AlignLeft},
    {QT_TRANSLATE_NOOP("InconsistencyReport", "Chave"), 40.2, {31.0, 0, 17.5}, Qt::AlignRight},
    {QT_TRANSLATE_NOOP("InconsistencyReport", "Espécie"), 49.5, {49.2, 0, 36.0}, Qt::AlignLeft},
    {QT_TRANSLATE_NOOP("InconsistencyReport", "Documento"), 86.5, {86.5, 0, 20.6}, Qt::AlignLeft},
};
constexpr Box kDescricao{108.0, 0, 85.5};
constexpr double kHeadingsTop = 33.3;

QFont font(double points, bool bold = false, bool italic = false)
{
    QFont f(kFontFamily);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Draws on one page in millimetres, through the printer's own resolution (fonts
// keep their point sizes, so the painter itself is not scaled).
class PageCanvas
{
public:
    // Keeps a reference to the painter, which must outlive the canvas.
    PageCanvas(QPainter &painter, double dotsPerMm) : m_painter(painter), m_dots(dotsPerMm) {}

    double dots(double mm) const { return mm * m_dots; }

    void text(double bandTop, const Box &box, const QString &text, const QFont &f,
              Qt::Alignment alignment = Qt::AlignLeft, bool clipped = false)
    {
        m_painter.setFont(f);
        // Measured for the painter's device, so that the line height is in the same dots as the
        // rest of the rectangle.
        const QFontMetricsF metrics(f, m_painter.device());
        const QRectF rect(dots(box.left), dots(bandTop + box.top), dots(box.width), metrics.lineSpacing());
        // The clip set for one value must not stay on for the next text; restore takes it off.
        m_painter.save();
        // A value stays in its own column, as on the screen; a caption sized to its
        // text grows out of its box, to the left when right-aligned.
        int flags = int(alignment | Qt::AlignTop | Qt::TextSingleLine);
        if (clipped)
            m_painter.setClipRect(rect);
        else
            flags |= Qt::TextDontClip;
        m_painter.drawText(rect, flags, text);
        m_painter.restore();
    }

    // A line never leaves the space between the margins.
    void line(double bandTop, double left, double top, double printableWidth)
    {
        const double y = dots(bandTop + top);
        // A rule starting at 0 would end at 202.1 mm; on a printable width of 197.3 it ends there.
        m_painter.drawLine(QPointF(dots(left), y), QPointF(dots(std::min(left + kLineWidth, printableWidth)), y));
    }

    QPainter &painter() { return m_painter; }

private:
    QPainter &m_painter;
    double m_dots;
};

// The description of one row laid out in its column, whole, one line after another.
class WrappedText
{
public:
    // The width is in dots of the given device, not in millimetres. The whole text is laid out
    // here, so lineCount is final before anything is drawn.
    WrappedText(const QString &text, const QFont &f, QPaintDevice *device, double width)
        : m_layout(text, f, device)
    {
        const QFontMetricsF metrics(f, device);
        // One height serves all lines, so that the band height print works out from lineCount
        // agrees with where the lines are drawn.
        m_lineHeight = metrics.lineSpacing();
        QTextOption option;
        // Words stay whole; only a word wider than the column is broken, so that no text runs off the page.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            // The width decides where this line breaks, so it must be set before the next
            // createLine, which goes on from that point.
            line.setLineWidth(width);
            line.setPosition(QPointF(0, m_lineHeight * line.lineNumber()));
        }
        m_layout.endLayout();
    }

    int lineCount() const { return m_layout.lineCount(); }
    double lineHeight() const { return m_lineHeight; }

    // Lines [first, first + count) with the first one's top at topLeft.
    void draw(QPainter &painter, QPointF topLeft, int first, int count) const
    {
        const QPointF offset = topLeft - QPointF(0, m_lineHeight * first);
        for (int i = first; i < first + count && i < m_layout.lineCount(); ++i)
            m_layout.lineAt(i).draw(&painter, offset);
    }

private:
    QTextLayout m_layout;
    double m_lineHeight = 0;
};

} // namespace

void InconsistencyReport::setUpPage(QPrinter &printer)
{
    // The margins are part of the layout, so print's coordinates start at the margin and not at
    // the paper's edge.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(kLeftMargin, kTopMargin, kRightMargin, kBottomMargin),
                                      QPageLayout::Millimeter));
    printer.setDocName(QCoreApplication::translate("InconsistencyReport", "Relação Inconsistências Contabilização"));
}

int InconsistencyReport::print(QPrinter &printer, const QList<Row> &rows, const QDate &printedOn) const
{
    QPainter painter;
    // Fails when the printer cannot be opened or the output file cannot be written; the message
    // names the file if one is set, otherwise the printer.
    if (!painter.begin(&printer)) {
        const QString where =
            printer.outputFileName().isEmpty()
                ? QCoreApplication::translate("InconsistencyReport", "na impressora \"%1\"").arg(printer.printerName())
                : QCoreApplication::translate("InconsistencyReport", "no arquivo \"%1\"").arg(printer.outputFileName());
        throw Platform::Error(
            QCoreApplication::translate("InconsistencyReport",
                                        "Não foi possível imprimir o relatório %1. Verifique se a impressora "
                                        "está disponível ou se o arquivo pode ser gravado nessa pasta e tente "
                                        "novamente.")
                .arg(where));
    }
    // At 600 dots per inch this is about 23.6 dots per millimetre.
    const double dotsPerMm = printer.resolution() / 25.4;
    const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    const double printableWidth = paint.width();
    // Taken from the actual layout, so the footer stays at the bottom if the page size or margins
    // change.
    const double footerTop = paint.height() - kFooterHeight;
    PageCanvas canvas(painter, dotsPerMm);
    // A point is 1/72 inch: 0.75 points at 600 dots per inch make a pen of 6.25 dots.
    painter.setPen(QPen(Qt::black, kLinePoints * printer.resolution() / 72.0));

    const QFont title = font(14, true);
    const QFont caption = font(9, false, true);
    const QFont small = font(8);
    const QFont footer = font(9);
    const QString date = printedOn.toString(QStringLiteral("dd/MM/yyyy"));

    int page = 0;
    double y = 0; // top of the next detail band, in millimetres from the top margin
    // Opens a page, draws its header and footer, and puts y at the first band. The footer is drawn
    // at once, so it does not matter where the rows on the page end.
    auto startPage = [&] {
        // begin has already opened the first page; newPage here would leave a blank one in front.
        if (page > 0)
            printer.newPage();
        ++page;
        canvas.text(0, {99.7, 11.4, 97.1},
                    QCoreApplication::translate("InconsistencyReport", "Relação Inconsistências Contabilização"), title,
                    Qt::AlignRight);
        canvas.line(0, 0.3, 18.3, printableWidth);
        canvas.text(0, {0.8, 20.6, 14.0}, QStringLiteral("Empresa:"), caption);
        // The company and the period are data of unknown length, so they are clipped to their
        // boxes, unlike the captions.
        canvas.text(0, {15.6, 20.6, 113.2}, pplbEmpresa, caption, Qt::AlignLeft, true);
        canvas.text(0, {2.1, 25.4, 12.7}, QCoreApplication::translate("InconsistencyReport", "Período:"), caption);
        canvas.text(0, {15.6, 25.4, 67.7}, pplbPeriodo, caption, Qt::AlignLeft, true);
        canvas.line(0, 0, 32.8, printableWidth);
        for (const Column &c : kColumns)
            canvas.text(0, {c.headingLeft, kHeadingsTop, 20},
                        QCoreApplication::translate("InconsistencyReport", c.heading), small);
        canvas.text(0, {kDescricao.left, kHeadingsTop, kDescricao.width},
                    QCoreApplication::translate("InconsistencyReport", "Descrição"), small);
        canvas.line(0, 0, 37.3, printableWidth);

        canvas.line(footerTop, 0, 0, printableWidth);
        canvas.text(footerTop, {0, 0.5, 52.7}, QStringLiteral("Torvi - Sistemas Corporativos - RB"), footer);
        canvas.text(footerTop, {138.4, 0.5, 14.0}, QCoreApplication::translate("InconsistencyReport", "Emissão:"),
                    footer);
        canvas.text(footerTop, {153.7, 0.5, 16.4}, date, footer);
        canvas.text(footerTop, {178.9, 0.5, 7.4}, QStringLiteral("Pag.:"), footer);
        // The box is narrow; a number of several digits grows to the left, away from the margin.
        canvas.text(footerTop, {195.0, 0.5, 1.9}, QString::number(page), footer, Qt::AlignRight);
        y = kHeaderHeight;
    };

    // Called before the loop, so a report without rows still has one page with its header.
    startPage();
    for (const Row &row : rows) {
        // Laid out for the printer in dots; the line height is then turned back into millimetres,
        // the unit of y.
        const WrappedText description(row.descricaoErro, small, &printer, canvas.dots(kDescricao.width));
        const double lineMm = description.lineHeight() / dotsPerMm;
        const double bandMm = std::max(kDetailHeight, lineMm * description.lineCount());
        // A band starts on a new page when it does not fit; a band taller than a
        // whole page goes on over the next ones.
        if (y + bandMm > footerTop && y > kHeaderHeight)
            startPage();
        // Matched to kColumns by index, so both must keep the same order and length.
        const QString values[] = {row.codigoEmpresa, row.data, row.chave, row.especie, row.documento};
        // Drawn once, where the band begins; pages it continues on show only the description.
        for (std::size_t i = 0; i < std::size(kColumns); ++i)
            canvas.text(y, kColumns[i].field, values[i], small, kColumns[i].alignment, true);
        int drawn = 0;
        for (;;) {
            // At least one line is drawn per pass, so the loop ends even if a line is taller than
            // the space left. With lines of 3.3 mm, 69 fit in the 228.5 mm of a page: a
            // description of 100 lines puts 69 on the first and 31 on the next.
            const int fits = std::max(1, int((footerTop - y) / lineMm));
            const int count = std::min(fits, description.lineCount() - drawn);
            painter.setFont(small);
            description.draw(painter, QPointF(canvas.dots(kDescricao.left), canvas.dots(y)), drawn, count);
            drawn += count;
            if (drawn >= description.lineCount()) {
                // Counts only the lines on the current page, as startPage has reset y. The 31
                // lines above leave y at 38.1 + 102.3 = 140.4 mm. A short or empty description
                // still takes the minimum height.
                y += std::max(kDetailHeight, lineMm * count);
                break;
            }
            startPage();
        }
    }
    // Ends the print job before the page count is returned.
    painter.end();
    return page;
}
