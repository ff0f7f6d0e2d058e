/*
 * Picks a fixed resource path by language number; unlisted numbers yield a null QString, testable
 * with isEmpty().
 */
#include "catalogues.h"

namespace Translations {

QString catalogue(int language)
{
    switch (language) {
    case 2: return QStringLiteral(":/translations/enderecamentocaixa_es.qm");
    case 3: return QStringLiteral(":/translations/enderecamentocaixa_en.qm");
    default: return QString();
    }
}

} // namespace Translations
