/*
 * Builds the box-addressing screen, keeps the chosen chamber and address, and sends each label to
 * the reading logic. Labels from the serial port, the barcode edit and the manual dialog meet in
 * ComDataPacketLeitorPacket(), which has the reading done for the selected ids and shows the
 * result; an accepted box reloads the list, and with it the totals and the last-label panel.
 * Widget handlers run through guarded(), and dialogs through modal(), so serial labels that arrive
 * meanwhile wait. v_id_camara and v_id_endereco are the shared selection, with 0 meaning none.
 */
#include "tf_enderecamentocaixa.h"

#include "addressing/chamberselection.h"
#include "addressing/fieldedits.h"
#include "dialogs/serialsettingsdialog.h"
#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "dialogs/tf_login_aprovacao.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "platform/busycursor.h"
#include "platform/errors.h"
#include "platform/eventguard.h"
#include "platform/gridview.h"
#include "platform/query.h"
#include "platform/querymodel.h"
#include "platform/serialreader.h"
#include "platform/serialsettings.h"
#include "platform/sound.h"
#include "platform/standarddialogs.h"
#include "services/utorvi.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using Addressing::BoxList;
using Addressing::ChamberSelection;
using Platform::StandardDialogs;

namespace {

// Operators read the screen from a distance: type sizes well above the form's 8 points.
constexpr int kCaptionPoints = 11;
constexpr int kCodePoints = 16;
constexpr int kDescriptionPoints = 13;
constexpr int kPanelValuePoints = 12;
constexpr int kCounterPoints = 30;
constexpr int kGridPoints = 11;
constexpr int kGridRowHeight = 28;

const QColor kNavy(0, 0, 128);

QFont sized(int points, bool bold = false)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QLabel *caption(QWidget *parent, const QString &text, int points = kCaptionPoints)
{
    auto *label = new QLabel(text, parent);
    label->setFont(sized(points));
    return label;
}

// A value shown in bold navy, as the descriptions and the panel's data texts are.
QLabel *dataText(QWidget *parent, const QString &name, int points)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(sized(points, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    label->setPalette(palette);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// Drawn rather than taken from the style: the same clear magnifier on every desktop.
QIcon magnifier()
{
    QPixmap pixmap(24, 24);
    // A new pixmap has undefined contents, so it is made transparent before anything is drawn on
    // it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kNavy, 3));
    p.drawEllipse(QRectF(3, 3, 12, 12));
    p.setPen(QPen(kNavy, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
    return QIcon(pixmap);
}

QToolButton *lookupButton(QWidget *parent, const QString &name, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(magnifier());
    button->setIconSize(QSize(24, 24));
    button->setToolTip(hint);
    // A click leaves the focus where it is, so pressing the button does not by itself run the exit
    // handler of the field being edited. The lookup handlers move the focus themselves.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(40, 40);
    return button;
}

QString counterText(int value)
{
    // Pads to six digits: 42 gives 000042. A larger number is not cut, so 1234567 shows all seven
    // digits.
    return QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0'));
}

// The field must match a column name of the list's query, because setUpGridColumns() finds the
// column by it; the width is in pixels before scaling. Titles are read as UTF-8 for their accents,
// field names as Latin-1.
struct GridColumn
{
    const char *field;
    const char *title;
    int width;
};

// Widths of the original at 8 points, scaled with the grid's type.
const GridColumn kGridColumns[] = {
    {"CODIGO_PRODUTO", "Código", 70},
    {"DESCRICAO_PRODUTO", "Produto", 260},
    {"DATA", "Data", 72},
    {"USUARIO", "Usuário", 101},
    {"NUMERO_CAIXA", "Nº Caixa", 84},
    {"DESCRICAO_ENDERECO_ALMOXARIFAD", "Endereço", 109},
};

} // namespace

TF_EnderecamentoCaixa::TF_EnderecamentoCaixa(QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_EnderecamentoCaixa"));
    setWindowTitle(QStringLiteral("Endereçamento"));
    // Taking the fixed-size hint away lets the operator enlarge the window; the minimum size set
    // below is the lower bound.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);

    buildToolBar();
    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    layout->addWidget(buildSelection());
    layout->addWidget(buildLastLabel());
    layout->addWidget(buildFilterBar());
    layout->addWidget(buildLabels(), 1);

    // Fits a 1024 x 768 terminal with its title bar; larger than the original's
    // 747 x 632 because every text is larger.
    setMinimumSize(880, 660);
    resize(1024, 720);
    // Runs last because it uses the date edit, the barcode edit and the grid built above. Called
    // from a constructor, the virtual resolves to this class's version, not to an override in a
    // derived class; the same holds for FormDestroy() in the destructor.
    FormCreate();
}

TF_EnderecamentoCaixa::~TF_EnderecamentoCaixa()
{
    FormDestroy();
}

// ---- Layout

void TF_EnderecamentoCaixa::buildToolBar()
{
    // A button is at least 70 pixels wide: a text of 40 pixels gives 70, one of 90 gives 110.
    auto fit = [](QToolButton *button) {
        button->setFixedWidth(std::max(70, button->fontMetrics().horizontalAdvance(button->text()) + 20));
    };
    b_configurar = addToolButton(QStringLiteral("b_configurar"), QStringLiteral("S&canner"),
                                 QStringLiteral("Configurar Scanner"));
    btnImportar = addToolButton(QStringLiteral("btnImportar"), QStringLiteral("&Importar"));
    btnImportar->setVisible(false);
    // A hidden widget of a tool bar stays shown unless its action is hidden.
    for (QAction *action : ToolBar1->actions())
        if (ToolBar1->widgetForAction(action) == btnImportar)
            action->setVisible(false);
    SpeedButton2 = addToolButton(QStringLiteral("SpeedButton2"), QStringLiteral("Transferir de &Câmara"));
    B_CodBarManual = addToolButton(QStringLiteral("B_CodBarManual"), QStringLiteral("CodBar &Manual"));
    for (QToolButton *button : {b_configurar, btnImportar, SpeedButton2, B_CodBarManual})
        fit(button);

    bind(b_configurar, &QToolButton::clicked, &TF_EnderecamentoCaixa::b_configurarClick);
    bind(btnImportar, &QToolButton::clicked, &TF_EnderecamentoCaixa::btnImportarClick);
    bind(SpeedButton2, &QToolButton::clicked, &TF_EnderecamentoCaixa::SpeedButton2Click);
    bind(B_CodBarManual, &QToolButton::clicked, &TF_EnderecamentoCaixa::B_CodBarManualClick);
}

QWidget *TF_EnderecamentoCaixa::buildSelection()
{
    pnlSelecao = new QFrame(clientArea());
    pnlSelecao->setObjectName(QStringLiteral("pnlSelecao"));
    pnlSelecao->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(pnlSelecao);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(8);

    Label1 = caption(pnlSelecao, QStringLiteral("Câmara Destino"), kDescriptionPoints);
    Label1->setObjectName(QStringLiteral("Label1"));
    EditCamara = new Addressing::NumericEdit(pnlSelecao);
    EditCamara->setObjectName(QStringLiteral("EditCamara"));
    b_camara = lookupButton(pnlSelecao, QStringLiteral("b_camara"), QStringLiteral("Pesquisar câmaras (F3)"));
    Label2 = dataText(pnlSelecao, QStringLiteral("Label2"), kDescriptionPoints);
    Label2->setText(QStringLiteral("-"));

    Label3 = caption(pnlSelecao, QStringLiteral("Endereço"), kDescriptionPoints);
    Label3->setObjectName(QStringLiteral("Label3"));
    EdtEndereco = new Addressing::NumericEdit(pnlSelecao);
    EdtEndereco->setObjectName(QStringLiteral("EdtEndereco"));
    b_endereco = lookupButton(pnlSelecao, QStringLiteral("b_endereco"), QStringLiteral("Pesquisar endereços (F3)"));
    LblEndereco = dataText(pnlSelecao, QStringLiteral("LblEndereco"), kDescriptionPoints);
    LblEndereco->setText(QStringLiteral("-"));

    for (Addressing::NumericEdit *edit : {EditCamara, EdtEndereco}) {
        edit->setFont(sized(kCodePoints, true));
        edit->setFixedSize(150, 40);
    }
    Label1->setBuddy(EditCamara);
    Label3->setBuddy(EdtEndereco);

    grid->addWidget(Label1, 0, 0);
    grid->addWidget(EditCamara, 0, 1);
    grid->addWidget(b_camara, 0, 2);
    grid->addWidget(Label2, 0, 3);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(EdtEndereco, 1, 1);
    grid->addWidget(b_endereco, 1, 2);
    grid->addWidget(LblEndereco, 1, 3);
    grid->setColumnStretch(3, 1);

    bindExit(EditCamara, &TF_EnderecamentoCaixa::EditCamaraExit);
    bindExit(EdtEndereco, &TF_EnderecamentoCaixa::EdtEnderecoExit);
    // textChanged also fires when code changes the text, so a chamber picked in the lookup clears
    // the address just as a typed one does.
    bind(EditCamara, &QLineEdit::textChanged, &TF_EnderecamentoCaixa::EditCamaraChange);
    bind(b_camara, &QToolButton::clicked, &TF_EnderecamentoCaixa::b_camaraClick);
    bind(b_endereco, &QToolButton::clicked, &TF_EnderecamentoCaixa::b_enderecoClick);
    // F3 whatever the shift state, as the key code alone decides.
    connect(EditCamara, &Addressing::NumericEdit::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3)
            guarded([this] { b_camaraClick(); });
    });
    connect(EdtEndereco, &Addressing::NumericEdit::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3)
            guarded([this] { b_enderecoClick(); });
    });
    return pnlSelecao;
}

