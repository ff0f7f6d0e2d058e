/*
 * Parses a text of language sections into an ordered list and answers text lookups from the
 * language currently selected. Loading replaces the list and selects its first entry but does not
 * switch lookups on: that flag is set separately, and while it is off a lookup returns the
 * caller's built-in text.
 */
#include "cxlocalizer.h"

#include "sql/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

TcxLocalizer::TcxLocalizer(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("cxLocalizer"));
}

void TcxLocalizer::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Platform::Error(
            QCoreApplication::translate("Session", "Não foi possível ler o arquivo de tradução \"%1\".").arg(path));
    // QSettings would lose the order of the sections, which numbers the languages.
    const QString content = QStringDecoder(QStringDecoder::Utf8)(file.readAll());
    QList<Language> languages;
    for (QString line : content.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            languages.append(Language{line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // A line without a name before "=", or ahead of the first section, is dropped. Only the
        // first "=" splits, so "a=b=c" gives a the text "b=c".
        if (eq <= 0 || languages.isEmpty())
            continue;
        languages.last().texts.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    m_languages = languages;
    m_languageIndex = m_languages.isEmpty() ? -1 : 0;
}

QStringList TcxLocalizer::Languages() const
{
    QStringList names;
    for (const Language &language : m_languages)
        names.append(language.name);
    return names;
}

void TcxLocalizer::setLanguageIndex(int index)
{
    // The empty list is tested first because std::clamp needs low <= high, and with no languages
    // the upper bound would be -1.
    m_languageIndex = m_languages.isEmpty() ? -1 : std::clamp(index, 0, int(m_languages.size()) - 1);
}

QString TcxLocalizer::text(const QString &id, const QString &builtIn) const
{
    if (!m_active || m_languageIndex < 0)
        return builtIn;
    return m_languages.at(m_languageIndex).texts.value(id, builtIn);
}
