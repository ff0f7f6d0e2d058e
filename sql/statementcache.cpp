/*
 * Holds idle prepared statements by their text. take moves one out to the caller, who owns it
 * until keep hands it back, and a new generation empties the store before the lookup.
 */
#include "statementcache.h"

#include "sql/preparedstatement.h"

namespace Platform {

StatementCache::StatementCache() = default;

// Defined here, where PreparedStatement is complete, because destroying the map deletes the
// statements.
StatementCache::~StatementCache() = default;

std::unique_ptr<PreparedStatement> StatementCache::take(const QString &text, quint64 generation)
{
    if (generation != m_generation) {
        // A text may translate to other result columns once a table is learned.
        m_kept.clear();
        m_generation = generation;
    }
    const auto it = m_kept.find(text);
    if (it == m_kept.end())
        return nullptr;
    std::unique_ptr<PreparedStatement> statement = std::move(it->second);
    m_kept.erase(it);
    return statement;
}

void StatementCache::keep(std::unique_ptr<PreparedStatement> statement, bool carriesPassword)
{
    // A statement turned away here is destroyed with the parameter that owns it.
    if (!statement || carriesPassword || m_kept.contains(statement->text()))
        return;
    statement->finish();
    if (m_kept.size() >= kKept)
        m_kept.erase(m_kept.begin());
    const QString text = statement->text();
    m_kept.emplace(text, std::move(statement));
}

void StatementCache::clear()
{
    m_kept.clear();
}

QStringList StatementCache::texts() const
{
    QStringList texts;
    for (const auto &[text, statement] : m_kept)
        texts.append(text);
    return texts;
}

} // namespace Platform
