#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace Platform {
class GridView;
class Query;
}

// The shared services module: the small database questions every screen asks, the
// server's key-list table, the workstation name and two text utilities. Every
// database routine runs one statement on a query of its own bound to Data_Base; the
// two a label's reading asks every time can run on a query the caller keeps prepared.
namespace U_TORVI {

QDateTime F_DataHoraServidor();
QString F_NomeEmpresa(double codigo_empresa);
QString F_UsuarioBanco();
qint32 F_CodigoUsuario();
QVariant F_EmpresaAtual();
QVariant F_EmpresaAtual(Platform::Query &kept);
// The three names are pasted into the statement: callers pass names of their own, never typed text.
QVariant F_BuscaCampo(const QString &Tabela, const QString &Campo, const QString &ColunaChave,
                      const QString &Condicao, const QVariant &ValorChave);
double F_ProximoSequencial(const QString &sequencia);
double F_ProximoSequencial(const QString &sequencia, Platform::Query &kept);
void Pr_ApagaClausulaIn(qint32 chave);
void Pr_GravaClausulaIn(qint32 chave, const QVariant &valor);
QString F_NomeEstacao();
QString F_SubstituiTudo(const QString &texto, const QString &procurado, const QString &substituto);
void Pr_SubstituiNoSQL(Platform::Query &query, const QString &procurado, const QString &substituto);

// Switches a grid between fetching on demand (fast) and every row loaded with
// per-column filtering and sorting (dynamic filters).
void Pr_FiltrosDinamicos(Platform::GridView &view, bool Ativar, bool Avisar, bool Reposicionar);

// The text form of a value as the process formats it (numbers with '.', dates dd/mm/yyyy[ hh:mm:ss]).
QString textForm(const QVariant &value);

} // namespace U_TORVI
