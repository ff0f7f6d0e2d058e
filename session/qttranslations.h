#pragma once

#include <QObject>
#include <QString>

class QTranslator;

namespace Session {

// Qt's own texts (standard buttons, the print, file, input and colour dialogs) in
// the session's language, from the catalogues Qt ships (Debian's
// qt6-translations-l10n). Installed in the process's application while this object
// lives, so the host's Qt texts follow too.
class QtTranslations : public QObject
{
    Q_OBJECT

public:
    // Starts in language 1, Portuguese, as the dispatcher does.
    explicit QtTranslations(QObject *parent = nullptr);
    ~QtTranslations() override;

    // The dispatcher's numbers: 1 Portuguese (Brazil), 2 Spanish; any other leaves
    // Qt's own English. A catalogue that is missing is logged and changes nothing.
    void setLanguage(int language);
    // The catalogue in use; empty while Qt speaks its own English.
    QString catalogue() const;

private:
    QTranslator *m_translator;
    bool m_installed = false;
};

} // namespace Session
