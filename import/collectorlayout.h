#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The layouts of a collector import, as the database keeps them: a layout
// (LAYOUT_IMP) has record layouts (LAYOUT_IMP_REGISTRO), each with its fields
// (LAYOUT_IMP_CAMPO). Reading them, and the few rules that follow from them alone.
namespace Import {

struct FieldLayout
{
    QString nome;      // the staging column and the bind parameter carrying its text
    QString tipo;      // "C", "N" or "D"
    int tamanho = 0;   // width in characters
    int posicaoInicial = 0; // 1-based, within the first record of a line
    QString formato;   // the server's mask (N: a V marks the implied decimal point)

    // TIPO_ORCL and TAMANHO_ORCL: the staging column's type; empty for an unknown TIPO.
    QString stagingType() const;
    // What the staging INSERT appends for the field: ", LPAD(:NOME , 14)" and so on;
    // empty for an unknown TIPO. The mask enters as a literal, the data as a parameter.
    QString valueExpression() const;
    // A number mask with an implied decimal point (V in either letter case).
    bool impliedDecimals() const;
};

struct RecordLayout
{
    double id = 0;
    QString nome;          // the staging table
    bool quebraLinha = false;
    QString sqlAtualizacao;
    QString criterioAtualizacao;
    int tamanhoLinha = 0;     // the sum of the fields' widths
    int primeiraPosicao = 0;  // the smallest POSICAO_INICIAL

    // Records per line, from the file's first line (null for an empty file).
    int recordsPerLine(const std::optional<QString> &firstLine) const;
};

struct Layout
{
    double id = 0;
    QString descricao;
    QString formato;
    QList<RecordLayout> registros;

    // Exactly "TEXTO": the text route; anything else names a local table driver.
    bool isText() const { return formato == QLatin1StringView("TEXTO"); }
};

// Q_Importa and Q_Importa_Registros; nullopt when no layout has that id.
std::optional<Layout> loadLayout(double idLayout);
// Q_Importa_Campos, in the order the server returns them.
QList<FieldLayout> loadFields(double idRegistro);

// The file's name without its folder and without everything from its first point on.
QString NomeBaseArquivo(const QString &path);
// Removes every character of code 26 (the end-of-file mark of old text files).
void RemoverFimDeArquivo(QString &text);
// An SQL string literal: between single quotes, each single quote doubled.
QString sqlLiteral(const QString &text);

} // namespace Import
