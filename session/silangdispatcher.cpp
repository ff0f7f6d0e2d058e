/*
 * Holds the active language number and announces changes to it. Setting the same number again
 * emits nothing.
 */
#include "silangdispatcher.h"

TsiLangDispatcher::TsiLangDispatcher(QObject *parent)
    : QObject(parent),
      m_langs{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}
{
}

void TsiLangDispatcher::setActiveLanguage(int language)
{
    if (language == m_activeLanguage)
        return;
    // Stored before the signal, so receivers already read the new language.
    m_activeLanguage = language;
    emit languageChanged(language);
}

QString TsiLangDispatcher::LangName() const
{
    // Language 1 is at index 0; number 4 asks for index 3 and gets an empty name.
    return m_langs.value(m_activeLanguage - 1);
}
