#include "qttranslations.h"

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
    default: return QLocale::c();
    }
}

} // namespace

QtTranslations::QtTranslations(QObject *parent) : QObject(parent), m_translator(new QTranslator(this))
{
    setLanguage(1);
}

// The translator leaves the application when it is destroyed, with this object.
QtTranslations::~QtTranslations() = default;

void QtTranslations::setLanguage(int language)
{
    if (m_installed) {
        QCoreApplication::removeTranslator(m_translator);
        m_installed = false;
    }
    const QLocale locale = localeOf(language);
    if (locale == QLocale::c())
        return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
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

} // namespace Session
