#pragma once

#include <QObject>
#include <QString>

class QTranslator;

namespace Session {

// The library's texts (Spanish and English, from its own embedded catalogues;
// Portuguese is the source) and Qt's own texts (standard buttons, the print, file,
// input and colour dialogs, from the catalogues Qt ships: Debian's
// qt6-translations-l10n) in the session's language. Installed in the process's
// application while this object lives, so the host's Qt texts follow too.
class QtTranslations : public QObject
{
    Q_OBJECT

public:
    // Starts in language 1, Portuguese, as the dispatcher does.
    explicit QtTranslations(QObject *parent = nullptr);
    ~QtTranslations() override;

    // The dispatcher's numbers: 1 Portuguese (Brazil), 2 Spanish, 3 English; any other
    // leaves the library's Portuguese and Qt's own English. A catalogue that is
    // missing is logged and changes nothing.
    void setLanguage(int language);
    // Qt's catalogue in use; empty while Qt speaks its own English.
    QString catalogue() const;
    // The library's catalogue in use; empty while it speaks its Portuguese.
    QString libraryCatalogue() const;

private:
    QTranslator *m_translator;
    QTranslator *m_library;
    bool m_installed = false;
    bool m_libraryInstalled = false;
};

} // namespace Session
