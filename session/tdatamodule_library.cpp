/*
 * Builds the shared connection, the language dispatcher, the localizer and the Qt translations as
 * children of one object and wires them together. When the connection opens by itself, the opener
 * combines the user and password from its parameters with the workstation's alias; the
 * after-connect step then enables the role, sets the NLS parameters and selects the company, in
 * that order. The localizer's file is read during construction, and its lookups reach the grid
 * through a callback that the destructor takes back.
 */
#include "tdatamodule_library.h"

#include "cxlocalizer.h"
#include "rolepassword.h"
#include "qttranslations.h"
#include "silangdispatcher.h"

#include "sql/connection.h"
#include "sql/databasealiases.h"
#include "sql/errors.h"
#include "platform/gridview.h"
#include "sql/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include <cmath>

// Null until assigned; the constructor does not set it.
TDataModule_Library *DataModule_Library = nullptr;

namespace {

// Driver settings before any hand-over: no server, no credentials.
QStringList designTimeParams()
{
    return {
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

// Where the server is comes from the workstation's alias of the same name; who
// logs on comes from the host's hand-over. Before a hand-over there is nobody to
// log on as, and nothing may prompt for it.
QSqlDatabase openFromParams(Platform::Connection &connection)
{
    const QString user = connection.param(QStringLiteral("USER NAME"));
    if (user.isEmpty())
        throw Platform::DatabaseError(
            QCoreApplication::translate("Session", "A conexão \"%1\" não tem servidor nem usuário definidos.")
                .arg(connection.alias()));
    // The last argument is different at each call, the alias followed by a dash and a new UUID, so
    // two openings of the same alias do not share it.
    return Platform::DatabaseAliases::openAlias(connection.alias(), user, connection.param(QStringLiteral("PASSWORD")),
                                                connection.alias() + u'-'
                                                    + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

void setEmpresa(const QString &alias, double codigo_empresa)
{
    Platform::Query q(alias);
    q.setSql(QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(:empresa); END;"));
    q.setFloat(QStringLiteral("empresa"), codigo_empresa);
    q.exec();
}

// Numbers are read as the library formats them (Platform::Field); 1 for anything else.
double defaultCompany(const Platform::Connection &connection)
{
    const QString text = connection.param(QStringLiteral("DEFAULT COMPANY")).trimmed();
    if (text.isEmpty())
        return 1;
    try {
        const double company = Platform::Field(QString(), text).asFloat();
        // Infinity and NaN can come out of a conversion without an error, so they are turned into
        // 1 here as well.
        return std::isfinite(company) ? company : 1;
    } catch (const Platform::Error &) {
        return 1;
    }
}

} // namespace

// An unreadable localizer file makes DataModuleCreate throw out of this constructor. The parts are
// children of this object, so the QObject base still frees them.
TDataModule_Library::TDataModule_Library(QObject *parent)
    : QObject(parent),
      Database1(new Platform::Connection(QStringLiteral("Data_Base"), this)),
      siLangDispatcher_Main(new TsiLangDispatcher(this)),
      cxLocalizer(new TcxLocalizer(this)),
      qtTranslations(new Session::QtTranslations(this))
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1->setObjectName(QStringLiteral("Database1"));
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    // No first call is needed: the dispatcher and the translations both start in language 1.
    connect(siLangDispatcher_Main, &TsiLangDispatcher::languageChanged, qtTranslations,
            &Session::QtTranslations::setLanguage);
    Database1->setParams(designTimeParams());
    Database1->setOpener(openFromParams);
    Database1->setAfterConnect([this](Platform::Connection &sender) { Database1AfterConnect(sender); });
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // DataModuleCreate activates the localizer just before it installs the text source, so the
    // flag tells whether there is a source to clear. The localizer is still alive here, since
    // children are deleted later, by the QObject base.
    if (cxLocalizer->Active())
        Platform::GridView::setTextSource({});
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    setEmpresa(QStringLiteral("Data_Base"), codigo_empresa);
}

QString TDataModule_Library::localizerPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
}

void TDataModule_Library::DataModuleCreate()
{
    const QString path = localizerPath();
    // Having no file is a normal case: the localizer stays inactive and the grid keeps its
    // built-in texts.
    if (!QFileInfo(path).isFile())
        return;
    cxLocalizer->LoadFromFile(path);
    // Position 1 is the second section of the file; a file with a single section clamps to
    // position 0.
    cxLocalizer->setLanguageIndex(1);
    cxLocalizer->setActive(true);
    // The guarded pointer turns null when the localizer is destroyed, so a late call from the grid
    // gets the built-in text and not a dangling pointer.
    Platform::GridView::setTextSource([localizer = QPointer<TcxLocalizer>(cxLocalizer)](const QString &id,
                                                                                       const QString &builtIn) {
        return localizer ? localizer->text(id, builtIn) : builtIn;
    });
}

void TDataModule_Library::Database1AfterConnect(Platform::Connection &Sender)
{
    {
        Platform::Query q(Sender.alias());
        // SET ROLE takes no bind variable, so the password becomes part of the statement;
        // configured returns only a plain word, which keeps it a single token. If it throws, none
        // of the three steps has run.
        q.setSql(QStringLiteral("SET ROLE TORVI_USER IDENTIFIED BY ") + Session::RolePassword::configured());
        q.exec();
    }
    {
        Platform::Query q(Sender.alias());
        q.setSql(QStringLiteral("BEGIN TORVI.SET_NLS_PARAMETERS; END;"));
        q.exec();
    }
    // The company comes from DEFAULT COMPANY, which is 1 in the design-time parameters.
    setEmpresa(Sender.alias(), defaultCompany(Sender));
}