QWidget *TF_EnderecamentoCaixa::buildLastLabel()
{
    grpUltimaEtiqueta = new QGroupBox(QStringLiteral("Última Etiqueta"), clientArea());
    grpUltimaEtiqueta->setObjectName(QStringLiteral("grpUltimaEtiqueta"));
    grpUltimaEtiqueta->setFont(sized(kCaptionPoints, true));
    auto *grid = new QGridLayout(grpUltimaEtiqueta);
    grid->setContentsMargins(10, 4, 10, 6);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);

    // One entry per text of the panel. The member pointer is filled in through text, so the loop
    // below both creates the label and assigns it to its member. column is the caption's column
    // and the value goes one to the right: the gross weight, at row 2 and column 2, has its value
    // in column 3. number asks for right alignment.
    struct Item
    {
        const char *caption;
        QLabel **text;
        const char *name;
        int row;
        int column;
        bool number;
    };
    const Item items[] = {
        {"Produto", &txtDescricao, "txtDescricao", 0, 0, false},
        {"Lote", &txtNumeroLote, "txtNumeroLote", 1, 0, false},
        {"Data de Produção", &txtDataProducao, "txtDataProducao", 2, 0, false},
        {"Quantidade", &txtQuantidade, "txtQuantidade", 3, 0, false},
        {"Número de Série", &txtNumeroCaixa, "txtNumeroCaixa", 1, 2, false},
        {"Peso Bruto", &txtPesoBruto, "txtPesoBruto", 2, 2, true},
        {"Tara", &txtTaraTotal, "txtTaraTotal", 3, 2, true},
        {"Peso Líquido", &txtPesoLiquido, "txtPesoLiquido", 4, 2, true},
    };
    for (const Item &item : items) {
        QLabel *label = caption(grpUltimaEtiqueta, QString::fromUtf8(item.caption));
        QLabel *text = dataText(grpUltimaEtiqueta, QString::fromLatin1(item.name), kPanelValuePoints);
        text->setMinimumHeight(text->fontMetrics().height() + 4);
        *item.text = text;
        grid->addWidget(label, item.row, item.column);
        if (item.row == 0) {
            grid->addWidget(text, 0, 1, 1, 3); // the product's text is the longest
        } else {
            grid->addWidget(text, item.row, item.column + 1);
            if (item.number)
                text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Weights stay close to their captions, right-aligned in a column of their own width.
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(3, 170);
    grid->setColumnMinimumWidth(2, 150);
    return grpUltimaEtiqueta;
}

QWidget *TF_EnderecamentoCaixa::buildFilterBar()
{
    auto *bar = new QWidget(clientArea());
    bar->setObjectName(QStringLiteral("pnlFiltro"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    ckbxData = new QCheckBox(QStringLiteral("Etiquetas Endereçadas em "), bar);
    ckbxData->setObjectName(QStringLiteral("ckbxData"));
    ckbxData->setFont(sized(kCaptionPoints, true));
    // Set before the signal is connected; the handler is also bound to clicked, not toggled, so
    // setting the box from code does not reload the list.
    ckbxData->setChecked(true);
    edtData = new Addressing::DateEdit(bar);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setFont(sized(kCaptionPoints + 1, true));
    edtData->setFixedHeight(34);
    edtData->setMinimumWidth(150);
    btnExecuta = new QToolButton(bar);
    btnExecuta->setObjectName(QStringLiteral("btnExecuta"));
    btnExecuta->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnExecuta->setIconSize(QSize(24, 24));
    btnExecuta->setFixedSize(40, 34);
    btnExecuta->setToolTip(QStringLiteral("Atualizar"));
    btnExecuta->setFocusPolicy(Qt::NoFocus);
    btnTransferirCamara = new QPushButton(QStringLiteral("&Transferir Caixas Selecionadas de Câmara"), bar);
    btnTransferirCamara->setObjectName(QStringLiteral("btnTransferirCamara"));
    btnTransferirCamara->setFont(sized(kCaptionPoints, true));
    btnTransferirCamara->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    btnTransferirCamara->setMinimumHeight(34);
    // Q_CaixasAfterOpen() shows it when the list reports imported boxes.
    btnTransferirCamara->setVisible(false);

    row->addWidget(ckbxData);
    row->addWidget(edtData);
    row->addWidget(btnExecuta);
    row->addStretch(1);
    row->addWidget(btnTransferirCamara);

    bind(ckbxData, &QCheckBox::clicked, &TF_EnderecamentoCaixa::ckbxDataClick);
    bindExit(edtData, &TF_EnderecamentoCaixa::edtDataExit);
    bind(btnExecuta, &QToolButton::clicked, &TF_EnderecamentoCaixa::btnExecutaClick);
    bind(btnTransferirCamara, &QPushButton::clicked, &TF_EnderecamentoCaixa::btnTransferirCamaraClick);
    return bar;
}

QWidget *TF_EnderecamentoCaixa::buildLabels()
{
    grpEtiquetas = new QGroupBox(QStringLiteral("Etiquetas Endereçadas"), clientArea());
    grpEtiquetas->setObjectName(QStringLiteral("grpEtiquetas"));
    grpEtiquetas->setFont(sized(kCaptionPoints, true));
    auto *column = new QVBoxLayout(grpEtiquetas);
    column->setContentsMargins(8, 4, 8, 6);
    column->setSpacing(4);

    auto *top = new QHBoxLayout;
    pnlCodigoBarras = new QFrame(grpEtiquetas);
    pnlCodigoBarras->setObjectName(QStringLiteral("pnlCodigoBarras"));
    auto *barcode = new QHBoxLayout(pnlCodigoBarras);
    barcode->setContentsMargins(0, 0, 0, 0);
    Label12 = caption(pnlCodigoBarras, QStringLiteral("Código de Barras"));
    Label12->setObjectName(QStringLiteral("Label12"));
    EditCodBar = new QLineEdit(pnlCodigoBarras);
    EditCodBar->setObjectName(QStringLiteral("EditCodBar"));
    EditCodBar->setFont(sized(kCodePoints, true));
    EditCodBar->setFixedHeight(40);
    EditCodBar->setMinimumWidth(300);
    ckbManual = new QCheckBox(QStringLiteral("Manual"), pnlCodigoBarras);
    ckbManual->setObjectName(QStringLiteral("ckbManual"));
    ckbManual->setFont(sized(kCaptionPoints));
    barcode->addWidget(Label12);
    barcode->addWidget(EditCodBar, 1);
    barcode->addWidget(ckbManual);
    Label12->setBuddy(EditCodBar);

    lblContador = caption(grpEtiquetas, QStringLiteral("Etiquetas Lidas "), kDescriptionPoints);
    lblContador->setObjectName(QStringLiteral("lblContador"));
    txtContador = dataText(grpEtiquetas, QStringLiteral("txtContador"), kCounterPoints);
    txtContador->setText(counterText(0));
    btnContador = new QPushButton(QStringLiteral("&Zerar Contador"), grpEtiquetas);
    btnContador->setObjectName(QStringLiteral("btnContador"));
    btnContador->setFont(sized(kCaptionPoints));
    btnContador->setMinimumHeight(34);
    btnContador->setFocusPolicy(Qt::ClickFocus); // never reached by Tab

    top->addWidget(pnlCodigoBarras, 1);
    top->addSpacing(12);
    top->addWidget(lblContador);
    top->addWidget(txtContador);
    top->addWidget(btnContador);
    column->addLayout(top);

    cxGrid1 = new Platform::GridView(grpEtiquetas);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The model belongs to m_boxList and stays the same for the life of the screen; opening and
    // closing the list changes its contents, so the titles are set once here while widths and
    // visibility are set again at each reset.
    cxGrid1->setModel(m_boxList.model());
    QTableView *table = cxGrid1->table();
    table->setFont(sized(kGridPoints));
    table->horizontalHeader()->setFont(sized(kGridPoints, true));
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    table->verticalHeader()->hide();
    table->setAlternatingRowColors(true);
    table->setToolTip(QStringLiteral("Clique com o botão direito do mouse para mais opções..."));
    for (const GridColumn &c : kGridColumns)
        m_boxList.model()->setTitle(QString::fromLatin1(c.field), QString::fromUtf8(c.title));
    connect(m_boxList.model(), &QAbstractItemModel::modelReset, this, &TF_EnderecamentoCaixa::setUpGridColumns);
    column->addWidget(cxGrid1, 1);

    ppMenuGrid = new QMenu(this);
    ppMenuGrid->setObjectName(QStringLiteral("ppMenuGrid"));
    AtivarFiltros = ppMenuGrid->addAction(QStringLiteral("A&tivar Filtros Dinâmicos"));
    AtivarFiltros->setObjectName(QStringLiteral("AtivarFiltros"));
    DesativarFiltros = ppMenuGrid->addAction(QStringLiteral("D&esativar Filtros Dinâmicos"));
    DesativarFiltros->setObjectName(QStringLiteral("DesativarFiltros"));
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so it is mapped through the
    // viewport; mapping it through the table would misplace the menu by the height of the header.
    connect(table, &QWidget::customContextMenuRequested, this,
            [this, table](const QPoint &at) { ppMenuGrid->popup(table->viewport()->mapToGlobal(at)); });
    bind(AtivarFiltros, &QAction::triggered, &TF_EnderecamentoCaixa::AtivarFiltrosClick);
    bind(DesativarFiltros, &QAction::triggered, &TF_EnderecamentoCaixa::DesativarFiltrosClick);

    auto *footer = new QHBoxLayout;
    ProgressBar1 = new QProgressBar(grpEtiquetas);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    lblTotal = caption(grpEtiquetas, QStringLiteral("Total"), kDescriptionPoints);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    txtQtdeCaixas = dataText(grpEtiquetas, QStringLiteral("txtQtdeCaixas"), kDescriptionPoints);
    txtQtdeCaixas->setMinimumWidth(90);
    txtQtdeCaixas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer->addWidget(ProgressBar1, 1);
    footer->addStretch(1);
    footer->addWidget(lblTotal);
    footer->addWidget(txtQtdeCaixas);
    column->addLayout(footer);

    bind(btnContador, &QPushButton::clicked, &TF_EnderecamentoCaixa::btnContadorClick);
    bind(ckbManual, &QCheckBox::toggled, &TF_EnderecamentoCaixa::ckbManualClick);
    return grpEtiquetas;
}

// Hides every column first and then shows those of kGridColumns, so ids and helper fields of the
// query stay out of sight; a listed field that the query lacks is skipped. The scale is 11 / 8 =
// 1.375, so a width of 70 becomes 96 and one of 260 becomes 357, with fractions dropped. The last
// visible column stretches beyond its width.
void TF_EnderecamentoCaixa::setUpGridColumns()
{
    Platform::QueryModel *model = m_boxList.model();
    QTableView *table = cxGrid1->table();
    const double scale = double(kGridPoints) / 8;
    for (int c = 0; c < model->columnCount(); ++c)
        table->setColumnHidden(c, true);
    for (const GridColumn &gc : kGridColumns) {
        const int c = model->columnOf(QString::fromLatin1(gc.field));
        if (c < 0)
            continue;
        table->setColumnHidden(c, false);
        table->setColumnWidth(c, int(gc.width * scale));
    }
    table->horizontalHeader()->setStretchLastSection(true);
}

// ---- Wiring

template <typename Sender, typename Signal>
void TF_EnderecamentoCaixa::bind(Sender *sender, Signal signal, void (TF_EnderecamentoCaixa::*handler)())
{
    // The lambda takes no parameters, so signals with arguments, such as clicked(bool), fit the
    // same handlers. Passing this as the context ends the connection with the screen. The guard
    // matters because an exception must not pass out of a slot into Qt's event loop.
    connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
}

template <typename Field>
void TF_EnderecamentoCaixa::bindExit(Field *field, void (TF_EnderecamentoCaixa::*handler)())
{
    connect(field, &Field::exited, this, [this, field, handler] {
        // focusBack() takes the focus from the field the operator had gone to, which makes that
        // field exit as well. Without this test a refused chamber would also run EdtEnderecoExit()
        // while the focus is on its way back.
        if (m_refocusing)
            return;
        guarded([this, field, handler] {
            try {
                (this->*handler)();
            } catch (...) {
                // A failed exit keeps the operator in the field, as leaving it never happened.
                focusBack(field);
                // Passed on to guarded(), which reports it; the focus is already back in the field
                // by then.
                throw;
            }
        });
    });
}

// The flag is up only while setFocus() runs, and the exit handlers check it. The rollback restores
// the earlier value, not plain false, so nested calls do not lower the flag too soon.
void TF_EnderecamentoCaixa::focusBack(QWidget *field)
{
    const QScopedValueRollback<bool> refocusing(m_refocusing, true);
    field->setFocus(Qt::OtherFocusReason);
}

// The scope lasts until show() has returned and its result has been taken. Scopes nest: guarded()
// opens one around a handler, and a message box inside that handler opens another. m_reader must
// exist by then, so handlers count on FormCreate() having run.
template <typename Show>
std::invoke_result_t<Show &> TF_EnderecamentoCaixa::modal(Show &&show)
{
    const Platform::SerialReader::ProcessingScope waiting(m_reader);
    return show();
}

void TF_EnderecamentoCaixa::messageBox(StandardDialogs::Icon icon, const QString &text)
{
    modal([&] { StandardDialogs::instance().message(this, icon, text, StandardDialogs::Buttons::Ok); });
}

// The entire handler runs inside the modal scope, not just the error dialog, so a serial label
// cannot be processed in the middle of a change of chamber or address.
void TF_EnderecamentoCaixa::guarded(const std::function<void()> &work)
{
    // The guard shows its error dialog after the handler failed, still inside run().
    modal([&] { Platform::EventGuard::run(work); });
}

// ---- Lifecycle

void TF_EnderecamentoCaixa::FormCreate()
{
    TF_Single_Form5::FormCreate();
    F_ImpressaoEtiquetasMensagem = new TF_ImpressaoEtiquetasMensagem(this);
    m_reader = new Platform::SerialReader(this);
    m_reader->setObjectName(QStringLiteral("ComPortLeitor"));
    connect(m_reader, &Platform::SerialReader::packet, this, [this](const QString &text) {
        // The packet signal is connected directly rather than with bind(), because the handler
        // needs the text; the guard is the same.
        guarded([this, text] { ComDataPacketLeitorPacket(text); });
    });
    // QLineEdit has no exited signal as the numeric and date edits have, so bindExit() cannot
    // serve it and eventFilter() watches for the loss of focus instead.
    EditCodBar->installEventFilter(this);
    edtData->setValue(QDate::currentDate());
    btnExecutaClick();
}

// Resets manual mode, the counter and the date each time the screen is shown, but not the chosen
// chamber and address. The settings must be loaded before chooseInputMode(), which reads them. The
// reader is opened last because a failure shows a modal message, and by then the rest of the
// screen is in its final state.
void TF_EnderecamentoCaixa::FormShow()
{
    TF_Single_Form5::FormShow();
    ckbManual->setChecked(false);
    v_contador_caixas = 0;
    showCounter();
    edtData->setValue(QDate::currentDate());
    m_settings.load(U_TORVI::F_EmpresaAtual(), U_TORVI::F_NomeEstacao());
    m_boxList.openUltima(QVariant());
    Q_UltimaAfterOpen();
    DadosEntrada.clear();
    EditCamara->setFocus(Qt::OtherFocusReason);
    chooseInputMode();
    openReader();
}

// Closes the port first, so the method also works when the reader is already open, and then opens
// it with the stored settings. A failure is only reported: the screen stays in use, and the
// operator can change the port with b_configurar.
void TF_EnderecamentoCaixa::openReader()
{
    m_reader->close();
    Platform::SerialSettings settings = m_reader->settings();
    settings.load(Platform::serialSettingsPath());
    if (!m_reader->open(settings))
        Pr_MensagemPainel(QStringLiteral("Não foi possível iniciar o leitor na porta: ") + settings.portName);
}

// With tecladoLeitor() set, labels are typed into the barcode edit, and the CodBar Manual button
// is hidden; otherwise the edit is hidden and the button offers manual entry. As with btnImportar,
// the button follows the visibility of its tool bar action, so the action is switched too.
void TF_EnderecamentoCaixa::chooseInputMode()
{
    const bool typed = m_settings.tecladoLeitor();
    pnlCodigoBarras->setVisible(typed);
    EditCodBar->setVisible(typed);
    Label12->setVisible(typed);
    B_CodBarManual->setVisible(!typed);
    for (QAction *action : ToolBar1->actions())
        if (ToolBar1->widgetForAction(action) == B_CodBarManual)
            action->setVisible(!typed);
}

void TF_EnderecamentoCaixa::showEvent(QShowEvent *event)
{
    // The base runs FormShow under the event guard, whose error dialog is modal.
    modal([&] { TF_Single_Form5::showEvent(event); });
}

void TF_EnderecamentoCaixa::closeEvent(QCloseEvent *event)
{
    // The guard deals with a failure while closing the port or saving, so the base class still
    // gets the event and the window can close.
    guarded([this] { FormClose(); });
    TF_Single_Form5::closeEvent(event);
}

// Releases the port and then stores the reader's current settings, the ones openReader() loads the
// next time the screen is shown. Without a reader there is nothing to release or store.
void TF_EnderecamentoCaixa::FormClose()
{
    if (!m_reader)
        return;
    m_reader->close();
    m_reader->settings().save(Platform::serialSettingsPath());
}

bool TF_EnderecamentoCaixa::eventFilter(QObject *watched, QEvent *event)
{
    // The reason for the loss of focus is not examined, so switching to another window reads a
    // typed code too. The event is still passed on, because the edit must process it as well.
    if (watched == EditCodBar && event->type() == QEvent::FocusOut && !m_refocusing)
        guarded([this] { EditCodBarExit(); });
    return TF_Single_Form5::eventFilter(watched, event);
}

// The message dialog is also a child of the screen. Deleting it here removes it from the list of
// children, so Qt does not delete it a second time, and the pointer is cleared because it would
// dangle.
void TF_EnderecamentoCaixa::FormDestroy()
{
    TF_Single_Form5::FormDestroy();
    delete F_ImpressaoEtiquetasMensagem;
    F_ImpressaoEtiquetasMensagem = nullptr;
}

// ---- Chamber and address

void TF_EnderecamentoCaixa::EditCamaraExit()
{
    // Three results are possible: code 0 clears the selection, a code found for the current
    // company selects its chamber, and an unknown one shows an error and clears the selection. The
    // lookup has its own block so that the busy cursor is gone before the message box opens.
    const qint64 code = EditCamara->value();
    if (code != 0) {
        std::optional<Addressing::Chamber> chamber;
        {
            const Platform::BusyCursor busy;
            chamber = ChamberSelection::chamberByCode(code, U_TORVI::F_EmpresaAtual());
        }
        if (chamber) {
            Label2->setText(chamber->descricao);
            // Both keys are kept because they serve different calls: the id goes to the label
            // reading and the address lookups, the code to the list's filter. They must change
            // together, or the list would show another chamber than the one receiving the boxes.
            v_id_camara = chamber->id;
            m_codigoCamara = code;
        } else {
            messageBox(
                StandardDialogs::Icon::Error,
                QStringLiteral("Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por favor, verifique!"));
            Label2->clear();
            v_id_camara = 0;
            m_codigoCamara = 0;
            // This branch does not throw, so bindExit() would not bring the focus back by itself.
            focusBack(EditCamara);
        }
    } else {
        Label2->clear();
        v_id_camara = 0;
        m_codigoCamara = 0;
    }
    // Reached from all three branches; with the id at 0, reloadList() empties the list instead of
    // querying.
    reloadList();
}

// An address belongs to one chamber, so editing the chamber drops it at once; otherwise a label
// could be placed at an address of the previous chamber.
void TF_EnderecamentoCaixa::EditCamaraChange()
{
    EdtEndereco->clear();
    LblEndereco->clear();
    v_id_endereco = 0;
}

void TF_EnderecamentoCaixa::b_camaraClick()
{
    // Moving the focus first makes a field being edited elsewhere run its exit before the lookup
    // opens.
    EditCamara->setFocus(Qt::OtherFocusReason);
    const QString sql = ChamberSelection::chamberLookupSql(U_TORVI::F_EmpresaAtual());
    const QVariant code = modal([&] { return lookupDialog()->Open(sql, 1, 1, 1, pgWordSearch, QString()); });
    // A null value means nothing was picked, and the current chamber and address stay as they are.
    if (code.isNull())
        return;
    EditCamara->setValue(code);
    // Called directly because the focus stays in EditCamara, so no exit would run now; it resolves
    // the code to an id and reloads the list.
    EditCamaraExit();
}

void TF_EnderecamentoCaixa::EdtEnderecoExit()
{
    const qint64 code = EdtEndereco->value();
    // The address is optional: an empty field, or 0, means the chamber as a whole, shown as a
    // dash.
    if (code <= 0) {
        v_id_endereco = 0;
        LblEndereco->setText(QStringLiteral("-"));
    } else if (const auto address = ChamberSelection::activeAddressByCode(v_id_camara, code)) {
        LblEndereco->clear();
        // A blocked address throws out of here after its message, so the id is not taken over and
        // bindExit() returns the operator to the field. The "S" selects the standard message box.
        Pr_ValidaEnderecamentoBloqueado(address->id, QStringLiteral("S"));
        v_id_endereco = address->id;
        LblEndereco->setText(address->descricao);
    } else {
        messageBox(StandardDialogs::Icon::Information, QStringLiteral("Endereço inválido ou não cadastrado!"));
        // Unlike an unknown chamber, an unknown address does not hold the operator in the field:
        // it falls back to no address, and the list is reloaded for the whole chamber.
        v_id_endereco = 0;
        EdtEndereco->setValue(0);
        LblEndereco->setText(QStringLiteral("-"));
    }
    reloadList();
}

void TF_EnderecamentoCaixa::b_enderecoClick()
{
    // The lookup lists the addresses of one chamber, so a chamber has to be selected first.
    if (v_id_camara == 0) {
        Pr_Mensagem(QStringLiteral("Atenção! Câmara Destino não informada!"), false, true, false, 18);
        EditCamara->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString sql = ChamberSelection::addressLookupSql(v_id_camara);
    EdtEndereco->setFocus(Qt::OtherFocusReason);
    const QVariant code = modal([&] { return lookupDialog()->Open(sql, 1, 2, 1, pgWordSearch, QString()); });
    if (code.isNull())
        return;
    EdtEndereco->setValue(code);
    const auto address = ChamberSelection::addressInChamber(v_id_camara, code);
    // If the picked code is not found in the chamber, a default Address stands in, so the lines
    // below need no separate case for it.
    const Addressing::Address chosen = address.value_or(Addressing::Address{});
    Pr_ValidaEnderecamentoBloqueado(chosen.id, QStringLiteral("S"));
    // Assigned after the block check, which throws for a blocked address. The list is not reloaded
    // here; EdtEnderecoExit() checks the code again and reloads when the focus leaves the field.
    v_id_endereco = chosen.id;
    LblEndereco->setText(chosen.descricao);
}

void TF_EnderecamentoCaixa::setLookupDialog(TF_PesquisaGlobal5 *dialog)
{
    m_lookup = dialog;
}

TF_PesquisaGlobal5 *TF_EnderecamentoCaixa::lookupDialog()
{
    // Created at the first lookup and then reused. A dialog passed to setLookupDialog() is used
    // instead and does not become a child of this screen.
    if (!m_lookup)
        m_lookup = new TF_PesquisaGlobal5(this);
    return m_lookup;
}

// ---- List and panel

void TF_EnderecamentoCaixa::ckbxDataClick()
{
    // Switching the filter off also empties the date, and switching it on starts again from today
    // instead of the date used before.
    if (ckbxData->isChecked()) {
        edtData->setEnabled(true);
        edtData->setValue(QDate::currentDate());
    } else {
        edtData->setEnabled(false);
        edtData->clearValue();
    }
    btnExecutaClick();
}

void TF_EnderecamentoCaixa::edtDataExit()
{
    btnExecutaClick();
}

void TF_EnderecamentoCaixa::btnExecutaClick()
{
    // The list is told whether it filters by date before it is opened, and Q_CaixasBeforeOpen()
    // reads the same check box for the date itself, so the two agree.
    m_boxList.setDateFilter(ckbxData->isChecked());
    reloadList();
}

void TF_EnderecamentoCaixa::reloadList()
{
    // The list shows the chamber the labels go to; a code that was refused lists nothing.
    if (v_id_camara == 0) {
        clearList();
        return;
    }
    {
        const Platform::BusyCursor busy;
        // The order matters: the query is opened, then every row is loaded if the grid is not in
        // grid mode, then the grid is painted, and the totals come last. repaint() draws
        // immediately, where update() would wait for the event loop and so for the totals.
        m_boxList.open(Q_CaixasBeforeOpen());
        if (!cxGrid1->gridMode())
            m_boxList.model()->fetchAll(); // the dynamic filters work on every row
        // The first rows are on the screen before the totals read the whole list.
        if (cxGrid1->isVisible())
            cxGrid1->repaint();
        Q_CaixasAfterOpen();
    }
}

// Closes both queries and then runs the same refresh as after opening, so the transfer button, the
// total and the last-label panel follow the emptied list instead of keeping values of the previous
// chamber.
void TF_EnderecamentoCaixa::clearList()
{
    m_boxList.close();
    m_boxList.Q_Ultima.close();
    Q_CaixasAfterOpen();
}

// Turns the screen's selection into the list's filter. An idEndereco of 0 stands for no chosen
// address. The date is filled in only when the box is ticked, and an empty date edit then gives an
// invalid QDate.
BoxList::Filter TF_EnderecamentoCaixa::Q_CaixasBeforeOpen() const
{
    BoxList::Filter filter;
    filter.codigoCamara = m_codigoCamara;
    filter.idEndereco = v_id_endereco;
    if (ckbxData->isChecked())
        filter.data = edtData->value().value_or(QDate());
    return filter;
}

// Refreshes what depends on the list's contents: the transfer button, the total, which stays blank
// when it is null, and the panel, for which the list names the label to load. It runs after
// opening and after closing.
void TF_EnderecamentoCaixa::Q_CaixasAfterOpen()
{
    btnTransferirCamara->setVisible(m_boxList.qtdeImportado() > 0);
    const QVariant total = m_boxList.qtdeCaixas();
    txtQtdeCaixas->setText(total.isNull() ? QString() : Platform::Field(QString(), total).asString());
    m_boxList.openUltima(m_boxList.idUltima());
    Q_UltimaAfterOpen();
}

void TF_EnderecamentoCaixa::Q_UltimaAfterOpen()
{
    const Addressing::LastLabel label = m_boxList.lastLabel();
    txtDescricao->setText(label.descricao);
    txtNumeroLote->setText(label.numeroLote);
    txtDataProducao->setText(label.dataProducao);
    txtQuantidade->setText(label.quantidade);
    txtNumeroCaixa->setText(label.numeroCaixa);
    txtPesoBruto->setText(label.pesoBruto);
    txtTaraTotal->setText(label.taraTotal);
    txtPesoLiquido->setText(label.pesoLiquido);
}

void TF_EnderecamentoCaixa::showCounter()
{
    txtContador->setText(counterText(v_contador_caixas));
}

void TF_EnderecamentoCaixa::btnContadorClick()
{
    // Resetting the screen's counter is enough, because Pr_EnderecarCaixa() copies it into the
    // reading logic before each label. The text equals counterText(0).
    v_contador_caixas = 0;
    txtContador->setText(QStringLiteral("000000"));
}

void TF_EnderecamentoCaixa::AtivarFiltrosClick()
{
    modal([this] { U_TORVI::Pr_FiltrosDinamicos(*cxGrid1, true, true, true); }); // it warns in a message box
}

void TF_EnderecamentoCaixa::DesativarFiltrosClick()
{
    U_TORVI::Pr_FiltrosDinamicos(*cxGrid1, false, false, true);
}

// ---- Messages and rules

int TF_EnderecamentoCaixa::Pr_Mensagem(const QString &Msg, bool Sim, bool OK, bool Nao, int TamanhoFonte)
{
    // A single dialog serves all operator messages, so every call sets the buttons, caption, font
    // size and text again; whatever it left out would remain from the previous message. The flags
    // show the yes, OK and no buttons, and the return value is the answer the dialog recorded.
    TF_ImpressaoEtiquetasMensagem &d = *F_ImpressaoEtiquetasMensagem;
    d.SpeedButton2->setVisible(Sim);
    d.SpeedButton1->setVisible(OK);
    d.SpeedButton3->setVisible(Nao);
    d.Panel1->setCaption(QString());
    QFont font = d.Label1->font();
    font.setPointSize(TamanhoFonte);
    d.Label1->setFont(font);
    d.Label1->setText(Msg);
    modal([&d] { return d.exec(); });
    return d.resultado;
}

int TF_EnderecamentoCaixa::Pr_MensagemPainel(const QString &Msg)
{
    // Uses the same dialog as Pr_Mensagem(), laid out by setPanelMessage() for a panel message.
    setPanelMessage(*F_ImpressaoEtiquetasMensagem, Msg);
    modal([this] { return F_ImpressaoEtiquetasMensagem->exec(); });
    return F_ImpressaoEtiquetasMensagem->resultado;
}

// Returns normally only when the address is not blocked. Otherwise it shows the reason, in a
// standard box when P_Msg is "S" and in the operator dialog for other values, and throws, so
// callers need no result to test but must not have changed the selection yet.
void TF_EnderecamentoCaixa::Pr_ValidaEnderecamentoBloqueado(double P_id_endereco_almoxarifado, const QString &P_Msg)
{
    const auto reason = Addressing::AddressRules::blockReason(P_id_endereco_almoxarifado);
    if (!reason)
        return;
    const QString message = Addressing::AddressRules::blockMessage(*reason, P_Msg);
    if (P_Msg == QLatin1String("S"))
        messageBox(StandardDialogs::Icon::Error, message);
    else
        Pr_Mensagem(message, false, true, false, 18);
    throw Platform::SilentAbort();
}

bool TF_EnderecamentoCaixa::F_ValidaPermiteMisturarProdutos(double P_id_camara, double P_id_endereco,
                                                           const QString &P_Numero_Caixa)
{
    // A refusal is shown here and returned as false without an exception, so the caller has to
    // test the result, unlike with Pr_ValidaEnderecamentoBloqueado().
    const auto refusal = m_rules.mixingRefusal(P_id_camara, P_id_endereco, P_Numero_Caixa);
    if (!refusal)
        return true;
    Pr_Mensagem(*refusal, false, true, false, 18);
    return false;
}

// There are three ways out: true when accepted, an exception after the message when the outcome is
// Blocked, and false after the message for the remaining outcomes. A caller must be ready for both
// false and the exception. The station's informarEndereco() setting is part of the check.
bool TF_EnderecamentoCaixa::validaEnderecoCamara(double id_camara, double id_endereco)
{
    using Outcome = Addressing::AddressRules::Capacity::Outcome;
    const auto check = m_rules.capacity(id_camara, id_endereco, m_settings.informarEndereco());
    if (check.outcome == Outcome::Accepted)
        return true;
    Pr_Mensagem(check.message, false, true, false, 18);
    if (check.outcome == Outcome::Blocked)
        throw Platform::SilentAbort();
    return false;
}

// ---- Label reading

void TF_EnderecamentoCaixa::ComDataPacketLeitorPacket(const QString &Str)
{
    // Pr_EnderecarCaixa() takes the label from this member, not from a parameter. Trimming removes
    // the line ends and blanks around the text, so a code scanned through the port and the same
    // code typed by hand are read alike.
    DadosEntrada = Str.trimmed();
    {
        // Pr_PreparaLeitor .. Pr_LiberaLeitor: labels arriving meanwhile wait their turn.
        const Platform::SerialReader::ProcessingScope processing(m_reader);
        Pr_EnderecarCaixa();
    }
    DadosEntrada.clear();
}

void TF_EnderecamentoCaixa::Pr_EnderecarCaixa()
{
    // The counter is copied in before the reading and back afterwards, so the reading logic
    // decides whether a label counts, and a reset made on the screen takes effect with the next
    // label.
    m_reading.v_contador_caixas = v_contador_caixas;
    Addressing::ReadingResult result;
    {
        const Platform::BusyCursor busy;
        result = m_reading.read(DadosEntrada, v_id_camara, v_id_endereco);
    }
    // The busy cursor has ended with the block above, before showReading(), which may wait for the
    // operator in a dialog.
    v_contador_caixas = m_reading.v_contador_caixas;
    showReading(result);
}

void TF_EnderecamentoCaixa::showReading(const Addressing::ReadingResult &result)
{
    using Outcome = Addressing::ReadingResult::Outcome;
    using Display = Addressing::ReadingResult::Display;
    switch (result.outcome) {
    case Outcome::Accepted:
    // A box that is already in place is confirmed like an accepted one, with the same reload and
    // sound. The sound comes after the reload, so by then the box's row and the totals are up to
    // date.
    case Outcome::AlreadyInPlace:
        showCounter();
        reloadList();
        Platform::Sound::play(QStringLiteral("Ok.wav"));
        return;
    case Outcome::DatabaseFailure:
        // The box is on the shelf but not in the stock: the operator must know. The
        // operator message plays the error sound itself.
        Pr_Mensagem(result.message, false, true, false, 18);
        return;
    // A refusal leaves the counter display and the list alone. The reading logic chooses between
    // the panel and the plain message; both use the operator dialog.
    case Outcome::Refused:
        if (result.display == Display::Panel)
            Pr_MensagemPainel(result.message);
        else
            Pr_Mensagem(result.message, false, true, false, 18);
        return;
    }
}

// Leaving the field is what submits the code, and the focus then returns to the emptied field, so
// labels can be scanned one after another. Blank text is ignored, which lets the operator leave
// the field. If the reading throws, the last two lines are skipped and the text stays.
void TF_EnderecamentoCaixa::EditCodBarExit()
{
    const QString text = EditCodBar->text();
    if (text.trimmed().isEmpty())
        return;
    ComDataPacketLeitorPacket(text);
    focusBack(EditCodBar);
    EditCodBar->clear();
}

void TF_EnderecamentoCaixa::B_CodBarManualClick()
{
    const std::optional<QString> answer = modal([this] {
        return StandardDialogs::instance().input(this, QStringLiteral("Código de Barras - Manual"),
                                                 QStringLiteral("Código de Barras"), QString());
    });
    // A missing answer and blank text both read nothing; other text takes the same path as a
    // scanned label.
    if (answer && !answer->trimmed().isEmpty())
        ComDataPacketLeitorPacket(*answer);
}

// The port is closed while its settings are edited and reopened afterwards whatever the answer: if
// the dialog is not accepted, settings still holds the previous values, which are saved and used
// again. Returning early on a cancel would leave the reader closed.
void TF_EnderecamentoCaixa::b_configurarClick()
{
    m_reader->close();
    Platform::SerialSettings settings = m_reader->settings();
    {
        SerialSettingsDialog dialog(settings, this);
        if (modal([&dialog] { return dialog.exec(); }) == QDialog::Accepted)
            settings = dialog.settings();
    }
    settings.save(Platform::serialSettingsPath());
    if (!m_reader->open(settings))
        messageBox(StandardDialogs::Icon::Error,
                   QStringLiteral("Não foi possível abrir a porta de comunicação: ") + settings.portName);
}

// Bound to toggled, so it also runs when the code unticks the box after a failed approval, and the
// focus then goes to the barcode edit if that can take it. Ticking the box starts the supervisor's
// approval.
void TF_EnderecamentoCaixa::ckbManualClick()
{
    if (!ckbManual->isChecked()) {
        if (EditCodBar->isVisible() && EditCodBar->isEnabled())
            EditCodBar->setFocus(Qt::OtherFocusReason);
        return;
    }
    Pr_AprovaManual();
}

// The box is already ticked while the login is open, so a login that was not made has to untick
// it. The dialog is kept until the end of the method because the approving user's name is read
// from it after it closes.
void TF_EnderecamentoCaixa::Pr_AprovaManual()
{
    const std::unique_ptr<TF_Login_Aprovacao> dialog = std::make_unique<TF_Login_Aprovacao>(this);
    dialog->Usuario->setText(U_TORVI::F_UsuarioBanco().toUpper());
    modal([&dialog] { return dialog->exec(); });
    if (dialog->Conectou)
        Pr_ValidaPermissaoManual(dialog->Usuario->text().toUpper());
    else
        ckbManual->setChecked(false);
}

void TF_EnderecamentoCaixa::Pr_ValidaPermissaoManual(const QString &Usuario)
{
    Platform::Query q;
    q.setSql(QStringLiteral("SELECT nvl(PERMITE_ENDERECAMENTO_MANUAL,0) PERMITE FROM torvi_rh.funcionario "
                            "WHERE username = :usuario"));
    q.setText(QStringLiteral("usuario"), Usuario);
    q.open();
    // The permission must be exactly 1. A user without a row in the table is refused, and so is
    // one whose value is null, which nvl turns into 0.
    if (q.isEmpty() || q.field(QStringLiteral("PERMITE")).asInteger() != 1) {
        messageBox(StandardDialogs::Icon::Error,
                   QStringLiteral("Atenção! Usuário sem permissão de digitar o codigo de barras manualmente!\r"
                                  "Verifique as permissões no cadastro de funcionário!"));
        // Unticked before the throw, so the box does not go on showing a manual mode that was
        // refused; the exception also skips Pr_HabilitaCodBar().
        ckbManual->setChecked(false);
        throw Platform::SilentAbort();
    }
    Pr_HabilitaCodBar();
}

// Reached only after a login whose user has the permission. In serial mode the edit is hidden, so
// it is enabled but does not get the focus.
void TF_EnderecamentoCaixa::Pr_HabilitaCodBar()
{
    EditCodBar->setEnabled(true);
    EditCodBar->setReadOnly(false);
    if (EditCodBar->isVisible())
        EditCodBar->setFocus(Qt::OtherFocusReason);
}
