#pragma once

#include <QDateEdit>
#include <QLineEdit>

#include <optional>

// The edit fields of the addressing screens. Each reports leaving it (exited) as the
// screens' exit handlers expect: when the focus moves to another control of the
// window, not when another window (a message box, a lookup) takes it for a while.
namespace Platform {

// Leaving a field is the focus moving to another control of the same window: not
// another window becoming active, a popup, or a modal dialog opening over it.
bool leavesTheField(const QWidget *field, const QFocusEvent *event);

// The barcode field: a label typed, or typed by a scanner, is read on leaving it.
class BarcodeEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit BarcodeEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}

signals:
    void exited();

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

// A whole number: digits only, display format "0" (an empty field is 0), the text
// selected on entry so that typing replaces it.
class NumericEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumericEdit(QWidget *parent = nullptr);

    qint64 value() const;
    void setValue(const QVariant &value);

signals:
    void exited();
    void keyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// A date typed through its mask (dd/mm/yyyy), or blank.
class DateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget *parent = nullptr);

    std::optional<QDate> value() const;
    void setValue(const QDate &date);
    void clearValue();

signals:
    void exited();

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace Platform
