#pragma once

#include "sql/query.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

// The two rules that decide whether boxes may go into a storage address, and the
// capacity check, over the query layer. They say why an address is refused; the
// screen shows it in the form its caller asked for.
namespace Addressing {

class AddressRules
{
    Q_DECLARE_TR_FUNCTIONS(Addressing::AddressRules)

public:
    AddressRules();

    // The reason of the newest block record of an address blocked now; nullopt when it may be used.
    static std::optional<QString> blockReason(double idEndereco);
    // The refusal: "S" for the standard error box, anything else for the operator dialog.
    static QString blockMessage(const QString &reason, const QString &P_Msg);

    // The refusal when the address (0: any address of the chamber) holds another
    // product and forbids mixing; nullopt when the box may go there.
    std::optional<QString> mixingRefusal(double idCamara, double idEndereco, const QString &numeroCaixa);

    struct Capacity
    {
        enum class Outcome { Accepted, Refused, Blocked };
        Outcome outcome = Outcome::Accepted;
        QString message; // Refused: the refusal; Blocked: the operator-dialog form of the block
    };
    // informarEndereco: the company demands an address.
    Capacity capacity(double idCamara, double idEndereco, bool informarEndereco);

    Platform::Query Q_ValidaPermiteMisturarProdutos;
    Platform::Query Q_ValidaEndereco;
};

} // namespace Addressing
