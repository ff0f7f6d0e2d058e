/*
 * Counts and words the verdicts of a trial import, and runs the trial's database work in a
 * transaction that ends in a rollback. The constructor opens the transaction, has commits refused
 * and takes the lock for the boxes; attempt() then brackets each record's work with begin() and
 * end(), or with fail() when the work throws. All records share one savepoint name, so each
 * savepoint is released before the next record sets its own.
 */
#include "trialreport.h"

#include "platform/eventguard.h"
#include "services/checklocks.h"
#include "sql/connection.h"
#include "sql/errors.h"

#include <QCoreApplication>

namespace Import {

namespace {

const QString kSavepoint = QStringLiteral("EXPERIMENTO_REGISTRO");

} // namespace

QString RecordVerdict::kindText(Kind kind)
{
    switch (kind) {
    case Kind::WouldImport:
        return QCoreApplication::translate("Import", "Seria importado");
    case Kind::OutsideCriterion:
        return QCoreApplication::translate("Import", "Fora do critério");
    case Kind::Error:
        return QCoreApplication::translate("Import", "Erro");
    }
    return {};
}

int TrialReport::count(RecordVerdict::Kind kind) const
{
    return int(std::count_if(verdicts.begin(), verdicts.end(), [kind](const RecordVerdict &v) { return v.kind == kind; }));
}

QString TrialReport::summary() const
{
    using Kind = RecordVerdict::Kind;
    const int would = count(Kind::WouldImport);
    // Exactly 1 takes the singular; none reads "0 registros seriam importados".
    QString text = would == 1 ? QCoreApplication::translate("Import", "1 registro seria importado")
                              : QCoreApplication::translate("Import", "%1 registros seriam importados").arg(would);
    text += QCoreApplication::translate("Import", ", %1 fora do critério, %2 com erro.")
                .arg(count(Kind::OutsideCriterion))
                .arg(count(Kind::Error));
    return text;
}

TrialTransaction::TrialTransaction(Platform::Connection &connection) : m_connection(connection)
{
    m_connection.startTransaction();
    m_connection.refuseCommits(
        QCoreApplication::translate("Import", "O comando de atualização do layout grava (COMMIT) por conta própria, "
                                              "o que um experimento não pode desfazer; este registro não foi "
                                              "experimentado."));
    // Its update statements write as the import's would, until the rollback.
    try {
        CheckLocks::lockManyBoxes(m_connection);
    } catch (...) {
        // A constructor that throws gets no destructor call, so a failed lock is cleaned up here;
        // otherwise the connection would keep the open transaction.
        m_connection.refuseCommits(QString());
        m_connection.rollback();
        throw;
    }
}

TrialTransaction::~TrialTransaction()
{
    m_connection.refuseCommits(QString());
    try {
        m_connection.rollback();
    } catch (const std::exception &e) {
        // The session's end undoes it all the same; nothing of the trial was committed.
        qWarning("trial not rolled back: %s", e.what());
    }
}

void TrialTransaction::begin()
{
    m_connection.savepoint(kSavepoint);
}

void TrialTransaction::end()
{
    m_connection.releaseSavepoint(kSavepoint);
}

QString TrialTransaction::fail(const std::exception &failure)
{
    // Rolling back to a savepoint undoes the record's work but leaves the savepoint standing,
    // hence the release after it. An exception from either call leaves attempt() and ends the
    // trial.
    m_connection.rollbackToSavepoint(kSavepoint);
    m_connection.releaseSavepoint(kSavepoint);
    return Platform::EventGuard::messageOf(failure);
}

} // namespace Import
