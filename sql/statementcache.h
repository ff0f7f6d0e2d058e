#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>

namespace Platform {

class PreparedStatement;

// The statements prepared on one connection and let go, kept for the next use of the
// same engine text by a query, a block's runner or the dialect's own statements. One
// rule for all: a bounded number, each reset when it comes back so that none holds a
// read or a lock between uses, and one carrying a role's password never kept. A
// statement in use is its user's alone: wanted again while it runs (a routine's
// statement inside its own run), the same text is prepared anew.
class StatementCache
{
public:
    // A few dozen texts cover what runs again; past that, any one makes room.
    static constexpr std::size_t kKept = 64;

    StatementCache();
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The kept statement of that text, taken out; null when none. The statements kept
    // from another generation of the dialect's translations are let go first.
    std::unique_ptr<PreparedStatement> take(const QString &text, quint64 generation);
    // Resets it and keeps it, unless it carries a password or one of its text is kept.
    void keep(std::unique_ptr<PreparedStatement> statement, bool carriesPassword = false);
    void clear();
    QStringList texts() const;

private:
    std::unordered_map<QString, std::unique_ptr<PreparedStatement>> m_kept; // by the engine's text
    quint64 m_generation = 0;
};

} // namespace Platform
