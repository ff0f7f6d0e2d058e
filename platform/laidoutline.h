#pragma once

#include <QFont>
#include <QStaticText>

namespace Platform {

// A line of plain text laid out once for a font (shaped and measured), then drawn again
// from that: a grid's cells and a panel's values draw the same texts over and over.
struct LaidOutLine
{
    LaidOutLine() = default;
    LaidOutLine(const QString &line, const QFont &font);

    QStaticText text;
    qreal width = 0; // its advance, as the font measures it
};

} // namespace Platform
