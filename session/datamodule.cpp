/*
 * Keeps the library's connection and the number of its language. The constructor gives the
 * connection its neutral settings; synchronise then moves it to the host's connection, takes over
 * the host's parameters and derives the language from them.
 */
#include "datamodule.h"

#include "handover.h"

#include "platform/connection.h"

namespace Session {

namespace {

// Driver settings of the connection before any hand-over: no server, no credentials.
QStringList designTimeParams()
{
    // Holds only until synchronise, which replaces the whole list: a setting the host does not
    // send is not kept from here.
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

} // namespace

DataModule::DataModule(QObject *parent)
    : QObject(parent), m_database1(new Platform::Connection(QStringLiteral("Data_Base"), this))
{
    setObjectName(QStringLiteral("DataModule_Library"));
    m_database1->setParams(designTimeParams());
}

DataModule::~DataModule() = default;

void DataModule::synchronise(const QString &hostConnectionName)
{
    // The first adoption serves to read the hand-over, which needs a working connection; the
    // second puts the connection back in use with the new parameters.
    m_database1->close();
    m_database1->adopt(hostConnectionName);
    const QString handedOver = loadSessionParams(m_database1->alias());
    // The parameter list can only change while the connection is closed.
    m_database1->close();
    m_database1->setParams(linesOf(handedOver));
    m_database1->adopt(hostConnectionName);
    // Read last, because LANGUAGE comes from the list just set. If an earlier step throws, the
    // previous language stays.
    m_language = languageOf(*m_database1);
}

QString DataModule::languageName() const
{
    // The number is not limited when it is stored, so LANGUAGE=3 gives "English" and LANGUAGE=9 an
    // empty name.
    switch (m_language) {
    case 1:
        return QStringLiteral("Portuguese");
    case 2:
        return QStringLiteral("Spanish");
    case 3:
        return QStringLiteral("English");
    default:
        return QString();
    }
}

} // namespace Session
