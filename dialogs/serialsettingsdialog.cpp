/*
 * Builds a form of combo boxes from the given serial settings and turns their texts back into
 * settings on request. The constructor fills and selects each box, and settings() reads them over
 * a copy of the initial values, so a field left empty or unreadable keeps what it had. Nothing is
 * applied here: accepting the dialog only closes it, and the caller then asks for settings().
 */
#include "serialsettingsdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <limits>

using Platform::SerialSettings;

namespace {

// The parent owns the returned box. A current text that is not in the list gives indexOf -1, which
// qMax turns into 0, so the first entry is selected.
QComboBox *choices(const QStringList &texts, const QString &current, const char *name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(texts);
    box->setCurrentIndex(qMax(0, texts.indexOf(current)));
    return box;
}

} // namespace

SerialSettingsDialog::SerialSettingsDialog(const SerialSettings &settings, QWidget *parent)
    : QDialog(parent), m_initial(settings)
{
    setObjectName(QStringLiteral("SerialSettingsDialog"));
    setWindowTitle(QStringLiteral("Configurar Scanner"));

    // Editable: a site may name a device the system does not list (a virtual scanner).
    portBox = choices(portNames(settings.portName), settings.portName, "portBox", this);
    portBox->setEditable(true);

    // "Custom" is not offered: any other whole number typed here is a custom rate.
    QStringList rates = SerialSettings::baudRateTexts();
    // Relies on the custom entry standing first in baudRateTexts(), and on the list not being
    // empty.
    rates.removeFirst();
    baudRateBox = choices(rates, QString::number(settings.baudRate), "baudRateBox", this);
    baudRateBox->setEditable(true);
    // With an unlisted rate such as 12345, choices() has selected the first entry; this puts 12345
    // in the edit field instead. It must follow setEditable(true), as a box that is not editable
    // can only select listed texts.
    baudRateBox->setCurrentText(QString::number(settings.baudRate));
    // The validator goes to the box's line edit, which exists only once the box is editable.
    baudRateBox->setValidator(new QIntValidator(1, std::numeric_limits<qint32>::max(), baudRateBox));

    dataBitsBox = choices(SerialSettings::dataBitsTexts(), SerialSettings::textOf(settings.dataBits), "dataBitsBox", this);
    parityBox = choices(SerialSettings::parityTexts(), SerialSettings::textOf(settings.parity), "parityBox", this);
    stopBitsBox = choices(SerialSettings::stopBitsTexts(), SerialSettings::textOf(settings.stopBits), "stopBitsBox", this);
    flowControlBox = choices(SerialSettings::flowControlTexts(), SerialSettings::textOf(settings.flowControl),
                             "flowControlBox", this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Porta"), portBox);
    form->addRow(QStringLiteral("Velocidade"), baudRateBox);
    form->addRow(QStringLiteral("Bits de dados"), dataBitsBox);
    form->addRow(QStringLiteral("Paridade"), parityBox);
    form->addRow(QStringLiteral("Bits de parada"), stopBitsBox);
    form->addRow(QStringLiteral("Controle de fluxo"), flowControlBox);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

SerialSettings SerialSettingsDialog::settings() const
{
    // Starting from the initial settings also keeps whatever they hold that has no field here.
    SerialSettings result = m_initial;
    const QString port = portBox->currentText().trimmed();
    if (!port.isEmpty())
        result.portName = port;
    bool ok = false;
    const int rate = baudRateBox->currentText().toInt(&ok);
    // The validator lets the field be empty while typing, so a cleared rate fails toInt() and the
    // initial rate stays.
    if (ok && rate > 0)
        result.baudRate = rate;
    result.dataBits = SerialSettings::dataBitsFrom(dataBitsBox->currentText(), result.dataBits);
    result.parity = SerialSettings::parityFrom(parityBox->currentText(), result.parity);
    result.stopBits = SerialSettings::stopBitsFrom(stopBitsBox->currentText(), result.stopBits);
    result.flowControl = SerialSettings::flowControlFrom(flowControlBox->currentText(), result.flowControl);
    return result;
}

QStringList SerialSettingsDialog::portNames(const QString &current)
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names.append(info.portName());
    // Sorting comes before the current name is added, so an absent device stands last: COM3 and
    // COM1 with current COM9 give COM1, COM3, COM9. The order is by text, which puts COM10 before
    // COM2.
    names.sort();
    if (!current.isEmpty() && !names.contains(current))
        names.append(current);
    return names;
}
