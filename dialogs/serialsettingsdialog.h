#pragma once

#include "platform/serialsettings.h"

#include <QDialog>

class QComboBox;

// The scanner port's settings dialog (the "S&canner" button of the addressing
// screen). Takes the current settings and gives back the edited ones; the caller
// stores and applies them.
class SerialSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SerialSettingsDialog(const Platform::SerialSettings &settings, QWidget *parent = nullptr);

    Platform::SerialSettings settings() const;

    // The serial ports the system lists, with current among them even when absent.
    static QStringList portNames(const QString &current);

    QComboBox *portBox = nullptr;
    QComboBox *baudRateBox = nullptr;
    QComboBox *dataBitsBox = nullptr;
    QComboBox *parityBox = nullptr;
    QComboBox *stopBitsBox = nullptr;
    QComboBox *flowControlBox = nullptr;

private:
    Platform::SerialSettings m_initial;
};
