/*
 * Keeps two translators in step with a language number, one for the library's catalogue and one
 * for Qt's. A change first takes out whatever is installed, then loads and installs again; two
 * flags record what the application really holds, and the path getters answer from them. The
 * catalogues are independent, so a failed load of the library's does not stop Qt's.
 */
#include "qttranslations.h"

#include "translations/catalogues.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

namespace Session {

namespace {

Q_LOGGING_CATEGORY(lcTranslations, "enderecamentocaixa.translations", QtWarningMsg)

// The plants are Brazilian: Portuguese is Brazil's.
QLocale localeOf(int language)
{
    switch (language) {
    case 1: return QLocale(QLocale::Portuguese, QLocale::Brazil);
    case 2: return QLocale(QLocale::Spanish, QLocale::Spain);
    case 3:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    // The C locale marks "no Qt catalogue"; setLanguage compares against it and returns before
    // trying to load one.
    default: return QLocale::c();
    }
}

} // namespace

QtTranslations::QtTranslations(QObject *parent)
    : QObject(parent)
    , m_translator(new QTranslator(this))
    , m_library(new QTranslator(this))
{
    setLanguage(1);
}

// The translators leave the application when they are destroyed, with this object.
QtTranslations::~QtTranslations() = default;

void QtTranslations::setLanguage(int language)
{
    // Both translators leave before anything is loaded, so a failed load ends in the source texts
    // and not in the previous language.
    if (m_installed) {
        QCoreApplication::removeTranslator(m_translator);
        m_installed = false;
    }
    if (m_libraryInstalled) {
        QCoreApplication::removeTranslator(m_library);
        m_libraryInstalled = false;
    }
    const QString own = Translations::catalogue(language);
    if (!own.isEmpty()) {
        if (m_library->load(own))
            m_libraryInstalled = QCoreApplication::installTranslator(m_library);
        else
            qCWarning(lcTranslations).noquote()
                << "the library's catalogue" << own << "did not load: its texts stay in Portuguese";
    }
    const QLocale locale = localeOf(language);
    if (locale == QLocale::c())
        return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt builds the file name from the locale, trying names such as qtbase_pt_BR and then shorter
    // ones such as qtbase_pt.
    if (!m_translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qCWarning(lcTranslations).noquote() << "no catalogue qtbase for" << locale.name() << "in" << folder
                                            << "(Debian: qt6-translations-l10n): Qt's own texts stay in English";
        return;
    }
    m_installed = QCoreApplication::installTranslator(m_translator);
}

QString QtTranslations::catalogue() const
{
    return m_installed ? m_translator->filePath() : QString();
}

QString QtTranslations::libraryCatalogue() const
{
    return m_libraryInstalled ? m_library->filePath() : QString();
}

} // namespace Session
