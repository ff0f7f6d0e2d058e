#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The localizer of the grid and editor texts the library draws itself (not the
// screens' own texts). Inactive until a file is loaded; inactive, every text is
// the built-in one. docs/localizer.md describes the file.
class TcxLocalizer : public QObject
{
    Q_OBJECT

public:
    explicit TcxLocalizer(QObject *parent = nullptr);

    // Replaces the languages with the file's. Throws Platform::Error when the file
    // cannot be read; the localizer is then left as it was.
    void LoadFromFile(const QString &path);

    // The languages of the last file, in the file's order (positions from 0).
    QStringList Languages() const;
    // -1 when no language is chosen.
    int LanguageIndex() const { return m_languageIndex; }
    // A position past the end clamps to the last language.
    void setLanguageIndex(int index);

    bool Active() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // The active language's text for the identifier, else the built-in text.
    QString text(const QString &id, const QString &builtIn) const;

private:
    struct Language
    {
        QString name;
        QHash<QString, QString> texts;
    };

    QList<Language> m_languages;
    int m_languageIndex = -1;
    bool m_active = false;
};
