#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVariant>

#include <optional>

// The statements that find a chamber and an address for the addressing screen,
// by the code the operator types or through the lookup dialog.
namespace Addressing {

struct Chamber
{
    double id = 0;      // ID_CAMARA
    QString descricao;
};

struct Address
{
    double id = 0;      // ID_ENDERECO_ALMOXARIFADO
    QString descricao;
};

class ChamberSelection
{
    Q_DECLARE_TR_FUNCTIONS(Addressing::ChamberSelection)

public:
    // An active chamber with at least one address in a warehouse of the company.
    static std::optional<Chamber> chamberByCode(qint64 codigoCamara, const QVariant &empresa);
    // The lookup over the same chambers: code, description, chamber number.
    static QString chamberLookupSql(const QVariant &empresa);

    // An active address of the chamber by its search code (BUSCA).
    static std::optional<Address> activeAddressByCode(double idCamara, qint64 busca);
    // The lookup over the chamber's active addresses: code, description.
    static QString addressLookupSql(double idCamara);
    // The address a lookup chose: its code within that chamber, never another chamber's.
    static std::optional<Address> addressInChamber(double idCamara, const QVariant &busca);

    // The refusals of a chamber's and an address's code, as the screen shows them.
    static QString chamberNotFoundMessage()
    {
        return tr("Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por favor, verifique!");
    }
    static QString addressNotFoundMessage() { return tr("Endereço inválido ou não cadastrado!"); }

    // A number written into a statement's text, as the lookups take it.
    static QString literal(double number);
};

} // namespace Addressing
