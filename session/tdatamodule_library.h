#pragma once

#include <QObject>
#include <QString>

class TcxLocalizer;
class TsiLangDispatcher;

namespace Platform {
class Connection;
}

namespace Session {
class QtTranslations;
}

// The shared data module: Database1, the connection every statement of the
// library goes through (alias Data_Base), the language dispatcher, whose language
// Qt's own texts follow, and the localizer. One instance, DataModule_Library, from the library's first export
// to LibExit.
class TDataModule_Library : public QObject
{
    Q_OBJECT

public:
    // Runs DataModuleCreate. No statement reaches the database.
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override;

    // Makes the company current in the server session of Data_Base.
    void SetEmpresa(double codigo_empresa);

    // Where DataModuleCreate looks for the localizer's file: beside the host's executable.
    static QString localizerPath();

    Platform::Connection *Database1 = nullptr;
    TsiLangDispatcher *siLangDispatcher_Main = nullptr;
    TcxLocalizer *cxLocalizer = nullptr;
    Session::QtTranslations *qtTranslations = nullptr;

protected:
    void DataModuleCreate();
    // Prepares a connection Database1 opened by itself (never an adopted one).
    void Database1AfterConnect(Platform::Connection &Sender);
};

extern TDataModule_Library *DataModule_Library;
