#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The language dispatcher: numbered languages 1 "Portuguese", 2 "Spanish",
// 3 "English". Translation components follow it through languageChanged; the
// screens of this system register none, their texts are Portuguese.
class TsiLangDispatcher : public QObject
{
    Q_OBJECT

public:
    explicit TsiLangDispatcher(QObject *parent = nullptr);

    // The language names, the first being language 1.
    QStringList Langs() const { return m_langs; }

    int ActiveLanguage() const { return m_activeLanguage; }
    // A number outside the list is kept as given, with an empty name.
    void setActiveLanguage(int language);
    QString LangName() const;

signals:
    void languageChanged(int language);

private:
    QStringList m_langs;
    int m_activeLanguage = 1;
};
