#pragma once

#include <QCache>
#include <QFont>
#include <QStaticText>

#include <optional>

class QPainter;

namespace Platform {

// A line of plain text laid out once for a font (shaped and measured), then drawn again
// from that: a grid's cells and a panel's values draw the same texts over and over.
class LaidOutLine
{
public:
    LaidOutLine() = default;
    LaidOutLine(const QString &line, const QFont &font);

    // Drawn as a label draws its one line from that top-left corner.
    void draw(QPainter &painter, const QPointF &topLeft) const;

    qreal width = 0; // its advance, as the font measures it

private:
    QStaticText m_text;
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
    QCache<QString, LaidOutLine> m_lines;
};

} // namespace Platform
