#pragma once

#include <QObject>
#include <QString>

namespace Platform {
class Connection;
}

namespace Session {

// The shared data module: the connection every statement of the library goes
// through (alias Data_Base) and the active language (1 Portuguese, 2 Spanish,
// 3 English).
class DataModule : public QObject
{
    Q_OBJECT

public:
    explicit DataModule(QObject *parent = nullptr);
    ~DataModule() override;

    Platform::Connection &database1() const { return *m_database1; }

    // Adopts the host's connection registered with Qt SQL under that name, replaces
    // the parameter list with the host's hand-over and takes its LANGUAGE. A failure
    // leaves the steps already done in place.
    void synchronise(const QString &hostConnectionName);

    int language() const { return m_language; }
    QString languageName() const;

private:
    Platform::Connection *m_database1;
    int m_language = 1;
};

} // namespace Session
