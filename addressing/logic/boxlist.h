#pragma once

#include "sql/query.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace Platform {
class QueryModel;
}

// The list of boxes with an open addressing in the chosen chamber (Q_Caixas) and
// the last-label panel (Q_Ultima) that follows its newest addressing. The list is
// read on demand through its model: opening it never reads every row.
namespace Addressing {

// What the panel shows of the last label, as the operator reads it.
struct LastLabel
{
    QString descricao;
    QString numeroLote;
    QString dataProducao;
    QString quantidade;
    QString numeroCaixa;
    QString pesoBruto;
    QString taraTotal;
    QString pesoLiquido;
    int idLoteEntrada = 0; // the box row shown; 0 with no row
};

class BoxList
{
public:
    // What the list is opened for.
    struct Filter
    {
        qint64 codigoCamara = 0;
        double idEndereco = 0;          // 0: every address of the chamber
        std::optional<QDate> data;      // only that day's addressings
    };

    // Rows read at a time until a grid fits them to what it shows (two screenfuls); a
    // reopening after a label reads no more than that unless the operator scrolled further.
    static constexpr int kBatchRows = 64;

    BoxList();
    ~BoxList();
    BoxList(const BoxList &) = delete;
    BoxList &operator=(const BoxList &) = delete;

    static const QString &filterMarker();
    static const QString &dateCondition();

    // The text as designed (v_sql_caixas), with the marker.
    const QStringList &designText() const { return m_designText; }
    // Replaces the marker by the date condition, or restores the designed text. Closes the list.
    void setDateFilter(bool on);

    // Opens the rows. The whole chamber's totals are read when first asked for, so that
    // a screen can show its first rows before it waits for them; any other list's come
    // with its rows.
    void open(const Filter &filter);
    void close();
    bool isOpen() const { return Q_Caixas.isOpen(); }
    // Every open addressing of the chamber is listed (neither a date nor an address):
    // the totals read them all.
    bool isWholeChamber() const { return m_wholeChamber; }
    // Open, and nothing written to the database since it was opened, by anyone: the
    // rows, the totals and the panel read then are still the database's.
    bool isCurrent() const;

    Platform::QueryModel *model() const { return m_model; }

    // Of the whole open list; 0 or null while closed.
    int qtdeImportado() const { return totals().qtdeImportado; }
    QVariant qtdeCaixas() const { return totals().qtdeCaixas; }
    QVariant idUltima() const { return totals().idUltima; }

    // Opens the panel on that addressing (null: no row).
    void openUltima(const QVariant &idEnderecamentoCaixa);
    LastLabel lastLabel() const;

    static QString formatWeight(double value);

    Platform::Query Q_Caixas;
    Platform::Query Q_Ultima;

private:
    struct Totals
    {
        int qtdeImportado = 0;
        QVariant qtdeCaixas;
        QVariant idUltima;
    };

    const Totals &totals() const;
    // The rows' and the totals' texts for what is listed, with the date condition
    // in the marker's place when the date filter is on.
    void chooseTexts(bool wholeChamber, bool atAddress);
    void bindFilter(Platform::Query &query) const;

    QStringList m_designText;
    Platform::QueryModel *m_model;
    bool m_dateFilter = false;
    bool m_wholeChamber = false;
    Filter m_filter;
    QDateTime m_dayStart; // m_filter's day's first moment
    QVariant m_openedAt; // the connection's change mark before the list was read
    mutable Platform::Query Q_Totais;
    mutable std::optional<Totals> m_totals;
};

} // namespace Addressing
