#include "laidoutline.h"

#include <QPainter>
#include <QTextLayout>

namespace Platform {

namespace {

constexpr QStringView kNumberCharacters = u"0123456789.,-/: ";

// The text's glyph runs as the font shapes it on one line.
QList<QGlyphRun> shaped(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return layout.glyphRuns();
}

} // namespace

LaidOutLine::LaidOutLine(const QString &line, const QFont &font, const NumberGlyphs *numbers) : m_text(line)
{
    m_text.setTextFormat(Qt::PlainText);
    m_text.setPerformanceHint(QStaticText::AggressiveCaching);
    if (numbers && numbers->build(line, &m_glyphs, &width))
        return; // shaped only if ever drawn scaled
    m_text.prepare(QTransform(), font);
    width = m_text.size().width();
}

void LaidOutLine::draw(QPainter &painter, const QPointF &topLeft) const
{
    // The glyphs stand where the font's own size puts them: a scaled painter (a
    // high-density screen) has the text shaped for its scale, as a label does.
    if (!m_glyphs.isEmpty() && painter.deviceTransform().type() <= QTransform::TxTranslate)
        painter.drawGlyphRun(topLeft, m_glyphs);
    else
        painter.drawStaticText(topLeft, m_text);
}

bool NumberGlyphs::isNumberCharacter(QChar c)
{
    return c.unicode() < 128 && kNumberCharacters.contains(c);
}

std::unique_ptr<const NumberGlyphs> NumberGlyphs::forFont(const QFont &font)
{
    auto numbers = std::make_unique<NumberGlyphs>();
    bool alike = true;
    for (const QChar c : kNumberCharacters) {
        const QList<QGlyphRun> runs = shaped(QString(c), font);
        if (runs.size() != 1 || runs.first().glyphIndexes().size() != 1 || runs.first().glyphIndexes().first() == 0) {
            alike = false;
            break;
        }
        const QGlyphRun &run = runs.first();
        if (numbers->m_font.isValid() && run.rawFont() != numbers->m_font) {
            alike = false; // a character from another font
            break;
        }
        numbers->m_font = run.rawFont();
        numbers->m_baseline = run.positions().first().y();
        numbers->m_glyph[c.unicode()] = run.glyphIndexes().first();
        numbers->m_advance[c.unicode()] =
            numbers->m_font.advancesForGlyphIndexes(run.glyphIndexes(), QRawFont::SeparateAdvances).first().x();
    }
    // Every pair shaped as its two glyphs put side by side, or the font is left to shaping:
    // all of them in one text, each after each.
    if (alike) {
        QString pairs;
        for (const QChar a : kNumberCharacters)
            for (const QChar b : kNumberCharacters)
                pairs.append(a).append(b);
        QGlyphRun built;
        qreal width = 0;
        numbers->build(pairs, &built, &width);
        const QList<QGlyphRun> runs = shaped(pairs, font);
        alike = runs.size() == 1 && runs.first().glyphIndexes() == built.glyphIndexes()
             && runs.first().positions() == built.positions();
    }
    if (!alike)
        numbers.reset();
    return numbers;
}

bool NumberGlyphs::build(const QString &text, QGlyphRun *run, qreal *width) const
{
    if (text.isEmpty())
        return false;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(text.size());
    positions.reserve(text.size());
    qreal x = 0;
    for (const QChar c : text) {
        if (!isNumberCharacter(c))
            return false;
        glyphs.append(m_glyph[c.unicode()]);
        positions.append(QPointF(x, m_baseline));
        x += m_advance[c.unicode()];
    }
    run->setRawFont(m_font);
    run->setGlyphIndexes(glyphs);
    run->setPositions(positions);
    *width = x;
    return true;
}

const LaidOutLine &LaidOutLines::line(const QString &text, const QFont &font)
{
    if (!m_font || *m_font != font) {
        m_lines.clear();
        m_font = font;
        m_numbers = NumberGlyphs::forFont(font);
    }
    if (const LaidOutLine *kept = m_lines.object(text))
        return *kept;
    auto *line = new LaidOutLine(text, font, m_numbers.get());
    m_lines.insert(text, line);
    return *line;
}

} // namespace Platform
