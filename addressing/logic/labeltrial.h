#pragma once

#include "addressing/logic/labelreading.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A label tested as the screen would read it, writing nothing: the layout its
// length chooses, the cuts, the box, each check with its verdict, and what a
// reading would do. The reading's own checks run; only its writes are left out.
namespace Addressing {

struct ReadingCheck
{
    QString name;
    bool passed = true;
    QString message; // the refusal the operator would meet
};

// An address label tested: the selection a reading would leave, chosen or after a refusal.
struct AddressTrial
{
    AddressLabel codes;
    bool kept = false; // the selection stays as it was
    double idCamara = 0; // 0: no chamber chosen
    QString camara;
    double idEndereco = 0; // 0: the chamber alone
    QString endereco;
};

struct LabelTrial
{
    Q_DECLARE_TR_FUNCTIONS(Addressing::LabelTrial)

public:
    QString label;          // as the reading takes it, ends trimmed
    QString layout;         // the description of the layout of its length; empty: none
    int layouts = 0;        // how many layouts have that length
    qint64 numeroPosicao = 0;
    qint64 numeroDigitos = 0;
    qint64 fabricaDigitos = 0;
    bool imprimeEmpresa = false;
    QString cut;            // the box number cut from the label
    QString numeroCaixa;    // the box row found; empty: none
    int idLoteEntrada = 0;
    std::optional<Place> now; // where the box's open addressing is
    // An address label: its layout, cuts and rules instead of a box's.
    std::optional<AddressTrial> address;
    QList<ReadingCheck> checks;
    ReadingResult::Outcome outcome = ReadingResult::Outcome::Refused;
    QString message;        // the refusal or failure

    // "Gravaria: ...", "Recusaria: ...", "Nada a gravar: ..." for the chamber and address
    // named; "Escolheria: ..." for an address label.
    QString verdict(const QString &camara, const QString &endereco) const;
    // Every line the tester shows, in order.
    QStringList lines(const QString &camara, const QString &endereco) const;
};

// The clashes among the configured barcode layouts, one line each: two layouts for
// one length, a field past the label's end, the factory code over the box number.
QStringList layoutClashes();

} // namespace Addressing
