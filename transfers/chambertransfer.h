#pragma once

#include "sql/query.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace Addressing {
class AddressingSession;
}

namespace Platform {
class OperatorMessages;
class QueryModel;
}

// What the chamber transfer screen does, without its widgets: the origin and the
// destination (chamber and address, as typed and as found), the list of the boxes
// at the origin, and the transfer of every listed box. The address rules are the
// live addressing screen's, so a moved box is checked as a read one is. Its own
// messages go to the transfer screen's operator messages, the rules' to the
// addressing screen's.
namespace Transfers {

enum class Side { Origem, Destino };

// One side of the screen: what its fields and labels show and the ids behind them.
struct Place
{
    qint64 codigoCamara = 0;           // EditOrigem / EditDestino
    QString descricaoCamara = QStringLiteral("-"); // Label3 / Label4
    double idCamara = 0;               // v_IdCamaraOrigem / v_IdCamaraDestino
    qint64 codigoEndereco = 0;         // edtEnderecoOrigem / edtEnderecoDestino (the address's BUSCA)
    QString descricaoEndereco = QStringLiteral("-"); // lblEnderecoOrigem / lblEnderecoDestino
    double idEndereco = 0;             // v_IdEnderecoOrigem / v_IdEnderecoDestino
};

class ChamberTransfer : public QObject
{
    Q_OBJECT

public:
    ChamberTransfer(Addressing::AddressingSession &rules, Platform::OperatorMessages &messages,
                    QObject *parent = nullptr);
    ~ChamberTransfer() override;

    const Place &place(Side side) const { return side == Side::Origem ? m_origem : m_destino; }

    // The addressing screen's chamber, taken over as the origin without looking it up.
    void handOverOrigin(qint64 codigoCamara, const QString &descricao, double idCamara);

    // What the operator typed; the exit handlers below take it up.
    void setChamberCode(Side side, qint64 codigo);
    void setAddressCode(Side side, qint64 codigo);

    // EditOrigemExit / EditDestinoExit. False after the message when the chamber is
    // not found (the destination must be active): the field is 0 and the label empty,
    // the id keeps its earlier value.
    bool leaveChamber(Side side);
    // edtEnderecoOrigemExit / edtEnderecoDestinoExit. An address that is not found,
    // or a blocked destination, clears the field, the label and the id and ends the
    // caller's handling (silent abort).
    void leaveAddress(Side side);

    // The lookups' statements. The address lookup needs the side's chamber: without
    // one it warns and ends the caller's handling.
    QString chamberLookupSql(Side side) const;
    QString addressLookupSql(Side side) const;

    // btnLocalizarClick: the origin's fields taken up again, then the list.
    void localizar();
    Platform::QueryModel *model() const { return m_model; }
    int rowCount() const;

    // Called before each box with its position (from 1) and the number of boxes.
    using Progress = std::function<void(int position, int total)>;
    // SpeedButton1Click: after the checks and the operator's confirmation, every
    // listed box into the destination, in one transaction, each checked by the mixing
    // rule first; a refused box ends the loop and what moved before it is committed.
    // The list is read again at the end. Gives the number of boxes moved; nullopt
    // when the transfer did not start.
    std::optional<int> transferir(const Progress &progress);
    // What the last transfer did, for the operator until the next search: how many
    // boxes moved (of how many, when a box was refused) and where to. Empty before
    // any transfer and after localizar().
    QString resultado() const { return m_resultado; }

    Platform::Query Q_Caixas;

signals:
    void placeChanged(Side side);

private:
    Place &placeOf(Side side) { return side == Side::Origem ? m_origem : m_destino; }
    void warn(const QString &text) const;
    void clearAddress(Side side);

    Addressing::AddressingSession &m_rules;
    Platform::OperatorMessages &m_messages;
    Place m_origem;
    Place m_destino;
    Platform::QueryModel *m_model;
    Platform::Query m_transfer;
    QString m_resultado;
};

} // namespace Transfers
