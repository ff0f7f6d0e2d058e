#pragma once

#include <QByteArray>
#include <QString>

// Bytes 128 to 255 as a scanner sends them, and the same codes as text.
inline QByteArray latin1High()
{
    QByteArray bytes;
    for (int code = 128; code <= 255; ++code)
        bytes.append(static_cast<char>(code));
    return bytes;
}

inline QString latin1HighText()
{
    QString text;
    for (int code = 128; code <= 255; ++code)
        text.append(QChar(code));
    return text;
}
