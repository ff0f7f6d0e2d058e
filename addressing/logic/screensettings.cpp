/*
 * Reads two settings queries, one keyed by company and workstation and one by company alone, and
 * answers from their open rows. The constructor only sets the SQL. load() has to run before the
 * getters say anything useful: with a query closed or without a row they give an empty string or
 * false.
 */
#include "screensettings.h"

namespace Addressing {

ScreenSettings::ScreenSettings()
{
    Q_Parametro_Balanca.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6886*/ P.TIPO_LEITOR"),
        QStringLiteral("  FROM TORVI_PCP.PARAMETRO_BALANCA P"),
        QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("   AND P.ESTACAO = :ESTACAO"),
    });
    Q_Parametros.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6886*/ informar_endereco"),
        QStringLiteral("  FROM torvi_pcp.parametros"),
        QStringLiteral(" WHERE codigo_empresa = :codigo_empresa"),
    });
}

void ScreenSettings::load(const QVariant &empresa, const QString &estacao)
{
    Q_Parametro_Balanca.close();
    Q_Parametro_Balanca.setInteger(QStringLiteral("CODIGO_EMPRESA"), empresa.toLongLong());
    // The station is compared in upper case, so a row whose ESTACAO holds lower-case letters is
    // not found.
    Q_Parametro_Balanca.setText(QStringLiteral("ESTACAO"), estacao.toUpper());
    Q_Parametro_Balanca.open();
    Q_Parametros.close();
    Q_Parametros.setParam(QStringLiteral("codigo_empresa"), empresa);
    Q_Parametros.open();
}

QString ScreenSettings::tipoLeitor() const
{
    if (!Q_Parametro_Balanca.isOpen() || Q_Parametro_Balanca.isEmpty())
        return QString();
    return Q_Parametro_Balanca.field(QStringLiteral("TIPO_LEITOR")).asString();
}

bool ScreenSettings::informarEndereco() const
{
    if (!Q_Parametros.isOpen() || Q_Parametros.isEmpty())
        return false;
    return Q_Parametros.field(QStringLiteral("informar_endereco")).asFloat() != 0;
}

} // namespace Addressing
