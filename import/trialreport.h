#pragma once

#include <QList>
#include <QString>

namespace Platform {
class Connection;
}

namespace Import {

// What a trial of a collector file found for one record of one record layout.
struct RecordVerdict
{
    enum class Kind {
        WouldImport,      // staged and applied without an error
        OutsideCriterion, // staged, but CRITERIO_ATUALIZACAO lets it through to no update
        Error,            // the staging or the update statement failed: message
    };
    QString registro;  // the record layout's NOME
    qint64 record = 0; // text route: XLINHA; binary route: the converted table's row, from 1
    Kind kind = Kind::WouldImport;
    QString message;   // the database's own message of the failure

    static QString kindText(Kind kind);
};

// Every record's verdict of a trial, record layout after record layout, each in
// record order.
struct TrialReport
{
    QList<RecordVerdict> verdicts;

    int count(RecordVerdict::Kind kind) const;
    // "3 registros seriam importados, 1 fora do critério, 1 com erro."
    QString summary() const;
};

// The transaction of a trial: opened at once, always rolled back, and nothing in it
// may commit (a block's COMMIT fails its record instead).
class TrialTransaction
{
public:
    explicit TrialTransaction(Platform::Connection &connection);
    ~TrialTransaction();
    TrialTransaction(const TrialTransaction &) = delete;
    TrialTransaction &operator=(const TrialTransaction &) = delete;

    // One record's work under a savepoint: undone to it when it fails. Gives the
    // failure's message, empty when it went through.
    template<typename Work>
    QString attempt(Work &&work)
    {
        begin();
        try {
            work();
        } catch (const std::exception &e) {
            return fail(e);
        }
        end();
        return {};
    }

private:
    void begin();
    void end();
    QString fail(const std::exception &failure);

    Platform::Connection &m_connection;
};

} // namespace Import
