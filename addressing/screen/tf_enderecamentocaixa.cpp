/*
 * Builds the addressing screen in code and turns what the operator does into calls on an
 * AddressingSession, whose signals bring the results back to the labels, the grid and the counter.
 * bind() and bindExit() run their handlers under guarded(), which catches errors in the event
 * guard and holds the reader meanwhile. Labels from the serial port, a typing scanner or the
 * manual prompt meet in read(). build() must precede create(), and show() starts the session
 * before it opens the reader. A close asked for during a reading is put off until that reading
 * ends.
 */
#include "tf_enderecamentocaixa.h"
#include "tf_enderecamentocaixa_p.h"


#include "platform/fieldedits.h"
#include "dialogs/serialsettingsdialog.h"
#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "dialogs/tf_login_aprovacao.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "platform/gridview.h"
#include "platform/keyboardscanner.h"
#include "platform/operatorlog.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "platform/serialreader.h"
#include "platform/serialsettings.h"
#include "platform/valuelabel.h"
#include "services/utorvi.h"
#include "transfers/tf_enderecamentocaixatransferencia.h"
#include "undodialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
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
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using Addressing::AddressingSession;
using Platform::StandardDialogs;

namespace {

// Operators read the screen from a distance: type sizes well above the form's 8 points.
constexpr int kCaptionPoints = 11;
constexpr int kCodePoints = 16;
constexpr int kDescriptionPoints = 13;
constexpr int kPanelValuePoints = 12;
constexpr int kCounterPoints = 30;
// As wide as a chamber's or an address's description.
const char *const kWidestDescription = QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Câmara 00 - Descrição da câmara");
constexpr int kGridPoints = 11;
constexpr int kGridRowHeight = 28;

const QColor kNavy(0, 0, 128);

// The placement line's background: each kind told apart at a glance, white text on all.
QColor placementColour(Addressing::Placement::Kind kind)
{
    using Kind = Addressing::Placement::Kind;
    switch (kind) {
    case Kind::First:
        return QColor(0, 128, 0);
    case Kind::Moved:
        return QColor(184, 84, 0);
    case Kind::AlreadyThere:
        return QColor(80, 96, 120);
    case Kind::AddressChosen:
        return QColor(0, 90, 160);
    case Kind::None:
        break;
    }
    // An invalid colour is the answer for Kind::None; showPlacement() tests isValid() and then
    // leaves the line with its panel's own background.
    return QColor();
}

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

// A value shown in bold navy, as the descriptions and the panel's data texts are;
// widest: a text as wide as its values.
Platform::ValueLabel *dataText(QWidget *parent, const QString &name, int points, const QString &widest)
{
    auto *label = new Platform::ValueLabel(widest, parent);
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
    // A click leaves the focus where it was, so the field being edited is not left by it.
    // b_camaraClick() and b_enderecoClick() then move the focus themselves.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(40, 40);
    return button;
}

// One visible column of the list: the field in the query, the title, marked for translation here
// and translated in buildLabels(), and the width in pixels before setUpGridColumns() scales it.
struct GridColumn
{
    const char *field;
    const char *title;
    int width;
};

// Widths of the original at 8 points, scaled with the grid's type.
const GridColumn kGridColumns[] = {
    {"CODIGO_PRODUTO", QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Código"), 70},
    {"DESCRICAO_PRODUTO", QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Produto"), 260},
    {"DATA", QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Data"), 72},
    {"USUARIO", QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Usuário"), 101},
    {"NUMERO_CAIXA", QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Nº Caixa"), 84},
    {"DESCRICAO_ENDERECO_ALMOXARIFAD", QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Endereço"), 109},
};

} // namespace

// ---- The screen

TF_EnderecamentoCaixa::TF_EnderecamentoCaixa(QWidget *parent)
    : TF_Single_Form5(parent), d(std::make_unique<TF_EnderecamentoCaixaPrivate>(this))
{
    setObjectName(QStringLiteral("F_EnderecamentoCaixa"));
    setWindowTitle(tr("Endereçamento"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    // The widgets must exist before FormCreate(): it leads to create(), which writes today's date
    // into edtData. The reader and the message dialog, in turn, exist only after create().
    d->build();
    // Fits a 1024 x 768 terminal with its title bar; larger than the original's
    // 747 x 632 because every text is larger.
    setMinimumSize(880, 660);
    resize(1024, 720);
    FormCreate();
}

TF_EnderecamentoCaixa::~TF_EnderecamentoCaixa()
{
    // During destruction the call resolves to this class's FormDestroy(), and d is still alive for
    // it because members are destroyed after the destructor's body.
    FormDestroy();
}

Addressing::AddressingSession &TF_EnderecamentoCaixa::session() const
{
    return d->session;
}

void TF_EnderecamentoCaixa::Pr_ValidaEnderecamentoBloqueado(double P_id_endereco_almoxarifado, const QString &P_Msg)
{
    d->session.Pr_ValidaEnderecamentoBloqueado(P_id_endereco_almoxarifado, P_Msg);
}

bool TF_EnderecamentoCaixa::F_ValidaPermiteMisturarProdutos(double P_id_camara, double P_id_endereco,
                                                           const QString &P_Numero_Caixa)
{
    return d->session.F_ValidaPermiteMisturarProdutos(P_id_camara, P_id_endereco, P_Numero_Caixa);
}

bool TF_EnderecamentoCaixa::validaEnderecoCamara(double id_camara, double id_endereco)
{
    return d->session.validaEnderecoCamara(id_camara, id_endereco);
}

TF_ImpressaoEtiquetasMensagem *TF_EnderecamentoCaixa::messageDialog() const
{
    return d->F_ImpressaoEtiquetasMensagem;
}

// Holds the reader until Pr_LiberaLeitor() is called, so a caller has to release it on its error
// paths too. Inside the screen, read() and modal() use a scope object instead, which lets go even
// when an exception passes.
void TF_EnderecamentoCaixa::Pr_PreparaLeitor()
{
    d->reader->beginProcessing();
}

void TF_EnderecamentoCaixa::Pr_LiberaLeitor()
{
    d->reader->endProcessing();
}

Platform::SerialReader *TF_EnderecamentoCaixa::ComPortLeitor() const
{
    return d->reader;
}

QProgressBar *TF_EnderecamentoCaixa::ProgressBar1() const
{
    return d->ProgressBar1;
}

Addressing::BoxList &TF_EnderecamentoCaixa::boxList() const
{
    return d->session.boxList();
}

// A dialog set here is used by later lookups, because lookupDialog() creates one only while the
// pointer is null.
void TF_EnderecamentoCaixa::setLookupDialog(TF_PesquisaGlobal5 *dialog)
{
    d->lookup = dialog;
}

// Goes straight to read(), past the hidden-screen check, the label tester and the event guard that
// a packet from the reader meets in create(). An exception from the reading therefore reaches the
// caller.
void TF_EnderecamentoCaixa::ComDataPacketLeitorPacket(const QString &Str)
{
    d->read(Str);
}

void TF_EnderecamentoCaixa::FormCreate()
{
    TF_Single_Form5::FormCreate();
    d->create();
}

void TF_EnderecamentoCaixa::FormShow()
{
    TF_Single_Form5::FormShow();
    d->show();
}

void TF_EnderecamentoCaixa::FormDestroy()
{
    TF_Single_Form5::FormDestroy();
    // The dialog was created with the screen as its parent. Deleting it here takes it off the
    // parent's list of children, so Qt does not delete it again, and the null pointer makes a
    // second FormDestroy() harmless.
    delete d->F_ImpressaoEtiquetasMensagem;
    d->F_ImpressaoEtiquetasMensagem = nullptr;
}

void TF_EnderecamentoCaixa::showEvent(QShowEvent *event)
{
    // The base runs FormShow under the event guard, whose error dialog is modal.
    d->modal([&] { TF_Single_Form5::showEvent(event); });
}

void TF_EnderecamentoCaixa::done(int result)
{
    // Every way out ends here: close() (Esc, Sair, the window's button) through the
    // dialog's close event, and reject() or accept() called from outside.
    // A label is being read (a dialog of its own is open): the screen closes when it is done.
    if (d->reading > 0) {
        // The result asked for is not kept. When the outermost read() finds this flag it clears it
        // and queues done() with Rejected.
        d->closeWanted = true;
        return;
    }
    // done() can also reach a screen that is not visible, and then there is no port to drain or
    // settings to save. The drain comes before close() because it needs the open port, and before
    // the base hides the screen because the packet handler drops labels for a hidden one.
    if (isVisible()) {
        d->guarded([this] {
            d->readWhatArrived();
            d->close();
        });
    }
    TF_Single_Form5::done(result);
}

// ---- Building and wiring

TF_EnderecamentoCaixaPrivate::TF_EnderecamentoCaixaPrivate(TF_EnderecamentoCaixa *screen)
    : q(screen), messages(screen, [this](const std::function<void()> &show) { modal(show); }),
      session(messages, screen),
      importDialogue(
          screen, [this] { return lookupDialog(); }, [this](const std::function<void()> &show) { modal(show); }),
      collectorImport(messages, importDialogue)
{
}

// The four panels come first: setTabOrder() uses widgets from three of them, and the slots
// connected in wireSession() write to labels, the grid and the counter. The list panel alone has a
// stretch, so it takes the extra height when the window grows.
void TF_EnderecamentoCaixaPrivate::build()
{
    buildToolBar();
    auto *layout = new QVBoxLayout(q->clientArea());
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    layout->addWidget(buildSelection());
    layout->addWidget(buildLastLabel());
    layout->addWidget(buildFilterBar());
    layout->addWidget(buildLabels(), 1);
    setTabOrder();
    wireSession();
    // This is the path for a scanner that types its labels. The object always exists, but
    // chooseInputMode() enables it only when the settings name such a scanner.
    keyboardScanner = new Platform::KeyboardScanner(q);
    QObject::connect(keyboardScanner, &Platform::KeyboardScanner::label, q,
                     [this](const QString &text) { guarded([this, text] { read(text); }); });
}

void TF_EnderecamentoCaixaPrivate::setTabOrder()
{
    // The chamber, the address, then the barcode whenever it can take the focus: a
    // label read right after choosing the address goes where it belongs. Qt skips
    // what is hidden or disabled.
    QWidget *order[] = {EditCamara, EdtEndereco, EditCodBar, ckbManual, ckbxData, edtData, btnTransferirCamara,
                        cxGrid1->table()};
    // setTabOrder() links two widgets at a time, so the eight entries need seven calls: chamber to
    // address, address to barcode, and so on to the grid's table.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// ---- Layout

void TF_EnderecamentoCaixaPrivate::buildToolBar()
{
    // The width is the text plus 20 pixels, but never under 70: a text of 90 pixels gives a button
    // of 110, one of 30 gives 70.
    auto fit = [](QToolButton *button) {
        button->setFixedWidth(std::max(70, button->fontMetrics().horizontalAdvance(button->text()) + 20));
    };
    b_configurar = q->addToolButton(QStringLiteral("b_configurar"), tr("S&canner"), tr("Configurar Scanner"));
    btnImportar = q->addToolButton(QStringLiteral("btnImportar"), tr("&Importar"));
    // The trial of a collector file goes with the import: hidden as it is.
    btnExperimentar = q->addToolButton(QStringLiteral("btnExperimentar"), tr("E&xperimentar"),
                                       tr("Experimentar um arquivo do coletor sem gravar nada"));
    for (QToolButton *hidden : {btnImportar, btnExperimentar}) {
        hidden->setVisible(false);
        // A hidden widget of a tool bar stays shown unless its action is hidden.
        for (QAction *action : q->ToolBar1->actions())
            if (q->ToolBar1->widgetForAction(action) == hidden)
                action->setVisible(false);
        // Hidden, but its click still works: a hidden action disables its widget.
        hidden->setEnabled(true);
    }
    SpeedButton2 = q->addToolButton(QStringLiteral("SpeedButton2"), tr("Transferir de &Câmara"));
    B_CodBarManual = q->addToolButton(QStringLiteral("B_CodBarManual"), tr("CodBar &Manual"));
    btnTestarEtiqueta = q->addToolButton(QStringLiteral("btnTestarEtiqueta"), tr("&Testar Etiqueta"),
                                         tr("Ler uma etiqueta sem gravar nada e ver cada verificação"));
    btnDesfazer = q->addToolButton(QStringLiteral("btnDesfazer"), tr("&Desfazer"),
                                   tr("Desfazer as últimas leituras desta tela, com a aprovação de um "
                                      "supervisor"));
    for (QToolButton *button :
         {b_configurar, btnImportar, btnExperimentar, SpeedButton2, B_CodBarManual, btnTestarEtiqueta, btnDesfazer})
        fit(button);

    bind(b_configurar, &QToolButton::clicked, &TF_EnderecamentoCaixaPrivate::b_configurarClick);
    bind(B_CodBarManual, &QToolButton::clicked, &TF_EnderecamentoCaixaPrivate::B_CodBarManualClick);
    bind(btnImportar, &QToolButton::clicked, &TF_EnderecamentoCaixaPrivate::btnImportarClick);
    bind(btnExperimentar, &QToolButton::clicked, &TF_EnderecamentoCaixaPrivate::btnExperimentarClick);
    bind(SpeedButton2, &QToolButton::clicked, &TF_EnderecamentoCaixaPrivate::SpeedButton2Click);
    bind(btnTestarEtiqueta, &QToolButton::clicked, &TF_EnderecamentoCaixaPrivate::btnTestarEtiquetaClick);
    bind(btnDesfazer, &QToolButton::clicked, &TF_EnderecamentoCaixaPrivate::btnDesfazerClick);
}

QWidget *TF_EnderecamentoCaixaPrivate::buildSelection()
{
    // A group box without a title, framed as the panels below it: a plain frame's top
    // line is clipped away where a fractional scale puts it between device pixels.
    auto *pnlSelecao = new QGroupBox(q->clientArea());
    pnlSelecao->setObjectName(QStringLiteral("pnlSelecao"));
    auto *grid = new QGridLayout(pnlSelecao);
    // The box keeps a title's room above: the panel stays as tall as the frame was.
    grid->setContentsMargins(10, 0, 10, 5);
    grid->setHorizontalSpacing(8);

    auto *Label1 = caption(pnlSelecao, tr("Câmara Destino"), kDescriptionPoints);
    Label1->setObjectName(QStringLiteral("Label1"));
    EditCamara = new Platform::NumericEdit(pnlSelecao);
    EditCamara->setObjectName(QStringLiteral("EditCamara"));
    b_camara = lookupButton(pnlSelecao, QStringLiteral("b_camara"), tr("Pesquisar câmaras (F3)"));
    Label2 = dataText(pnlSelecao, QStringLiteral("Label2"), kDescriptionPoints, tr(kWidestDescription));
    // The dash stands until the session signals chamberChanged, whose slot in wireSession()
    // replaces it with the description.
    Label2->setText(QStringLiteral("-"));

    auto *Label3 = caption(pnlSelecao, tr("Endereço"), kDescriptionPoints);
    Label3->setObjectName(QStringLiteral("Label3"));
    EdtEndereco = new Platform::NumericEdit(pnlSelecao);
    EdtEndereco->setObjectName(QStringLiteral("EdtEndereco"));
    b_endereco = lookupButton(pnlSelecao, QStringLiteral("b_endereco"), tr("Pesquisar endereços (F3)"));
    LblEndereco = dataText(pnlSelecao, QStringLiteral("LblEndereco"), kDescriptionPoints, tr(kWidestDescription));
    LblEndereco->setText(QStringLiteral("-"));

    for (Platform::NumericEdit *edit : {EditCamara, EdtEndereco}) {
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

    // Leaving either field is what validates it. The chamber has a second connection, for each
    // change of its text, because an edited code makes the address below it out of date before the
    // field is left.
    bindExit(EditCamara, &TF_EnderecamentoCaixaPrivate::EditCamaraExit);
    bindExit(EdtEndereco, &TF_EnderecamentoCaixaPrivate::EdtEnderecoExit);
    bind(EditCamara, &QLineEdit::textChanged, &TF_EnderecamentoCaixaPrivate::EditCamaraChange);
    bind(b_camara, &QToolButton::clicked, &TF_EnderecamentoCaixaPrivate::b_camaraClick);
    bind(b_endereco, &QToolButton::clicked, &TF_EnderecamentoCaixaPrivate::b_enderecoClick);
    // F3 whatever the shift state, as the key code alone decides.
    QObject::connect(EditCamara, &Platform::NumericEdit::keyDown, q, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3)
            guarded([this] { b_camaraClick(); });
    });
    QObject::connect(EdtEndereco, &Platform::NumericEdit::keyDown, q, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3)
            guarded([this] { b_enderecoClick(); });
    });
    return pnlSelecao;
}

QWidget *TF_EnderecamentoCaixaPrivate::buildLastLabel()
{
    auto *grpUltimaEtiqueta = new QGroupBox(tr("Última Etiqueta"), q->clientArea());
    grpUltimaEtiqueta->setObjectName(QStringLiteral("grpUltimaEtiqueta"));
    grpUltimaEtiqueta->setFont(sized(kCaptionPoints, true));
    auto *grid = new QGridLayout(grpUltimaEtiqueta);
    grid->setContentsMargins(10, 4, 10, 6);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);

    // One value of the panel. text points to the member that receives the new label, row and
    // column give the caption's cell with the value in the next column, number right-aligns it,
    // and widest is a sample as wide as the values get.
    struct Item
    {
        const char *caption;
        Platform::ValueLabel **text;
        const char *name;
        int row;
        int column;
        bool number;
        const char *widest;
    };
    const Item items[] = {
        {QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Produto"), &txtDescricao, "txtDescricao", 0, 0, false,
         QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "000000 - Descrição do produto")},
        {QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Lote"), &txtNumeroLote, "txtNumeroLote", 1, 0, false,
         QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "00000000 - Produção de 00/00/0000")},
        {QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Data de Produção"), &txtDataProducao, "txtDataProducao", 2, 0,
         false, "00/00/0000"},
        {QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Quantidade"), &txtQuantidade, "txtQuantidade", 3, 0, false,
         "000000"},
        {QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Número de Série"), &txtNumeroCaixa, "txtNumeroCaixa", 1, 2, false,
         "00.000.000-000"},
        {QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Peso Bruto"), &txtPesoBruto, "txtPesoBruto", 2, 2, true,
         "000.000,000"},
        {QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Tara"), &txtTaraTotal, "txtTaraTotal", 3, 2, true, "000.000,000"},
        {QT_TRANSLATE_NOOP("TF_EnderecamentoCaixa", "Peso Líquido"), &txtPesoLiquido, "txtPesoLiquido", 4, 2, true,
         "000.000,000"},
    };
    for (const Item &item : items) {
        QLabel *label = caption(grpUltimaEtiqueta, tr(item.caption));
        Platform::ValueLabel *text =
            dataText(grpUltimaEtiqueta, QString::fromLatin1(item.name), kPanelValuePoints, tr(item.widest));
        text->setMinimumHeight(text->fontMetrics().height() + 4);
        *item.text = text;
        grid->addWidget(label, item.row, item.column);
        // The product's value spans columns 1 to 3, the whole width beside its caption. The other
        // rows hold up to two pairs, with captions in columns 0 and 2 and values in 1 and 3.
        if (item.row == 0) {
            grid->addWidget(text, 0, 1, 1, 3); // the product's text is the longest
        } else {
            grid->addWidget(text, item.row, item.column + 1);
            if (item.number)
                text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // What the last reading did, in the room left of the net weight.
    txtMovimento = new Platform::ValueLabel(tr("Movida de Câmara 00 / A-00-00-00"), grpUltimaEtiqueta);
    txtMovimento->setObjectName(QStringLiteral("txtMovimento"));
    txtMovimento->setFont(sized(kPanelValuePoints, true));
    txtMovimento->setTextInteractionFlags(Qt::NoTextInteraction);
    txtMovimento->setContentsMargins(6, 0, 6, 0);
    txtMovimento->setMinimumHeight(txtMovimento->fontMetrics().height() + 4);
    grid->addWidget(txtMovimento, 4, 0, 1, 2);
    // Weights stay close to their captions, right-aligned in a column of their own width.
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(3, 170);
    grid->setColumnMinimumWidth(2, 150);
    return grpUltimaEtiqueta;
}

QWidget *TF_EnderecamentoCaixaPrivate::buildFilterBar()
{
    auto *bar = new QWidget(q->clientArea());
    bar->setObjectName(QStringLiteral("pnlFiltro"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    ckbxData = new QCheckBox(tr("Etiquetas Endereçadas em "), bar);
    ckbxData->setObjectName(QStringLiteral("ckbxData"));
    ckbxData->setFont(sized(kCaptionPoints, true));
    ckbxData->setChecked(true);
    edtData = new Platform::DateEdit(bar);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setFont(sized(kCaptionPoints + 1, true));
    edtData->setFixedHeight(34);
    edtData->setMinimumWidth(150);
    btnExecuta = new QToolButton(bar);
    btnExecuta->setObjectName(QStringLiteral("btnExecuta"));
    btnExecuta->setIcon(q->style()->standardIcon(QStyle::SP_BrowserReload));
    btnExecuta->setIconSize(QSize(24, 24));
    btnExecuta->setFixedSize(40, 34);
    btnExecuta->setToolTip(tr("Atualizar"));
    btnExecuta->setFocusPolicy(Qt::NoFocus);
    btnTransferirCamara = new QPushButton(tr("&Transferir Caixas Selecionadas de Câmara"), bar);
    btnTransferirCamara->setObjectName(QStringLiteral("btnTransferirCamara"));
    btnTransferirCamara->setFont(sized(kCaptionPoints, true));
    btnTransferirCamara->setIcon(q->style()->standardIcon(QStyle::SP_ArrowRight));
    btnTransferirCamara->setMinimumHeight(34);
    // showList() decides on each refresh whether the button appears, by asking the session if
    // there are imported boxes.
    btnTransferirCamara->setVisible(false);

    row->addWidget(ckbxData);
    row->addWidget(edtData);
    row->addWidget(btnExecuta);
    row->addStretch(1);
    row->addWidget(btnTransferirCamara);
    bind(btnTransferirCamara, &QPushButton::clicked, &TF_EnderecamentoCaixaPrivate::btnTransferirCamaraClick);

    // clicked comes from the operator and not from setChecked(), so ticking the box in code would
    // neither touch the date nor refresh the list.
    bind(ckbxData, &QCheckBox::clicked, &TF_EnderecamentoCaixaPrivate::ckbxDataClick);
    bindExit(edtData, &TF_EnderecamentoCaixaPrivate::edtDataExit);
    bind(btnExecuta, &QToolButton::clicked, &TF_EnderecamentoCaixaPrivate::btnExecutaClick);
    return bar;
}

QWidget *TF_EnderecamentoCaixaPrivate::buildLabels()
{
    auto *grpEtiquetas = new QGroupBox(tr("Etiquetas Endereçadas"), q->clientArea());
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
    Label12 = caption(pnlCodigoBarras, tr("Código de Barras"));
    Label12->setObjectName(QStringLiteral("Label12"));
    EditCodBar = new Platform::BarcodeEdit(pnlCodigoBarras);
    EditCodBar->setObjectName(QStringLiteral("EditCodBar"));
    EditCodBar->setFont(sized(kCodePoints, true));
    EditCodBar->setFixedHeight(40);
    EditCodBar->setMinimumWidth(300);
    ckbManual = new QCheckBox(tr("Manual"), pnlCodigoBarras);
    ckbManual->setObjectName(QStringLiteral("ckbManual"));
    ckbManual->setFont(sized(kCaptionPoints));
    barcode->addWidget(Label12);
    barcode->addWidget(EditCodBar, 1);
    barcode->addWidget(ckbManual);
    Label12->setBuddy(EditCodBar);

    auto *lblContador = caption(grpEtiquetas, tr("Etiquetas Lidas "), kDescriptionPoints);
    lblContador->setObjectName(QStringLiteral("lblContador"));
    txtContador = dataText(grpEtiquetas, QStringLiteral("txtContador"), kCounterPoints,
                           Addressing::AddressingSession::counterText(0));
    txtContador->setText(Addressing::AddressingSession::counterText(0));
    btnContador = new QPushButton(tr("&Zerar Contador"), grpEtiquetas);
    btnContador->setObjectName(QStringLiteral("btnContador"));
    btnContador->setFont(sized(kCaptionPoints));
    btnContador->setMinimumHeight(34);
    // Existing focus order aside, a mouse click does take the focus here, so the field being
    // edited is left and its exit handler runs before the counter is reset.
    btnContador->setFocusPolicy(Qt::ClickFocus); // never reached by Tab

    top->addWidget(pnlCodigoBarras, 1);
    top->addSpacing(12);
    top->addWidget(lblContador);
    top->addWidget(txtContador);
    top->addWidget(btnContador);
    column->addLayout(top);

    cxGrid1 = new Platform::GridView(grpEtiquetas);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The grid only views the model, which belongs to the session's box list. Rows loaded there
    // reach the table through the model's signals, and the same model supplies titles here and
    // columns in setUpGridColumns().
    cxGrid1->setModel(session.boxList().model());
    cxGrid1->setBatchFitsView(true);
    QTableView *table = cxGrid1->table();
    table->setFont(sized(kGridPoints));
    table->horizontalHeader()->setFont(sized(kGridPoints, true));
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    table->verticalHeader()->hide();
    table->setAlternatingRowColors(true);
    table->setToolTip(tr("Clique com o botão direito do mouse para mais opções..."));
    for (const GridColumn &c : kGridColumns)
        session.boxList().model()->setTitle(QString::fromLatin1(c.field), tr(c.title));
    Platform::QueryModel *model = session.boxList().model();
    // A reset can bring other columns, so visibility and widths are set again each time.
    // gridChanged notes that the table has something new to lay out; the listRowsReady slot in
    // wireSession() reads the flag and clears it.
    QObject::connect(model, &QAbstractItemModel::modelReset, q, [this] {
        setUpGridColumns();
        gridChanged = true;
    });
    for (const auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(model, changed, q, [this] { gridChanged = true; });
    column->addWidget(cxGrid1, 1);

    ppMenuGrid = new QMenu(q);
    ppMenuGrid->setObjectName(QStringLiteral("ppMenuGrid"));
    AtivarFiltros = ppMenuGrid->addAction(tr("A&tivar Filtros Dinâmicos"));
    AtivarFiltros->setObjectName(QStringLiteral("AtivarFiltros"));
    DesativarFiltros = ppMenuGrid->addAction(tr("D&esativar Filtros Dinâmicos"));
    DesativarFiltros->setObjectName(QStringLiteral("DesativarFiltros"));
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the click in its viewport's coordinates, so the viewport does the
    // mapping. Mapping from the table itself would shift the menu by the height of the header.
    QObject::connect(table, &QWidget::customContextMenuRequested, q,
            [this, table](const QPoint &at) { ppMenuGrid->popup(table->viewport()->mapToGlobal(at)); });
    bind(AtivarFiltros, &QAction::triggered, &TF_EnderecamentoCaixaPrivate::AtivarFiltrosClick);
    bind(DesativarFiltros, &QAction::triggered, &TF_EnderecamentoCaixaPrivate::DesativarFiltrosClick);

    auto *footer = new QHBoxLayout;
    ProgressBar1 = new QProgressBar(grpEtiquetas);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    // The import reports progress through this bar without creating one of its own, so it is
    // handed over while the screen is built, before a click can start an import.
    importDialogue.setProgressBar(ProgressBar1);
    auto *lblTotal = caption(grpEtiquetas, tr("Total"), kDescriptionPoints);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    txtQtdeCaixas = dataText(grpEtiquetas, QStringLiteral("txtQtdeCaixas"), kDescriptionPoints,
                             QStringLiteral("0000000"));
    txtQtdeCaixas->setMinimumWidth(90);
    txtQtdeCaixas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer->addWidget(ProgressBar1, 1);
    footer->addStretch(1);
    footer->addWidget(lblTotal);
    footer->addWidget(txtQtdeCaixas);
    column->addLayout(footer);

    bind(btnContador, &QPushButton::clicked, &TF_EnderecamentoCaixaPrivate::btnContadorClick);
    // toggled also follows setChecked(). Clearing the tick in show() or after a refused approval
    // therefore runs ckbManualClick() again, whose unticked branch puts the focus in the barcode
    // field.
    bind(ckbManual, &QCheckBox::toggled, &TF_EnderecamentoCaixaPrivate::ckbManualClick);
    bindExit(EditCodBar, &TF_EnderecamentoCaixaPrivate::EditCodBarExit);
    return grpEtiquetas;
}

// Hides all columns of the query and then shows those named in kGridColumns, so a field added to
// the SQL stays out of sight until it gets an entry there. It runs after each model reset, and
// widths the operator dragged go back to the table's values.
void TF_EnderecamentoCaixaPrivate::setUpGridColumns()
{
    Platform::QueryModel *model = session.boxList().model();
    QTableView *table = cxGrid1->table();
    // The listed widths suit 8-point type. At 11 points the scale is 1.375, so the product code's
    // 70 pixels become 96 and the product's 260 become 357, the fraction cut off.
    const double scale = double(kGridPoints) / 8;
    for (int c = 0; c < model->columnCount(); ++c)
        table->setColumnHidden(c, true);
    for (const GridColumn &gc : kGridColumns) {
        const int c = model->columnOf(QString::fromLatin1(gc.field));
        // A field that the current query does not return gives a negative index and is passed
        // over, leaving the other columns in place.
        if (c < 0)
            continue;
        table->setColumnHidden(c, false);
        table->setColumnWidth(c, int(gc.width * scale));
    }
    table->horizontalHeader()->setStretchLastSection(true);
}

// Connects a signal to a member handler through guarded(). The lambda takes no arguments, so those
// of the signal are dropped and handlers read the widgets instead. With q as the context, Qt drops
// the connection when the screen is destroyed.
template <typename Sender, typename Signal>
void TF_EnderecamentoCaixaPrivate::bind(Sender *sender, Signal signal, void (TF_EnderecamentoCaixaPrivate::*handler)())
{
    QObject::connect(sender, signal, q, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
}

// Like bind(), but for a field's exited signal, with two additions. An exit caused by focusBack()
// is ignored, since it is the screen's own move and would validate the wrong field. A handler that
// throws sends the focus back to the field it was about.
template <typename Field>
void TF_EnderecamentoCaixaPrivate::bindExit(Field *field, void (TF_EnderecamentoCaixaPrivate::*handler)())
{
    QObject::connect(field, &Field::exited, q, [this, field, handler] {
        if (refocusing)
            return;
        guarded([this, field, handler] {
            try {
                (this->*handler)();
            } catch (...) {
                // A failed exit keeps the operator in the field, as leaving it never happened.
                focusBack(field);
                // Rethrown so the event guard still learns of the failure. The focus has moved by
                // then, so the operator is back in the field once an error dialog closes.
                throw;
            }
        });
    });
}

// The way back from the session to the widgets. Handlers call the session and do not write its
// results themselves; these slots do, so a change has the same effect whether it came from a typed
// code, a label or an import. The exceptions are the two code fields, which their handlers and
// read() fill.
void TF_EnderecamentoCaixaPrivate::wireSession()
{
    QObject::connect(&session, &AddressingSession::chamberChanged, q, [this] {
        Label2->setText(session.descricaoCamara());
    });
    QObject::connect(&session, &AddressingSession::addressChanged, q, [this] {
        LblEndereco->setText(session.descricaoEndereco());
    });
    QObject::connect(&session, &AddressingSession::counterChanged, q, [this](int value) {
        txtContador->setText(AddressingSession::counterText(value));
    });
    QObject::connect(&session, &AddressingSession::listRowsReady, q, [this] {
        // Outside grid mode the filters need the rows in memory, so the rest is fetched. In grid
        // mode a visible table with changed rows is laid out at once, and for a whole chamber
        // painted too, as its totals take longer. With nothing changed neither is done.
        if (!cxGrid1->gridMode()) {
            session.boxList().model()->fetchAll(); // the dynamic filters work on every row
        } else if (cxGrid1->isVisible() && gridChanged) {
            // Rows came or went: the table lays them out now rather than on the event
            // loop's next pass, so they are drawn in the same pass as the panel.
            cxGrid1->table()->doItemsLayout();
            if (session.boxList().isWholeChamber())
                cxGrid1->repaint(); // before the totals read the whole chamber
        }
        // Cleared on each pass, also when the grid was hidden or fully fetched, so the next pass
        // reacts only to changes that come after this one.
        gridChanged = false;
    });
    QObject::connect(&session, &AddressingSession::listChanged, q, [this] { showList(); });
    QObject::connect(&session, &AddressingSession::placementChanged, q, [this] { showPlacement(); });
}

void TF_EnderecamentoCaixaPrivate::focusBack(QWidget *field)
{
    // setFocus() makes the field losing the focus signal its exit at once, within this scope, and
    // bindExit() ignores it while the flag is set. The rollback restores the earlier value on
    // every way out.
    const QScopedValueRollback<bool> back(refocusing, true);
    field->setFocus(Qt::OtherFocusReason);
}

// Runs show() with the reader held and passes on whatever it returns, or nothing for a void
// callable. A dialog runs its own event loop, in which a port label would otherwise be read in the
// middle of the work that opened the dialog. Calls may nest, as when a handler already under
// guarded() opens a prompt.
template <typename Show>
std::invoke_result_t<Show &> TF_EnderecamentoCaixaPrivate::modal(Show &&show)
{
    const Platform::SerialReader::ProcessingScope waiting(reader);
    return show();
}

void TF_EnderecamentoCaixaPrivate::guarded(const std::function<void()> &work)
{
    // The guard shows its error dialog after the handler failed, still inside run().
    modal([&] { Platform::EventGuard::run(work); });
}

// ---- Lifecycle

void TF_EnderecamentoCaixaPrivate::create()
{
    // The message dialog is handed over first, because messages needs it to show a refusal. The
    // reader is only created and connected here; openReader() opens its port when the screen is
    // shown.
    F_ImpressaoEtiquetasMensagem = new TF_ImpressaoEtiquetasMensagem(q);
    messages.setDialog(F_ImpressaoEtiquetasMensagem);
    reader = new Platform::SerialReader(q);
    reader->setObjectName(QStringLiteral("ComPortLeitor"));
    QObject::connect(reader, &Platform::SerialReader::packet, q, [this](const QString &text) {
        // Closing reads what arrived and closes the port, so nothing should come to a
        // hidden screen; if it does, it is not read where the operator cannot see it.
        if (!q->isVisible()) {
            qWarning("addressing screen hidden: label %s not read", qPrintable(text));
            return;
        }
        // Set by btnTestarEtiquetaClick() while the tester is open and ready. The label then goes
        // to the trial, which writes nothing, and does not reach read().
        if (labelTester) {
            labelTester->scanned(text);
            return;
        }
        guarded([this, text] { read(text); });
    });
    edtData->setValue(QDate::currentDate());
}

// Brings the screen to its starting state each time it is shown, in an order that matters.
// session.start() receives the company and station before chooseInputMode() asks the session's
// settings about the scanner. The focus goes to the chamber after the manual tick is cleared,
// since clearing it may move the focus. The reader opens last, when the session is ready for a
// label.
void TF_EnderecamentoCaixaPrivate::show()
{
    ckbManual->setChecked(false);
    edtData->setValue(QDate::currentDate());
    session.start(U_TORVI::F_EmpresaAtual(), U_TORVI::F_NomeEstacao());
    DadosEntrada.clear();
    EditCamara->setFocus(Qt::OtherFocusReason);
    chooseInputMode();
    openReader();
}

void TF_EnderecamentoCaixaPrivate::openReader()
{
    reader->close();
    // Loading starts from the reader's present settings and works on a copy, so a refused file
    // leaves the reader's own as they were, with the port closed.
    Platform::SerialSettings settings = reader->settings();
    // A settings file refused names no port: no label is read until it is mended.
    const QString path = Platform::serialSettingsReadPath();
    if (!settings.load(path)) {
        messages.labelMessage(Platform::SerialSettings::refusal(path), 14);
        return;
    }
    // Kept as loaded, even if the port then fails to open, so that close() can tell whether the
    // settings have changed since and need saving.
    storedSettings = settings;
    // The reason makes the message two lines, too many for the panel's one.
    if (!reader->open(settings))
        messages.labelMessage(tr("Não foi possível iniciar o leitor na porta: ") + settings.portName + QLatin1Char('\n')
                                  + reader->failureReason(),
                              14);
}

// Switches between the two ways of entering a barcode. With a typing scanner the barcode panel and
// the keyboard scanner are on; with a serial one they are off and the CodBar Manual button takes
// their place. The button's tool bar action has to follow, since hiding the widget alone does not
// remove it from the bar.
void TF_EnderecamentoCaixaPrivate::chooseInputMode()
{
    const bool typed = session.settings().tecladoLeitor();
    pnlCodigoBarras->setVisible(typed);
    EditCodBar->setVisible(typed);
    Label12->setVisible(typed);
    B_CodBarManual->setVisible(!typed);
    keyboardScanner->setEnabled(typed);
    for (QAction *action : q->ToolBar1->actions())
        if (q->ToolBar1->widgetForAction(action) == B_CodBarManual)
            action->setVisible(!typed);
}

void TF_EnderecamentoCaixaPrivate::close()
{
    // The port is closed before the comparison; the reader still holds its settings afterwards. A
    // failed save is written to the log and does not stop the screen from closing.
    reader->close();
    // Only what the operator changed becomes the user's own file: an unchanged copy of
    // the machine's settings would hide the administrator's later changes.
    if (reader->settings() != storedSettings && !reader->settings().save(Platform::serialSettingsPath()))
        qCWarning(Platform::lcOperator).noquote() << "scanner settings not saved on closing:"
                                                  << Platform::serialSettingsPath();
}

void TF_EnderecamentoCaixaPrivate::readWhatArrived()
{
    // Closing takes in what the port already holds; each complete label is then read
    // on the screen the operator still sees, its refusal shown as any other.
    reader->drain();
}

// ---- Chamber and address

void TF_EnderecamentoCaixaPrivate::EditCamaraExit()
{
    // False is a refusal that came without an exception. One that throws gets the same return to
    // the field from bindExit() when the field was left.
    if (!session.selectChamber(EditCamara->value()))
        focusBack(EditCamara);
}

// An address is looked up within a chamber, so editing the chamber's code empties the address
// field and tells the session that its choice may no longer hold. This runs on each change, also
// when setValue() makes it, unless signals are blocked as in read().
void TF_EnderecamentoCaixaPrivate::EditCamaraChange()
{
    EdtEndereco->clear();
    session.chamberCodeEdited();
}

void TF_EnderecamentoCaixaPrivate::b_camaraClick()
{
    // The focus moves to the field first, so a cancelled lookup leaves the operator there.
    EditCamara->setFocus(Qt::OtherFocusReason);
    const QString sql = session.chamberLookupSql();
    const QVariant code = modal([&] { return lookupDialog()->Open(sql, 1, 1, 1, pgWordSearch, QString()); });
    if (code.isNull())
        return;
    // setValue() changes the text and so clears the address through EditCamaraChange(). The focus
    // stays in the field and no exit is signalled, which is why the exit handler is called by hand
    // to select the chamber.
    EditCamara->setValue(code);
    EditCamaraExit();
}

void TF_EnderecamentoCaixaPrivate::EdtEnderecoExit()
{
    const qint64 shown = session.selectAddress(EdtEndereco->value());
    // selectAddress() answers with the code the field should show. If 12 was typed and it answers
    // 12, the text is left alone; if it answers 0, the field is set to 0.
    if (shown != EdtEndereco->value())
        EdtEndereco->setValue(shown);
}

void TF_EnderecamentoCaixaPrivate::b_enderecoClick()
{
    const std::optional<QString> sql = session.addressLookupSql();
    // Without a statement there is nothing to look up, and the operator is sent to the chamber
    // field instead of being shown an empty search.
    if (!sql) {
        EditCamara->setFocus(Qt::OtherFocusReason);
        return;
    }
    EdtEndereco->setFocus(Qt::OtherFocusReason);
    const QVariant code = modal([&] { return lookupDialog()->Open(*sql, 1, 2, 1, pgWordSearch, QString()); });
    if (code.isNull())
        return;
    EdtEndereco->setValue(code);
    // A code from the lookup has its own entry into the session and is not sent through
    // EdtEnderecoExit() here. That handler still runs later, when the operator leaves the field.
    session.selectLookedUpAddress(code);
}

TF_PesquisaGlobal5 *TF_EnderecamentoCaixaPrivate::lookupDialog()
{
    // Created at the first lookup and then reused by the chamber and address searches, the
    // import's choice of layout and the transfer screen. The screen is its parent and deletes it.
    if (!lookup)
        lookup = new TF_PesquisaGlobal5(q);
    return lookup;
}

// ---- List and panel

void TF_EnderecamentoCaixaPrivate::ckbxDataClick()
{
    if (ckbxData->isChecked()) {
        edtData->setEnabled(true);
        edtData->setValue(QDate::currentDate());
    } else {
        // The date is cleared as well as disabled, so the filter gets no date and the field does
        // not show one that is not applied. Ticking the box again starts from today, not from the
        // date it had before.
        edtData->setEnabled(false);
        edtData->clearValue();
    }
    btnExecutaClick();
}

void TF_EnderecamentoCaixaPrivate::edtDataExit()
{
    btnExecutaClick();
}

void TF_EnderecamentoCaixaPrivate::btnExecutaClick()
{
    // An empty date field has no value, and the session then receives a null QDate; it also learns
    // separately whether the filter is ticked.
    session.applyDateFilter(ckbxData->isChecked(), edtData->value().value_or(QDate()));
}

void TF_EnderecamentoCaixaPrivate::btnImportarClick()
{
    afterImport(collectorImport.importar(U_TORVI::F_EmpresaAtual(), session.idCamara()));
}

void TF_EnderecamentoCaixaPrivate::btnExperimentarClick()
{
    afterImport(collectorImport.experimentar(U_TORVI::F_EmpresaAtual(), session.idCamara()));
}

void TF_EnderecamentoCaixaPrivate::btnTestarEtiquetaClick()
{
    Addressing::LabelTesterDialog dialog(session, q);
    // The port's labels go to the tester while it is open: the reader is let go for
    // that time (labels that waited before it are read first, as they came) and held
    // again after.
    const bool held = reader && reader->isProcessing();
    // This click came through guarded(), which holds the reader while the handler runs. Without
    // the release, port labels would wait until the tester was closed.
    if (held)
        reader->endProcessing();
    // Declared after the dialog and so run before the dialog is destroyed, also when exec()
    // throws: the packet handler can never find a pointer to a dead tester. The hold is taken up
    // again only if it was there before, which keeps it balanced for the scope in modal() that
    // will end it.
    const auto holdAgain = qScopeGuard([this, held] {
        labelTester.clear();
        if (held && reader)
            reader->beginProcessing();
    });
    // Labels that waited are read one by one; the tester takes the port's once they are.
    std::function<void()> arm = [this, &dialog, &arm] {
        // While labels are still pending it looks again every 50 milliseconds, and meanwhile they
        // go to read() as usual. The timers have the dialog as their context, so none can fire
        // after it is destroyed, when the captured references would be gone.
        if (reader && reader->pendingCount() > 0)
            QTimer::singleShot(50, &dialog, arm);
        else
            labelTester = &dialog;
    };
    QTimer::singleShot(0, &dialog, arm);
    // Called directly and not through modal(), which would hold the reader again and keep port
    // labels from the tester. The first check of arm runs from this call's event loop.
    dialog.exec();
}

void TF_EnderecamentoCaixaPrivate::btnDesfazerClick()
{
    if (!session.undoAvailable()) {
        // Said once; the button then tells why it does nothing.
        btnDesfazer->setEnabled(false);
        btnDesfazer->setToolTip(Addressing::ReadingUndo::unavailableMessage());
        return;
    }
    if (session.recentReadings().isEmpty()) {
        messages.messageBox(StandardDialogs::Icon::Information,
                            tr("Nenhuma leitura desta tela para desfazer desde que ela foi aberta."));
        return;
    }
    // The dialog gets approveUndo() as a callback and passes itself as the parent, so the login
    // opens above it. No further modal() is needed, as the click's guarded() already holds the
    // reader for the whole of exec().
    Addressing::UndoReadingsDialog dialog(session, [this, &dialog] { return approveUndo(&dialog); }, q);
    dialog.exec();
}

// Asks for a login, with the session's database user filled in, and returns the name that
// connected in upper case. nullopt means the login was given up or failed.
std::optional<QString> TF_EnderecamentoCaixaPrivate::approveUndo(QWidget *over)
{
    const std::unique_ptr<TF_Login_Aprovacao> login = std::make_unique<TF_Login_Aprovacao>(over);
    login->Usuario->setText(U_TORVI::F_UsuarioBanco().toUpper());
    login->exec();
    if (!login->Conectou)
        return std::nullopt;
    return login->Usuario->text().toUpper();
}

// Two separate decisions on one outcome. Done refreshes the list and leaves the focus alone,
// Stopped puts the focus on the chamber and leaves the list alone, and anything else does both.
void TF_EnderecamentoCaixaPrivate::afterImport(Import::CollectorImport::Outcome outcome)
{
    using Outcome = Import::CollectorImport::Outcome;
    if (outcome != Outcome::Done)
        EditCamara->setFocus(Qt::OtherFocusReason);
    if (outcome != Outcome::Stopped)
        btnExecutaClick(); // the list, and with it the panel on the newest addressing
}

// Runs at each listChanged and brings the transfer button, the total and the last label's panel in
// line with the session. A placement that changes without the list has its own signal, which leads
// to showPlacement() alone.
void TF_EnderecamentoCaixaPrivate::showList()
{
    btnTransferirCamara->setVisible(session.hasImported());
    txtQtdeCaixas->setText(session.totalText());
    showLastLabel();
}

void TF_EnderecamentoCaixaPrivate::showLastLabel()
{
    const Addressing::LastLabel label = session.lastLabel();
    txtDescricao->setText(label.descricao);
    txtNumeroLote->setText(label.numeroLote);
    txtDataProducao->setText(label.dataProducao);
    txtQuantidade->setText(label.quantidade);
    txtNumeroCaixa->setText(label.numeroCaixa);
    txtPesoBruto->setText(label.pesoBruto);
    txtTaraTotal->setText(label.taraTotal);
    txtPesoLiquido->setText(label.pesoLiquido);
    showPlacement();
}

void TF_EnderecamentoCaixaPrivate::showPlacement()
{
    const Addressing::Placement placement = session.placement();
    txtMovimento->setText(placement.text);
    const QColor colour = placementColour(placement.kind);
    txtMovimento->setAutoFillBackground(colour.isValid());
    // Starting from the parent's palette rather than the label's own drops the colours of the
    // previous placement, so a line without a kind goes back to the panel's look.
    QPalette palette = txtMovimento->parentWidget()->palette();
    if (colour.isValid()) {
        palette.setColor(QPalette::Window, colour);
        palette.setColor(QPalette::WindowText, Qt::white);
    }
    txtMovimento->setPalette(palette);
}

void TF_EnderecamentoCaixaPrivate::btnContadorClick()
{
    session.resetCounter();
}

void TF_EnderecamentoCaixaPrivate::AtivarFiltrosClick()
{
    modal([this] { U_TORVI::Pr_FiltrosDinamicos(*cxGrid1, true, true, true); }); // it warns in a message box
}

void TF_EnderecamentoCaixaPrivate::DesativarFiltrosClick()
{
    U_TORVI::Pr_FiltrosDinamicos(*cxGrid1, false, false, true);
}

// ---- Messages

// ---- Label reading

void TF_EnderecamentoCaixaPrivate::read(const QString &text)
{
    DadosEntrada = text.trimmed();
    {
        // A count and not a flag, because a reading can open a dialog whose event loop lets
        // another one start inside it. done() puts off closing while it is above 0. The processing
        // scope below is destroyed before this one, so the reader is let go while the reading
        // still counts.
        const QScopedValueRollback<int> busy(reading, reading + 1);
        // Pr_PreparaLeitor .. Pr_LiberaLeitor: labels arriving meanwhile wait their turn.
        const Platform::SerialReader::ProcessingScope processing(reader);
        const Addressing::ReadingResult result = session.readLabel(DadosEntrada);
        // Set when the label named an address. Signals are blocked because EditCamara's change
        // would run EditCamaraChange(), which empties the address and tells the session that the
        // chamber was edited, undoing the choice just made. An id of 0 is shown as an empty field.
        if (result.address) {
            // The fields show what the label selected, as if typed; no edit of them is signalled.
            const QSignalBlocker chamberQuiet(EditCamara);
            const QSignalBlocker addressQuiet(EdtEndereco);
            EditCamara->setValue(session.idCamara() != 0 ? QVariant(session.codigoCamara()) : QVariant());
            EdtEndereco->setValue(session.idEndereco() != 0 ? QVariant(result.address->codigoEndereco) : QVariant());
        }
    }
    DadosEntrada.clear();
    // A nested reading sees a count of 1 here and leaves the close to the outer one, which sees 0.
    // The call is queued so that done() runs from the event loop, after the handlers now on the
    // stack have returned.
    if (closeWanted && reading == 0) {
        closeWanted = false;
        QMetaObject::invokeMethod(q, [this] { q->done(QDialog::Rejected); }, Qt::QueuedConnection);
    }
}

void TF_EnderecamentoCaixaPrivate::EditCodBarExit()
{
    const QString text = EditCodBar->text();
    // An empty field can be left freely, which is how the operator gets out of it. With a text,
    // the focus comes back after the reading, ready for the next label.
    if (text.trimmed().isEmpty())
        return;
    read(text);
    focusBack(EditCodBar);
    // Cleared last: if read() throws, the text stays in the field and bindExit() returns the focus
    // to it.
    EditCodBar->clear();
}

void TF_EnderecamentoCaixaPrivate::B_CodBarManualClick()
{
    const std::optional<QString> answer = modal([this] {
        return StandardDialogs::instance().input(q, tr("Código de Barras - Manual"), tr("Código de Barras"), QString());
    });
    // No answer means the prompt was cancelled, and a blank one is treated the same. The reading
    // starts after the prompt has closed, so its own messages do not open on top of it.
    if (answer && !answer->trimmed().isEmpty())
        read(*answer);
}

void TF_EnderecamentoCaixaPrivate::b_configurarClick()
{
    // The port is closed for the time of the dialog and opened again below with whatever settings
    // result. After a cancel those are the reader's present ones, so the scanner goes on as
    // before.
    reader->close();
    Platform::SerialSettings settings = reader->settings();
    {
        SerialSettingsDialog dialog(settings, q);
        if (modal([&dialog] { return dialog.exec(); }) == QDialog::Accepted)
            settings = dialog.settings();
    }
    if (settings.save(Platform::serialSettingsPath())) {
        // close() then finds nothing changed and does not save again. After a failed save the old
        // value stays, so a changed setting gets a second attempt when the screen closes.
        storedSettings = settings;
    } else {
        // An empty refusal means the settings file itself gives no reason, and the message then
        // points to the folder's rights.
        const QString refused = Platform::SerialSettings::refusal(Platform::serialSettingsPath());
        messages.messageBox(StandardDialogs::Icon::Error,
                            refused.isEmpty() ? tr("Não foi possível gravar as configurações do leitor em "
                                                   "\"%1\". Verifique os direitos da pasta.")
                                                    .arg(Platform::serialSettingsPath())
                                              : refused);
    }
    // What the operator chose holds for this session, saved or not.
    if (!reader->open(settings))
        messages.messageBox(StandardDialogs::Icon::Error, tr("Não foi possível abrir a porta de comunicação: ")
                                                              + settings.portName + QLatin1Char('\n')
                                                              + reader->failureReason());
}

void TF_EnderecamentoCaixaPrivate::ckbManualClick()
{
    // Unticking asks for nothing and only moves the focus to the barcode field, if it can take it.
    // This branch also runs when the code below takes a tick back.
    if (!ckbManual->isChecked()) {
        if (EditCodBar->isVisible() && EditCodBar->isEnabled())
            EditCodBar->setFocus(Qt::OtherFocusReason);
        return;
    }
    Pr_AprovaManual();
}

// Ticking Manual starts a chain: a login here, the permission of the user who connected in
// Pr_ValidaPermissaoManual(), and the field opened for typing in Pr_HabilitaCodBar(). The person
// approving may differ from the session's user, whose name is only filled in beforehand. A login
// without a connection takes the tick back.
void TF_EnderecamentoCaixaPrivate::Pr_AprovaManual()
{
    const std::unique_ptr<TF_Login_Aprovacao> dialog = std::make_unique<TF_Login_Aprovacao>(q);
    dialog->Usuario->setText(U_TORVI::F_UsuarioBanco().toUpper());
    modal([&dialog] { return dialog->exec(); });
    if (dialog->Conectou)
        Pr_ValidaPermissaoManual(dialog->Usuario->text().toUpper());
    else
        ckbManual->setChecked(false);
}

void TF_EnderecamentoCaixaPrivate::Pr_ValidaPermissaoManual(const QString &Usuario)
{
    if (!session.mayTypeBarcodes(Usuario)) {
        ckbManual->setChecked(false);
        // The exception leaves the handler before Pr_HabilitaCodBar() and ends in the guard around
        // the click. The tick is cleared first, since nothing after this line runs.
        throw Platform::SilentAbort();
    }
    Pr_HabilitaCodBar();
}

void TF_EnderecamentoCaixaPrivate::Pr_HabilitaCodBar()
{
    EditCodBar->setEnabled(true);
    EditCodBar->setReadOnly(false);
    // With a serial scanner the field is hidden, and focus given to a hidden widget would only
    // take effect when it is shown.
    if (EditCodBar->isVisible())
        EditCodBar->setFocus(Qt::OtherFocusReason);
}

// ---- Transfers

void TF_EnderecamentoCaixaPrivate::SpeedButton2Click()
{
    const auto screen = std::make_unique<TF_EnderecamentoCaixaTransferencia>(session, lookupDialog(), q);
    // A chamber already entered becomes the transfer's origin, with its code, the description
    // shown and the session's id for it. With no code above 0 the transfer screen starts without
    // an origin.
    if (EditCamara->value() > 0)
        screen->transfer().handOverOrigin(EditCamara->value(), Label2->text(), session.idCamara());
    modal([&screen] { return screen->exec(); });
    // Boxes may have left the chamber shown.
    session.reloadList();
}

void TF_EnderecamentoCaixaPrivate::btnTransferirCamaraClick()
{
    Platform::QueryModel *model = session.boxList().model();
    QStringList numeros;
    // The box number goes through a Field only to be turned into text the way the query's own
    // fields are.
    for (int row : cxGrid1->selectedRows())
        numeros.append(Platform::Field(QString(), model->value(row, QStringLiteral("NUMERO_CAIXA"))).asString());
    // Passed as a callback, so the session decides when to ask, if at all: with no box selected it
    // can answer without the operator seeing a prompt. A cancelled prompt gives no value.
    const auto askChamber = [this] {
        return modal([this] {
            return StandardDialogs::instance().input(q, tr("Câmara para transferir as caixas selecionadas."),
                                                     tr(" Informe a Câmara : "), QString());
        });
    };
    // The result only decides where the focus goes: to the grid to select boxes, or to the chamber
    // field after a refusal. After a move or a cancel it stays where it is.
    switch (session.transferSelectedBoxes(numeros, askChamber)) {
    case AddressingSession::SelectedTransfer::NothingSelected:
        cxGrid1->setFocus(Qt::OtherFocusReason);
        break;
    case AddressingSession::SelectedTransfer::ChamberRefused:
        EditCamara->setFocus(Qt::OtherFocusReason);
        break;
    case AddressingSession::SelectedTransfer::Moved:
    case AddressingSession::SelectedTransfer::Cancelled:
        break;
    }
}
