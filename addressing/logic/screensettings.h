#pragma once

#include "sql/query.h"

#include <QString>
#include <QVariant>

// The company's and the workstation's settings the addressing screen reads when shown.
namespace Addressing {

class ScreenSettings
{
public:
    ScreenSettings();

    void load(const QVariant &empresa, const QString &estacao);

    // 'L': a scanner that types; anything else, or no row: the serial scanner.
    QString tipoLeitor() const;
    bool tecladoLeitor() const { return tipoLeitor() == QLatin1String("L"); }
    // The company demands an address for every box.
    bool informarEndereco() const;

    Platform::Query Q_Parametro_Balanca;
    Platform::Query Q_Parametros;
};

} // namespace Addressing
