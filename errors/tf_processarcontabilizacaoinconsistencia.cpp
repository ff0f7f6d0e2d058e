/*
 * Lists the accounting inconsistencies held in a server table and prints them. One query feeds a
 * model, and the grid, the total and the report rows are all taken from that model. The
 * constructor connects these parts, loads the rows and then looks up the company and period for
 * the report's header. reopen() can be called again to read the table afresh. Printing first
 * copies the rows into a list, then gives the print dialog a callback that draws the report from
 * it.
 */
#include "tf_processarcontabilizacaoinconsistencia.h"

#include "platform/busycursor.h"
#include "platform/eventguard.h"
#include "platform/gridview.h"
#include "sql/querymodel.h"
#include "platform/standarddialogs.h"
#include "services/utorvi.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPrinter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct GridColumn
{
    // Matched by name against the model's columns, so the table below need not follow the order of
    // the query.
    const char *field;
    const char *title;
    int width; // 0: the rest of the grid
};

// QT_TRANSLATE_NOOP only marks a title for translation; the constructor's tr(c.title) translates
// it, which works only while the context given here equals the class name. The first entry's width
// also sets the width of the total label.
const GridColumn kGridColumns[] = {
    {"CODIGO_EMPRESA", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Empresa"), 76},
    {"DATA", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Data"), 74},
    {"CHAVE", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Chave"), 69},
    {"ESPECIE", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Espécie"), 126},
    {"DOCUMENTO", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Documento"), 146},
    {"DESCRICAO", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Descrição"), 0},
};

// An invalid value, such as an empty date field, gives an empty string.
QString dateOnly(const QDateTime &value)
{
    return value.isValid() ? value.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(TF_ProcessarContabilizacaoInconsistencia::tr("Inconsistências Contábeis"));
    // Replaces the base screen's whole set of flags, so the ones still wanted are repeated; the
    // gain is the maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(885, 560);

    QAction *divider = ToolBar1->addSeparator();
    divider->setObjectName(QStringLiteral("ToolButton1"));
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), TF_ProcessarContabilizacaoInconsistencia::tr("&Imprime"),
                              TF_ProcessarContabilizacaoInconsistencia::tr("Imprimir o relatório"));
    B_Imprime->setFixedWidth(65);
    connect(B_Imprime, &QToolButton::clicked, this,
            [this] { Platform::EventGuard::run([this] { B_ImprimeClick(); }); });

    // The error text comes twice: DESCRICAO, its first 250 characters, is for the grid, and
    // DESCRICAO_ERRO, which arrives through i.*, gives the report the whole text.
    Q_Inconsistencia.setSql(QStringList{
        QStringLiteral("select i.*,"),
        QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("  from torvi_fis.inconsistencia_contabilizacao i"),
        QStringLiteral("order by i.data,"),
        QStringLiteral("         i.especie"),
    });
    DS_Inconsistencia = new Platform::QueryModel(&Q_Inconsistencia, this);
    DS_Inconsistencia->setDateField(QStringLiteral("DATA"));
    for (const GridColumn &c : kGridColumns)
        DS_Inconsistencia->setTitle(QString::fromLatin1(c.field), tr(c.title));

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cxGrid1 = new Platform::GridView(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(DS_Inconsistencia);
    QTableView *table = cxGrid1->table();
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // DESCRICAO is selected after i.*, which makes it the last section, so it takes the space left
    // over; this is why its width in kGridColumns is 0.
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // Connected before the reopen() below, so that a model reset during the first load sets up the
    // columns too.
    connect(DS_Inconsistencia, &QAbstractItemModel::modelReset, this, [this] { setUpGridColumns(); });
    layout->addWidget(cxGrid1, 1);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(0, 2, 0, 2);
    cxGrid1DBTableView1Footer = new QLabel(clientArea());
    cxGrid1DBTableView1Footer->setObjectName(QStringLiteral("cxGrid1DBTableView1Footer"));
    cxGrid1DBTableView1Footer->setFixedWidth(kGridColumns[0].width);
    cxGrid1DBTableView1Footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer->addWidget(cxGrid1DBTableView1Footer);
    footer->addStretch(1);
    layout->addLayout(footer);

    // The list opens with the screen; the error dialog reopens it right after.
    reopen();
    // A virtual call inside a constructor reaches this class's version, so an override in a
    // further derived class would not run from here.
    FormCreate();
}

// Defined here because the header only declares QPrinter, and the unique_ptr needs the complete
// type to delete it.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    TF_Single_Form5::FormCreate();
    sEmpresaContabil = U_TORVI::F_NomeEmpresa(U_TORVI::F_EmpresaAtual().toDouble());
    // Both ends of the period come from the server's current date, so the header normally names
    // the same day twice, joined by " a ".
    const QString from = dateOnly(U_TORVI::F_DataHoraServidor());
    const QString to = dateOnly(U_TORVI::F_DataHoraServidor());
    sPeriodoContabil = from + QStringLiteral(" a ") + to;
}

// The order matters: the model refreshes once the query is open again, and the total is read after
// every row has been fetched. With 1234 rows and a Brazilian Portuguese locale the label reads
// "Total:1.234".
void TF_ProcessarContabilizacaoInconsistencia::reopen()
{
    Q_Inconsistencia.close();
    Q_Inconsistencia.open();
    DS_Inconsistencia->refresh();
    // The count and the report need every row, and the list is short.
    DS_Inconsistencia->fetchAll();
    // "Total:,0": the count grouped in thousands as the process formats numbers.
    cxGrid1DBTableView1Footer->setText(QStringLiteral("Total:")
                                       + QLocale().toString(qlonglong(DS_Inconsistencia->rowCount())));
}

bool TF_ProcessarContabilizacaoInconsistencia::isEmpty() const
{
    return Q_Inconsistencia.isEmpty();
}

// Hides every column and then shows those in kGridColumns, so the other fields brought by i.*,
// DESCRICAO_ERRO among them, stay out of sight though still readable through the model. A name the
// model does not know gives a negative index and is skipped.
void TF_ProcessarContabilizacaoInconsistencia::setUpGridColumns()
{
    QTableView *table = cxGrid1->table();
    for (int c = 0; c < DS_Inconsistencia->columnCount(); ++c)
        table->setColumnHidden(c, true);
    for (const GridColumn &gc : kGridColumns) {
        const int c = DS_Inconsistencia->columnOf(QString::fromLatin1(gc.field));
        if (c < 0)
            continue;
        table->setColumnHidden(c, false);
        if (gc.width > 0)
            table->setColumnWidth(c, gc.width);
    }
}

QList<InconsistencyReport::Row> TF_ProcessarContabilizacaoInconsistencia::Q_Relatorio() const
{
    QList<InconsistencyReport::Row> rows;
    const auto text = [this](int row, const char *field) {
        return Platform::QueryModel::displayText(DS_Inconsistencia->value(row, QString::fromLatin1(field)));
    };
    for (int r = 0; r < DS_Inconsistencia->rowCount(); ++r) {
        const QVariant data = DS_Inconsistencia->value(r, QStringLiteral("DATA"));
        // The values fill the struct by position, so their order must follow the fields of
        // InconsistencyReport::Row; as nearly all are strings, a swap would compile unnoticed.
        rows.append({text(r, "CODIGO_EMPRESA"), dateOnly(Platform::Field(QString(), data).asDateTime()),
                     text(r, "CHAVE"), text(r, "ESPECIE"), text(r, "DOCUMENTO"), text(r, "DESCRICAO_ERRO")});
    }
    return rows;
}

// Must run before each print, since the report reads these two header values from its own members.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    Relatorio.pplbEmpresa = sEmpresaContabil;
    Relatorio.pplbPeriodo = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // The page is set up only when the printer is created; doing it on each click would overwrite
    // the operator's later choices.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        InconsistencyReport::setUpPage(*m_printer);
    }
    RelatorioBeforePrint();
    const QList<InconsistencyReport::Row> rows = Q_Relatorio();
    // The callback holds rows by reference, so it has to run before this call returns. The busy
    // cursor lasts only for the drawing, not for the time spent in the dialog.
    Platform::StandardDialogs::instance().print(this, *m_printer, [this, &rows](QPrinter &printer) {
        const Platform::BusyCursor busy;
        Relatorio.print(printer, rows);
    });
}
