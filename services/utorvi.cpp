/*
 * Answers small database questions with one statement per call, rewrites SQL text, names the
 * workstation and switches a grid's filter mode. The overloads taking kept run on the caller's
 * query, and their shorter versions hand them a local one. textForm supplies the text bound for
 * lookup keys and for key-list values other than date-times, so a change to its format reaches
 * both.
 */
#include "utorvi.h"

#include "sql/errors.h"
#include "platform/gridview.h"
#include "sql/querymodel.h"
#include "platform/standarddialogs.h"
#include "sql/query.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QTableView>

namespace U_TORVI {

using Platform::Query;

namespace {

QString trimmedOfControls(const QString &text)
{
    // Blanks and control characters, as the platform's Trim removes them.
    qsizetype from = 0;
    // The end is exclusive: for " AB" plus a tab, from stops at 1 and to at 3, leaving "AB". A
    // text of blanks alone makes them meet and gives an empty string.
    qsizetype to = text.size();
    while (from < to && text.at(from) <= u' ')
        ++from;
    while (to > from && text.at(to - 1) <= u' ')
        --to;
    return text.mid(from, to - from);
}

} // namespace

QString textForm(const QVariant &value)
{
    // Only a pure date is formatted here; a date with a time takes the Field path below.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return Platform::Field(QString(), value).asString();
}

QDateTime F_DataHoraServidor()
{
    Query q;
    q.setSql(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    return q.field(QStringLiteral("Data")).asDateTime();
}

QString F_NomeEmpresa(double codigo_empresa)
{
    // Zero and negative codes stand for all companies and run no query.
    if (codigo_empresa <= 0)
        return QCoreApplication::translate("U_TORVI", "<Todas>");
    Query q;
    q.setSql(QStringLiteral("select RAZAO_SOCIAL NOME from TORVI_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.setFloat(QStringLiteral("empresa"), codigo_empresa);
    q.open();
    return q.field(QStringLiteral("NOME")).asString().toUpper();
}

QString F_UsuarioBanco()
{
    Query q;
    q.setSql(QStringLiteral("select user \"USER\" from dual"));
    q.open();
    return q.field(QStringLiteral("USER")).asString();
}

qint32 F_CodigoUsuario()
{
    Query q;
    q.setSql(QStringLiteral("select uid \"CODIGO_USER\" from dual"));
    q.open();
    return qint32(q.field(QStringLiteral("CODIGO_USER")).asInteger());
}

QVariant F_EmpresaAtual()
{
    Query q;
    return F_EmpresaAtual(q);
}

QVariant F_EmpresaAtual(Query &kept)
{
    kept.setSql(QStringLiteral("select TORVI.PKG_TORVI.Get_Empresa EMPRESA from dual"));
    // Constructed before open, so its destructor runs even when opening or reading throws.
    const Platform::CloseOnExit closing(kept);
    kept.open();
    return QVariant(qint32(kept.field(QStringLiteral("EMPRESA")).asInteger()));
}

QVariant F_BuscaCampo(const QString &Tabela, const QString &Campo, const QString &ColunaChave,
                      const QString &Condicao, const QVariant &ValorChave)
{
    Query q;
    q.addLine(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabela + QStringLiteral(" WHERE ")
              + ColunaChave + QStringLiteral(" = :1"));
    // The parentheses keep an OR inside the condition from escaping the key test: "A = 1 OR B = 2"
    // still applies only to rows with the requested key.
    if (!Condicao.isEmpty())
        q.addLine(QStringLiteral("AND (") + Condicao + u')');
    // The key is bound as text whatever its type, in the form textForm gives it.
    q.setText(QStringLiteral("1"), textForm(ValorChave));
    q.open();
    // An invalid QVariant tells the caller that no row matched.
    if (q.isEmpty())
        return QVariant();
    return q.field(0).value();
}

double F_ProximoSequencial(const QString &sequencia)
{
    Query q;
    return F_ProximoSequencial(sequencia, q);
}

double F_ProximoSequencial(const QString &sequencia, Query &kept)
{
    const QString name = trimmedOfControls(sequencia);
    try {
        // An identifier cannot be a bind parameter, so the trimmed name is joined into the
        // statement.
        kept.setSql(QStringLiteral("SELECT ") + name + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        const Platform::CloseOnExit closing(kept);
        kept.open();
        return kept.field(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (const Platform::Error &) {
        // Callers get one message carrying the sequence name; exceptions not derived from
        // Platform::Error pass through unchanged.
        throw Platform::Error(QCoreApplication::translate("U_TORVI", "Sequence ") + name
                              + QCoreApplication::translate("U_TORVI", " não existe!"));
    }
}

void Pr_ApagaClausulaIn(qint32 chave)
{
    Query q;
    // One key can cover many rows, as each Pr_GravaClausulaIn call inserts one; this removes them
    // together.
    q.setSql(QStringLiteral("DELETE TORVI.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.setInteger(QStringLiteral("Chave"), chave);
    q.exec();
}

void Pr_GravaClausulaIn(qint32 chave, const QVariant &valor)
{
    const QVariant dados = valor; // a private copy
    QString column;
    // The type picks the column that stores the value. A typed null still reports its type, so it
    // is mapped to UnknownType to reach the error below. Types not listed, such as QDate, bool and
    // qlonglong, are refused too.
    switch (dados.isNull() ? QMetaType::UnknownType : dados.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        column = QStringLiteral("NUMERO ) ");
        break;
    case QMetaType::QDateTime:
        column = QStringLiteral("DATA )");
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        column = QStringLiteral("CARACTER ) ");
        break;
    default:
        throw Platform::Error(QCoreApplication::translate("U_TORVI", "Tipo de dado inválido!"));
    }
    Query q;
    // The parenthesis opened here is closed by the column text: an int gives "( CHAVE , NUMERO ) "
    // before the VALUES line.
    q.addLine(QStringLiteral("INSERT INTO TORVI.CLAUSULA_IN ( CHAVE , "));
    q.addLine(column);
    q.addLine(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.setInteger(QStringLiteral("CHAVE"), chave);
    // A date travels as the date itself: the embedded server has no implicit text-to-date conversion.
    q.setParam(QStringLiteral("DADOS"), dados.typeId() == QMetaType::QDateTime ? dados : QVariant(textForm(dados)));
    q.exec();
}

QString F_NomeEstacao()
{
    const QByteArray raw = qgetenv("ClientName");
    const QString untrimmed = QString::fromLocal8Bit(raw);
    const QString t = trimmedOfControls(untrimmed);
    // An unset variable reads as empty and falls back to the computer's name. So does anything of
    // three characters or fewer once trimmed: "PC1" is dropped, "PC01" is kept.
    const bool useComputer = t.isEmpty() || t == QLatin1StringView("Console") || t == QLatin1StringView("MS Sans Serif")
                             || t.size() <= 3 || untrimmed.contains(u'?') || untrimmed.contains(QChar(0x00FF));
    // Only the computer's name is cut to 15 characters; an accepted client name keeps its length
    // and its outer blanks.
    const QString name = useComputer ? QSysInfo::machineHostName().left(15) : untrimmed;
    return name.toUpper();
}

QString F_SubstituiTudo(const QString &texto, const QString &procurado, const QString &substituto)
{
    // An empty search text would match at every position without advancing from, and the loop
    // would never end.
    if (procurado.isEmpty())
        return texto;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = texto.indexOf(procurado, from, Qt::CaseSensitive);
        if (at < 0) {
            result += QStringView(texto).mid(from);
            return result;
        }
        result += QStringView(texto).mid(from, at - from);
        result += substituto;
        // The search resumes after the match in the source text, so inserted text is never
        // searched again: replacing "a" with "aa" in "aba" gives "aabaa" and stops.
        from = at + procurado.size();
    }
}

void Pr_SubstituiNoSQL(Platform::Query &query, const QString &procurado, const QString &substituto)
{
    // Each line is searched separately, so a text split across two lines is not found.
    QStringList lines = query.sql();
    for (QString &line : lines)
        line = F_SubstituiTudo(line, procurado, substituto);
    query.setSql(lines);
}

void Pr_FiltrosDinamicos(Platform::GridView &view, bool Ativar, bool Avisar, bool Reposicionar)
{
    if (Ativar && Avisar)
        Platform::StandardDialogs::instance().message(
            &view, Platform::StandardDialogs::Icon::Information,
            QCoreApplication::translate(
                "U_TORVI", "Ao ativar os filtros dinâmicos, o desempenho deste módulo pode ficar mais lento."),
            Platform::StandardDialogs::Buttons::Ok);
    // A view may have no model yet; the mode switches below still apply, while fetching and
    // repositioning are skipped.
    const bool available = view.model() && view.model()->isAvailable();
    if (Reposicionar && available)
        view.model()->fetchAll(); // to the last row: every row is read
    // Grid mode is the opposite of dynamic filters, so both settings change together.
    view.setGridMode(!Ativar);
    view.setColumnsFilterable(Ativar);
    // Repositioning comes last, after the fetch and the mode change. The row count is checked
    // because an empty table has no cell (0, 0) to make current.
    if (Reposicionar && available && view.visibleRowCount() > 0) {
        QTableView *table = view.table();
        table->setCurrentIndex(table->model()->index(0, 0));
        table->scrollToTop();
    }
}

} // namespace U_TORVI
