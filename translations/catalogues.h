#pragma once

#include <QString>

namespace Translations {

// The library's own catalogue for a language of the session (2 Spanish, 3 English),
// embedded in the library; empty for 1, Portuguese, the source text, and for any
// other number.
QString catalogue(int language);

} // namespace Translations
