/*
 * Turns an empty text into a null QVariant and passes other values unchanged.
 */
#include "oracleemulation.h"

namespace Platform {

QVariant OracleEmulation::toDatabase(const QVariant &value) const
{
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QVariant();
    return value;
}

} // namespace Platform
