#pragma once

#include <QCache>
#include <QFont>
#include <QGlyphRun>
#include <QStaticText>

#include <array>
#include <memory>
#include <optional>

class QPainter;

namespace Platform {

class NumberGlyphs;

// A line of plain text laid out once for a font (shaped and measured), then drawn again
// from that: a grid's cells and a panel's values draw the same texts over and over.
class LaidOutLine
{
public:
    LaidOutLine() = default;
    LaidOutLine(const QString &line, const QFont &font, const NumberGlyphs *numbers = nullptr);

    // Drawn as a label draws its one line from that top-left corner.
    void draw(QPainter &painter, const QPointF &topLeft) const;

    qreal width = 0; // its advance, as the font measures it

private:
    QStaticText m_text;
    QGlyphRun m_glyphs; // instead, when the font's number glyphs put it together
};

// The glyphs of the characters numbers, dates and box numbers are written with, for
// fonts that draw them side by side, each as it is alone: no kerning, no ligature, no
// other font. A new weight or box number is then put together from them instead of
// shaped, the greater part of drawing a value that was never shown before.
class NumberGlyphs
{
public:
    // Null when the font shapes any two of them otherwise.
    static std::unique_ptr<const NumberGlyphs> forFont(const QFont &font);

    // False when the text has a character of another kind.
    bool build(const QString &text, QGlyphRun *run, qreal *width) const;

private:
    static bool isNumberCharacter(QChar c);

    QRawFont m_font;
    qreal m_baseline = 0;
    std::array<quint32, 128> m_glyph{};  // by character; 0 for none
    std::array<qreal, 128> m_advance{};
};

// Lines laid out for one font, kept by their text, the least used let go: the same texts
// come back (a grid's rows moved down one, a panel's product, lot and date from box to
// box). Another font lets them all go.
class LaidOutLines
{
public:
    explicit LaidOutLines(qsizetype capacity) : m_lines(capacity) {}

    // Valid until the next call.
    const LaidOutLine &line(const QString &text, const QFont &font);

private:
    std::optional<QFont> m_font; // none before the first line
    std::unique_ptr<const NumberGlyphs> m_numbers; // for m_font
    QCache<QString, LaidOutLine> m_lines;
};

} // namespace Platform
