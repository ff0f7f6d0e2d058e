#include "fieldedits.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <cmath>

namespace Platform {

namespace {
// Shown as blank: the date edit always holds some date.
const QDate kBlank(1899, 12, 30);
} // namespace

bool leavesTheField(const QWidget *field, const QFocusEvent *event)
{
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return false;
    // The new focus is set before the old field hears of it: a dialog taking the focus
    // with another reason is still not this window.
    const QWidget *next = QApplication::focusWidget();
    return next && next != field && next->window() == field->window();
}

void BarcodeEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (leavesTheField(this, event))
        emit exited();
}

NumericEdit::NumericEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,12}")), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

qint64 NumericEdit::value() const
{
    return text().trimmed().toLongLong();
}

void NumericEdit::setValue(const QVariant &value)
{
    setText(QString::number(std::llround(value.toDouble())));
}

void NumericEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // After the mouse press has placed the cursor, or the selection would be lost again.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void NumericEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (leavesTheField(this, event))
        emit exited();
}

void NumericEdit::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event->key(), event->modifiers());
    QLineEdit::keyPressEvent(event);
}

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setMinimumDate(kBlank);
    setSpecialValueText(QStringLiteral(" "));
    setCalendarPopup(true);
}

std::optional<QDate> DateEdit::value() const
{
    if (date() == kBlank)
        return std::nullopt;
    return date();
}

void DateEdit::setValue(const QDate &date)
{
    setDate(date);
}

void DateEdit::clearValue()
{
    setDate(kBlank);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    QDateEdit::focusOutEvent(event);
    if (leavesTheField(this, event))
        emit exited();
}

} // namespace Platform
