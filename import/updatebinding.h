#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace Platform {
class Query;
}

namespace Import {

// A column's value for a parameter: nullopt when the row has no such column;
// an invalid QVariant inside leaves the parameter as it is (a column of a type
// that carries nothing to the statement).
using ColumnLookup = std::function<std::optional<QVariant>(const QString &name)>;

// The binding rule of a layout's update statement: ID_CAMARA (any letter case) gets
// the chamber the operator imports into; every other parameter the column of the
// same name. A parameter that names no column is an error.
void bindUpdateParameters(Platform::Query &update, double idCamara, const ColumnLookup &column);

} // namespace Import
