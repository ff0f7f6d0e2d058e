#include "serialsettingsdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHash>
#include <QIntValidator>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <limits>

using Platform::SerialSettings;

namespace {

// Each item shows its label, or its text when it has none, and carries the text
// that "PORT.INI" stores.
QComboBox *choices(const QStringList &texts, const QString &current, const char *name, QWidget *parent,
                   const QHash<QString, QString> &labels = {})
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (const QString &text : texts)
        box->addItem(labels.value(text, text), text);
    box->setCurrentIndex(qMax(0, texts.indexOf(current)));
    return box;
}

QString storedText(const QComboBox *box)
{
    return box->currentData().toString();
}

} // namespace

SerialSettingsDialog::SerialSettingsDialog(const SerialSettings &settings, QWidget *parent)
    : QDialog(parent), m_initial(settings)
{
    setObjectName(QStringLiteral("SerialSettingsDialog"));
    setWindowTitle(tr("Configurar Scanner"));

    // Editable: a site may name a device the system does not list (a virtual scanner).
    portBox = choices(portNames(settings.portName), settings.portName, "portBox", this);
    portBox->setEditable(true);

    // "Custom" is not offered: any other whole number typed here is a custom rate.
    QStringList rates = SerialSettings::baudRateTexts();
    rates.removeFirst();
    baudRateBox = choices(rates, QString::number(settings.baudRate), "baudRateBox", this);
    baudRateBox->setEditable(true);
    baudRateBox->setCurrentText(QString::number(settings.baudRate));
    baudRateBox->setValidator(new QIntValidator(1, std::numeric_limits<qint32>::max(), baudRateBox));

    dataBitsBox = choices(SerialSettings::dataBitsTexts(), SerialSettings::textOf(settings.dataBits), "dataBitsBox", this);
    parityBox = choices(SerialSettings::parityTexts(), SerialSettings::textOf(settings.parity), "parityBox", this,
                        {{QStringLiteral("None"), tr("Nenhuma")},
                         {QStringLiteral("Odd"), tr("Ímpar")},
                         {QStringLiteral("Even"), tr("Par")},
                         {QStringLiteral("Mark"), tr("Marca")},
                         {QStringLiteral("Space"), tr("Espaço")}});
    stopBitsBox = choices(SerialSettings::stopBitsTexts(), SerialSettings::textOf(settings.stopBits), "stopBitsBox", this);
    flowControlBox = choices(SerialSettings::flowControlTexts(), SerialSettings::textOf(settings.flowControl),
                             "flowControlBox", this,
                             {{QStringLiteral("Hardware"), tr("Hardware (RTS/CTS)")},
                              {QStringLiteral("Software"), tr("Software (XON/XOFF)")},
                              {QStringLiteral("None"), tr("Nenhum")},
                              {QStringLiteral("Custom"), tr("Personalizado")}});

    auto *form = new QFormLayout;
    form->addRow(tr("Porta"), portBox);
    form->addRow(tr("Velocidade"), baudRateBox);
    form->addRow(tr("Bits de dados"), dataBitsBox);
    form->addRow(tr("Paridade"), parityBox);
    form->addRow(tr("Bits de parada"), stopBitsBox);
    form->addRow(tr("Controle de fluxo"), flowControlBox);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

SerialSettings SerialSettingsDialog::settings() const
{
    SerialSettings result = m_initial;
    const QString port = portBox->currentText().trimmed();
    if (!port.isEmpty())
        result.portName = port;
    bool ok = false;
    const int rate = baudRateBox->currentText().toInt(&ok);
    if (ok && rate > 0)
        result.baudRate = rate;
    result.dataBits = SerialSettings::dataBitsFrom(storedText(dataBitsBox), result.dataBits);
    result.parity = SerialSettings::parityFrom(storedText(parityBox), result.parity);
    result.stopBits = SerialSettings::stopBitsFrom(storedText(stopBitsBox), result.stopBits);
    result.flowControl = SerialSettings::flowControlFrom(storedText(flowControlBox), result.flowControl);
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
