/*
 * Binds one row's values to a layout's update statement, walking the statement's own parameters
 * rather than the row's columns.
 */
#include "updatebinding.h"

#include "sql/errors.h"
#include "sql/query.h"

#include <QCoreApplication>

namespace Import {

void bindUpdateParameters(Platform::Query &update, double idCamara, const ColumnLookup &column)
{
    for (const QString &name : update.paramNames()) {
        // Tested before the lookup, so a staged column of this name can't replace the chamber
        // passed in.
        if (name.toUpper() == QLatin1StringView("ID_CAMARA")) {
            update.setFloat(name, idCamara);
            continue;
        }
        const std::optional<QVariant> value = column(name);
        if (!value)
            throw Platform::Error(QCoreApplication::translate(
                                      "Import", "O parâmetro :%1 do comando de atualização não é coluna do registro.")
                                      .arg(name));
        if (value->isValid())
            update.setParam(name, *value);
    }
}

} // namespace Import
