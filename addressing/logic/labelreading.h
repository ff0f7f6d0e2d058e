#pragma once

#include "addressing/logic/addressrules.h"
#include "sql/query.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

// One label read at the addressing screen: the box number cut from it by the
// barcode layout of its length, the checks that refuse a box, and the addressing
// written in one transaction. No widgets: the screen shows the outcome.
namespace Addressing {

struct LabelTrial;

// Where a box's open addressing was, by the descriptions the operator knows.
struct Place
{
    QString camara;
    QString endereco; // empty: the chamber alone
};

// A label as it is read: blanks and a scanner's control characters off both ends.
QString trimmedLabel(const QString &text);

// The codes an address label names, cut by its layout; a code that is not a number
// leaves valid false.
struct AddressLabel
{
    qint64 codigoCamara = 0;
    qint64 codigoEndereco = 0; // 0: the chamber alone
    bool valid = true;
    // The layout that recognised it, and what its fields cut, as the tester shows them.
    QString layout;
    QString prefixo;
    qint64 posicaoCamara = 0;
    qint64 digitosCamara = 0;
    QString camaraCut;
    qint64 posicaoEndereco = 0;
    qint64 digitosEndereco = 0; // 0: the layout names the chamber alone
    QString enderecoCut;
};

struct ReadingResult
{
    enum class Outcome {
        Accepted,        // the earlier addressing closed, the new one written
        AlreadyInPlace,  // the box sits at this chamber and address: nothing written
        Refused,         // message shown as the kind says; nothing written
        DatabaseFailure, // rolled back; message is the catalogue's text
        AddressChosen,   // an address label: the chamber and address selected, no box read
    };
    // How the screen shows a refusal.
    enum class Display { None, Panel, Label };

    Outcome outcome = Outcome::Refused;
    Display display = Display::None;
    QString message;
    double idEnderecamentoCaixa = 0; // the new addressing when accepted
    int idLoteEntrada = 0;           // the box row, once found
    QString numeroCaixa;             // as the box row holds it, once found
    // Accepted: where the addressing it closed was (the newest, when there were
    // several); empty when the box had none open, its first placement.
    std::optional<Place> movedFrom;
    double idAnterior = 0; // accepted: the addressing of movedFrom, which it closed; 0 when none
    // An address label's codes, whatever the selection made of them.
    std::optional<AddressLabel> address;
};

class LabelReading
{
    Q_DECLARE_TR_FUNCTIONS(Addressing::LabelReading)

public:
    LabelReading();
    ~LabelReading();
    LabelReading(const LabelReading &) = delete;
    LabelReading &operator=(const LabelReading &) = delete;

    // The addressing of one label (Pr_EnderecarCaixa) for chamber idCamara (0: none
    // chosen) and address idEndereco (0: none).
    ReadingResult read(const QString &dadosEntrada, double idCamara, double idEndereco);

    // What read() would do with the label, writing nothing (labeltrial.cpp).
    LabelTrial trial(const QString &dadosEntrada, double idCamara, double idEndereco);

    // The label is an address label: a layout of its length whose prefix starts it.
    // nullopt for every other label, and for every label while none is configured.
    std::optional<AddressLabel> addressLabel(const QString &dadosEntrada);

    static QString invalidAddressLabelMessage()
    {
        return tr("Etiqueta de endereço ilegível: a câmara ou o endereço não é um número. Leia a etiqueta "
                  "novamente ou digite os códigos.");
    }

    // Labels recorded since the screen was shown or the counter cleared.
    int v_contador_caixas = 0;

    // The display text of a failure, from the server's catalogue; the raw text when
    // the catalogue cannot answer.
    static QString catalogueText(const QString &raw);

    static QString noBoxMessage() { return tr("Caixa não está cadastrada no sistema ou já foi expedida!"); }

private:
    struct LayoutField
    {
        qint64 posicao = 0;
        qint64 qtdDigitos = 0;
    };

    // The box number cut from a label by the layout of its length.
    QString boxNumber(const QString &label);
    // Pr_AbreParametroCodBarra: the first field of that column in the layout of that length.
    LayoutField layoutField(const QString &coluna, double campoChave);
    bool imprimeEmpresa();
    // The refusals before the write; Accepted with the box row when none applies.
    ReadingResult check(const QString &label, double idCamara, double idEndereco);
    // The box sits at this chamber and address already.
    bool alreadyInPlace(int idLoteEntrada, double idCamara, double idEndereco);
    // The box's open addressings and where the newest is; empty when none is open.
    std::optional<Place> openPlace(int idLoteEntrada, QList<double> &abertas);
    // Gives where the closed addressing was; empty when none was open.
    std::optional<Place> write(int idLoteEntrada, double idCamara, double idEndereco, double idNovo,
                               double *idAnterior);

    // A check of check() passed (no refusal) or refused, told to the trial running.
    void note(const char *check, const QString &refusal = QString());
    ReadingResult noted(const char *check, const ReadingResult &refused);

    LabelTrial *m_trial = nullptr;
    AddressRules m_rules;
    // Prepared once and run again for every label.
    Platform::Query m_pallet;
    Platform::Query m_addressLayout;
    // False once the database proved to have no address layouts' table.
    bool m_addressLayoutsInstalled = true;
    Platform::Query Q_ParametroCodBarra;
    Platform::Query m_imprimeEmpresa;
    Platform::Query m_empresaAtual;
    Platform::Query m_proximoSequencial;
    Platform::Query m_box;
    Platform::Query qryVerificaCaixa;
    Platform::Query qryDataSaida;
    Platform::Query qryUpdateDataSaida;
    Platform::Query m_origin;
    Platform::Query m_insert; // Upd_Ultima's insert
};

} // namespace Addressing
