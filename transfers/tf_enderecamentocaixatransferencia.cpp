/*
 * Builds the transfer screen and turns its events into calls on ChamberTransfer, which holds the
 * state and does the work. The field handlers push the typed codes into it before asking for a
 * lookup; what it finds comes back through placeChanged and is written into the widgets by
 * showPlace(). Origin and destination share the same code, which picks its widgets by side. Exits
 * and button clicks run inside EventGuard::run, since the handlers can throw. While a transfer
 * runs, the grid is frozen and a callback paints the label and the bar before each box.
 */
#include "transfers/tf_enderecamentocaixatransferencia.h"
#include "transfers/tf_enderecamentocaixatransferencia_p.h"

#include "platform/fieldedits.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "platform/eventguard.h"
#include "platform/gridview.h"
#include "sql/querymodel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QStyleFactory>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using Transfers::Side;

namespace {

const QColor kNavy(0, 0, 128);
// The least time between two rounds of event handling in showProgress(), which allows about 33
// rounds a second.
constexpr qint64 kEventsEveryMs = 30;

QFont sized(int points, bool bold = false)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Starts with the same "-" that a new Place has as its descriptions, so the label is already right
// before the first placeChanged.
QLabel *navyText(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(QStringLiteral("-"), parent);
    label->setObjectName(name);
    label->setFont(sized(11, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    label->setPalette(palette);
    return label;
}

// The title bar of a group: navy, white bold text.
QLabel *titleBar(QWidget *parent, const QString &text)
{
    auto *bar = new QLabel(text, parent);
    bar->setFont(sized(11, true));
    // A label does not paint its Window colour by itself; without this the white text would stand
    // on the parent's background.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, kNavy);
    palette.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(palette);
    bar->setContentsMargins(6, 3, 6, 3);
    return bar;
}

QToolButton *lookupButton(QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    button->setToolTip(TF_EnderecamentoCaixaTransferencia::tr("Pesquisar (F3)"));
    // A click on the button leaves the focus where it is, so it does not by itself take the
    // operator out of the field being typed in. The lookup handlers move the focus themselves.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(32, 30);
    return button;
}

Platform::NumericEdit *codeField(QWidget *parent, const QString &name)
{
    auto *edit = new Platform::NumericEdit(parent);
    edit->setObjectName(name);
    edit->setFont(sized(13, true));
    edit->setFixedSize(120, 30);
    return edit;
}

// The grid does not follow the rows while a transfer walks them; shown again on every way out.
class DisplaySuspended
{
public:
    // Stops painting for the given widget and its children only; the progress label and the bar
    // lie outside the table and go on painting. The widget must outlive this object, whose
    // destructor uses it again, also when an exception passes through.
    explicit DisplaySuspended(QWidget *view) : m_view(view) { m_view->setUpdatesEnabled(false); }
    ~DisplaySuspended() { m_view->setUpdatesEnabled(true); }
    DisplaySuspended(const DisplaySuspended &) = delete;
    DisplaySuspended &operator=(const DisplaySuspended &) = delete;

private:
    QWidget *m_view;
};

} // namespace

// The private side is made after the base, whose tool bar and client area build() fills.
// FormCreate() comes last, when all the widgets exist.
TF_EnderecamentoCaixaTransferencia::TF_EnderecamentoCaixaTransferencia(Addressing::AddressingSession &rules,
                                                                       TF_PesquisaGlobal5 *lookup, QWidget *parent)
    : TF_Single_Form5(parent), d(std::make_unique<TF_EnderecamentoCaixaTransferenciaPrivate>(this, rules, lookup))
{
    setObjectName(QStringLiteral("F_EnderecamentoCaixaTransferencia"));
    setWindowTitle(TF_EnderecamentoCaixaTransferencia::tr("Transferir de Câmara"));
    d->build();
    resize(867, 547 + 60);
    FormCreate();
}

// The body runs before the members are destroyed, so d and everything it holds are still there for
// FormDestroy().
TF_EnderecamentoCaixaTransferencia::~TF_EnderecamentoCaixaTransferencia()
{
    FormDestroy();
}

// The reference is valid for as long as the screen lives. Changes made through it, such as
// handOverOrigin(), show on the screen by way of placeChanged.
Transfers::ChamberTransfer &TF_EnderecamentoCaixaTransferencia::transfer()
{
    return d->transfer;
}

// ---- The private side

TF_EnderecamentoCaixaTransferenciaPrivate::TF_EnderecamentoCaixaTransferenciaPrivate(
    TF_EnderecamentoCaixaTransferencia *screen, Addressing::AddressingSession &rules, TF_PesquisaGlobal5 *lookup)
    : q(screen), messages(screen), transfer(rules, messages), lookup(lookup)
{
}

// Fills the base form with the two buttons, the two sides and the list. placeChanged is connected
// at the end, because showPlace() needs the widgets of both sides.
void TF_EnderecamentoCaixaTransferenciaPrivate::build()
{
    q->ToolBar1->addSeparator();
    btnLocalizar =
        q->addToolButton(QStringLiteral("btnLocalizar"), TF_EnderecamentoCaixaTransferencia::tr("&Localizar"));
    SpeedButton1 =
        q->addToolButton(QStringLiteral("SpeedButton1"), TF_EnderecamentoCaixaTransferencia::tr("&Transferir"));
    // The click goes through EventGuard::run because localizar() can end in a SilentAbort, and Qt
    // does not support exceptions thrown through its signal delivery.
    QObject::connect(btnLocalizar, &QToolButton::clicked, q,
                     [this] { Platform::EventGuard::run([this] { btnLocalizarClick(); }); });
    QObject::connect(SpeedButton1, &QToolButton::clicked, q,
                     [this] { Platform::EventGuard::run([this] { SpeedButton1Click(); }); });

    auto *layout = new QVBoxLayout(q->clientArea());
    layout->setContentsMargins(8, 6, 8, 6);
    auto *sides = new QHBoxLayout;
    sides->addWidget(buildSide(Side::Origem, TF_EnderecamentoCaixaTransferencia::tr("Origem")));
    sides->addWidget(buildSide(Side::Destino, TF_EnderecamentoCaixaTransferencia::tr("Destino")));
    layout->addLayout(sides);
    // The stretch factor gives the list all the height the sides do not need.
    layout->addWidget(buildList(), 1);

    QObject::connect(&transfer, &Transfers::ChamberTransfer::placeChanged, q, [this](Side side) { showPlace(side); });
}

// Makes one side of the screen. The two differ only in object names and in the members that keep
// the pointers; the layout and the behaviour are the same, so a change here reaches both.
QWidget *TF_EnderecamentoCaixaTransferenciaPrivate::buildSide(Side side, const QString &title)
{
    const bool origem = side == Side::Origem;
    auto *group = new QWidget(q->clientArea());
    group->setObjectName(origem ? QStringLiteral("grpOrigem") : QStringLiteral("grpDestino"));
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(titleBar(group, title));
    auto *grid = new QGridLayout;
    column->addLayout(grid);

    SideWidgets w{};
    w.camara = codeField(group, origem ? QStringLiteral("EditOrigem") : QStringLiteral("EditDestino"));
    w.lookupCamara = lookupButton(group, origem ? QStringLiteral("b_camara") : QStringLiteral("btnCamaraDestino"));
    w.descricaoCamara = navyText(group, origem ? QStringLiteral("Label3") : QStringLiteral("Label4"));
    w.endereco = codeField(group, origem ? QStringLiteral("edtEnderecoOrigem") : QStringLiteral("edtEnderecoDestino"));
    w.lookupEndereco =
        lookupButton(group, origem ? QStringLiteral("btnEnderecoOrigem") : QStringLiteral("btnEnderecoDestino"));
    w.descricaoEndereco =
        navyText(group, origem ? QStringLiteral("lblEnderecoOrigem") : QStringLiteral("lblEnderecoDestino"));
    grid->addWidget(new QLabel(TF_EnderecamentoCaixaTransferencia::tr("Câmara"), group), 0, 0);
    grid->addWidget(w.camara, 0, 1);
    grid->addWidget(w.lookupCamara, 0, 2);
    grid->addWidget(w.descricaoCamara, 0, 3);
    grid->addWidget(new QLabel(TF_EnderecamentoCaixaTransferencia::tr("Endereço"), group), 1, 0);
    grid->addWidget(w.endereco, 1, 1);
    grid->addWidget(w.lookupEndereco, 1, 2);
    grid->addWidget(w.descricaoEndereco, 1, 3);
    grid->setColumnStretch(3, 1);

    // The pointers go into the side's named members, which widgets() later gathers again by side.
    // This has to be done before any handler can run.
    if (origem) {
        EditOrigem = w.camara;
        b_camara = w.lookupCamara;
        Label3 = w.descricaoCamara;
        edtEnderecoOrigem = w.endereco;
        btnEnderecoOrigem = w.lookupEndereco;
        lblEnderecoOrigem = w.descricaoEndereco;
    } else {
        EditDestino = w.camara;
        btnCamaraDestino = w.lookupCamara;
        Label4 = w.descricaoCamara;
        edtEnderecoDestino = w.endereco;
        btnEnderecoDestino = w.lookupEndereco;
        lblEnderecoDestino = w.descricaoEndereco;
    }

    // The side is captured by value, so each handler goes on serving the side it was made for
    // after this method has returned.
    bindExit(w.camara, [this, side] { chamberExit(side); });
    bindExit(w.endereco, [this, side] { addressExit(side); });
    QObject::connect(w.lookupCamara, &QToolButton::clicked, q,
                     [this, side] { Platform::EventGuard::run([this, side] { chamberLookup(side); }); });
    QObject::connect(w.lookupEndereco, &QToolButton::clicked, q,
                     [this, side] { Platform::EventGuard::run([this, side] { addressLookup(side); }); });
    // F3 in a field clicks its lookup button, whatever the shift state.
    for (auto [field, button] : {std::pair{w.camara, w.lookupCamara}, std::pair{w.endereco, w.lookupEndereco}}) {
        // The key takes the same path as the mouse: click() emits clicked, and the lookup runs
        // inside the same guard.
        QObject::connect(field, &Platform::NumericEdit::keyDown, q, [button](int key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_F3)
                button->click();
        });
    }
    return group;
}

// Builds the grid over the model owned by the transfer, with the label and the progress bar under
// it.
QWidget *TF_EnderecamentoCaixaTransferenciaPrivate::buildList()
{
    auto *group = new QWidget(q->clientArea());
    group->setObjectName(QStringLiteral("grpCaixas"));
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 6, 0, 0);
    column->addWidget(titleBar(group, TF_EnderecamentoCaixaTransferencia::tr("Caixas")));
    cxGrid1 = new Platform::GridView(group);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(transfer.model());
    QTableView *table = cxGrid1->table();
    table->setObjectName(QStringLiteral("cxGridCaixas"));
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Each column as wide as its content, the product's taking what is left of the
    // width, so that a name is cut only when nothing else has room to give.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->verticalHeader()->hide();
    // Done again at every reset, as the columns come from the query's result and are found by
    // name. Hiding them all first means that a column added to the query stays out of sight until
    // it is named below.
    QObject::connect(transfer.model(), &QAbstractItemModel::modelReset, q, [this] {
        // The six columns of the list; the others serve the transfer.
        Platform::QueryModel *model = transfer.model();
        QTableView *table = cxGrid1->table();
        for (int c = 0; c < model->columnCount(); ++c)
            table->setColumnHidden(c, true);
        // In the screen's order, whatever the query's.
        int shown = 0;
        for (const char *field : {"CODIGO_PRODUTO", "DESCRICAO", "NUMERO_CAIXA", "DATA_PRODUCAO", "DATA_VALIDADE",
                                  "DESCRICAO_ENDERECO"}) {
            const int c = model->columnOf(QString::fromLatin1(field));
            // A name the model does not have is skipped without using up a position, so the
            // columns shown stay together from the left.
            if (c < 0)
                continue;
            table->setColumnHidden(c, false);
            // moveSection() works on visual positions, and each move shifts the others, hence
            // visualIndex() every time. On the first reset CODIGO_PRODUTO goes from 2 to 0 and
            // DESCRICAO from 3 to 1; NUMERO_CAIXA, column 1 of the query, is by then at position 3
            // and moves to 2.
            table->horizontalHeader()->moveSection(table->horizontalHeader()->visualIndex(c), shown++);
        }
        const int produto = model->columnOf(QStringLiteral("DESCRICAO"));
        // Set here and not with the general mode above, because a mode for a single section needs
        // that section to exist.
        if (produto >= 0)
            table->horizontalHeader()->setSectionResizeMode(produto, QHeaderView::Stretch);
    });
    column->addWidget(cxGrid1, 1);

    lblCamara = new QLabel(group);
    lblCamara->setObjectName(QStringLiteral("lblCamara"));
    lblCamara->setFont(sized(9, true));
    // Its size fixed, a new count repaints the label alone, without laying out the
    // window; wide enough for what a transfer did, shown there until the next search.
    lblCamara->setFixedSize(820, lblCamara->fontMetrics().height() + 4);
    pgrTranferencia = new QProgressBar(group);
    pgrTranferencia->setObjectName(QStringLiteral("pgrTranferencia"));
    pgrTranferencia->setValue(0);
    // The count is in the label. The classic bar of plain blocks paints in a fraction
    // of the time of the desktop's animated one, and it paints once per box.
    pgrTranferencia->setTextVisible(false);
    QStyle *plain = QStyleFactory::create(QStringLiteral("Windows"));
    if (plain) {
        // setStyle() does not take ownership of the style, so the bar is made its parent and
        // deletes it. When the factory knows no such style it gives null, and the bar keeps the
        // default one.
        plain->setParent(pgrTranferencia);
        pgrTranferencia->setStyle(plain);
    }
    column->addWidget(lblCamara);
    column->addWidget(pgrTranferencia);
    return group;
}

// The values are given by position, so their order must match the members of SideWidgets: chamber
// field, its button, its label, then the same three for the address.
TF_EnderecamentoCaixaTransferenciaPrivate::SideWidgets TF_EnderecamentoCaixaTransferenciaPrivate::widgets(Side side) const
{
    if (side == Side::Origem)
        return {EditOrigem, b_camara, Label3, edtEnderecoOrigem, btnEnderecoOrigem, lblEnderecoOrigem};
    return {EditDestino, btnCamaraDestino, Label4, edtEnderecoDestino, btnEnderecoDestino, lblEnderecoDestino};
}

// Copies a place into its widgets after placeChanged. A field that already holds the code is not
// written again, which is the usual case when the operator has just typed it; after a failed
// lookup the code is 0 and the field follows.
void TF_EnderecamentoCaixaTransferenciaPrivate::showPlace(Side side)
{
    const Transfers::Place &p = transfer.place(side);
    const SideWidgets w = widgets(side);
    if (w.camara->value() != p.codigoCamara)
        w.camara->setValue(p.codigoCamara);
    w.descricaoCamara->setText(p.descricaoCamara);
    if (w.endereco->value() != p.codigoEndereco)
        w.endereco->setValue(p.codigoEndereco);
    w.descricaoEndereco->setText(p.descricaoEndereco);
}

// leaveChamber() has already shown its message when it gives false, so all that is left is to put
// the operator back in the field.
void TF_EnderecamentoCaixaTransferenciaPrivate::chamberExit(Side side)
{
    const SideWidgets w = widgets(side);
    transfer.setChamberCode(side, w.camara->value());
    if (!transfer.leaveChamber(side))
        focusBack(w.camara);
}

// A chosen code takes the same route as a typed one: it is put in the field and chamberExit() is
// called directly, without waiting for the focus to leave. A null code changes neither the field
// nor the place.
void TF_EnderecamentoCaixaTransferenciaPrivate::chamberLookup(Side side)
{
    const SideWidgets w = widgets(side);
    w.camara->setFocus(Qt::OtherFocusReason);
    const QVariant code = lookupDialog()->Open(transfer.chamberLookupSql(side), 1, 2, 3, pgWordSearch, QString());
    if (code.isNull())
        return;
    w.camara->setValue(code);
    chamberExit(side);
}

// The chamber goes in along with the address, because leaveAddress() searches inside the chamber
// stored in the transfer. A failure comes out as an exception, and bindExit() then brings the
// focus back.
void TF_EnderecamentoCaixaTransferenciaPrivate::addressExit(Side side)
{
    transfer.setChamberCode(side, widgets(side).camara->value());
    transfer.setAddressCode(side, widgets(side).endereco->value());
    transfer.leaveAddress(side);
}

void TF_EnderecamentoCaixaTransferenciaPrivate::addressLookup(Side side)
{
    const SideWidgets w = widgets(side);
    transfer.setChamberCode(side, w.camara->value());
    // Built before the focus moves and the dialog opens: without a chamber this warns and throws,
    // and neither of the two happens.
    const QString sql = transfer.addressLookupSql(side);
    w.endereco->setFocus(Qt::OtherFocusReason);
    const QVariant code = lookupDialog()->Open(sql, 1, 2, 3, pgWordSearch, QString());
    if (code.isNull())
        return;
    w.endereco->setValue(code);
    addressExit(side);
}

// Clears the last transfer's text from the label, in step with localizar(), which empties the
// stored result. Only the origin is read from the fields, as the destination plays no part in the
// search.
void TF_EnderecamentoCaixaTransferenciaPrivate::btnLocalizarClick()
{
    lblCamara->clear();
    transfer.setChamberCode(Side::Origem, EditOrigem->value());
    transfer.setAddressCode(Side::Origem, edtEnderecoOrigem->value());
    transfer.localizar();
}

void TF_EnderecamentoCaixaTransferenciaPrivate::SpeedButton1Click()
{
    // Read again from the fields, so that an origin changed since the last search no longer
    // matches the list, and transferir() asks for a new search.
    for (Side side : {Side::Origem, Side::Destino})
        transfer.setChamberCode(side, widgets(side).camara->value());
    // Declared outside the block so that the grid is painting again before the result is looked
    // at.
    std::optional<int> moved;
    {
        const DisplaySuspended suspended(cxGrid1->table());
        moved = transfer.transferir([this](int position, int total) { showProgress(position, total); });
    }
    // The transfer did not start, so showProgress() was not called, and the bar and the label
    // still show what they did before the click.
    if (!moved)
        return;
    // The bar goes back to empty, and the result replaces the last "Transferindo" text, also when
    // a refused box ended the run early.
    pgrTranferencia->setValue(0);
    lblCamara->setText(transfer.resultado());
}

// Runs inside the transfer's open transaction, once before each box, so its cost is paid for every
// box. The maximum is the number of boxes, which makes the bar move one step per box: 3 of 12
// fills a quarter.
void TF_EnderecamentoCaixaTransferenciaPrivate::showProgress(int position, int total)
{
    pgrTranferencia->setMaximum(total);
    pgrTranferencia->setValue(position);
    lblCamara->setText(TF_EnderecamentoCaixaTransferencia::tr("Transferindo %1 de %2").arg(position).arg(total));
    // The label and the bar repaint before each box. The window's other events are
    // taken a few dozen times a second, which keeps it alive at a fraction of the
    // cost per box; the operator's input waits for the end, so that nothing closes
    // the screen or starts a second transfer mid-way.
    lblCamara->repaint();
    pgrTranferencia->repaint();
    // The timer is not valid before the first call, so events are taken at once then. It starts
    // again after the events are handled, so their own time does not count: at 10 ms a box, about
    // every fourth box lets them in.
    if (!eventsTaken.isValid() || eventsTaken.hasExpired(kEventsEveryMs)) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        eventsTaken.start();
    }
}

// Uses the dialog given to the constructor, or makes one at the first lookup, with the screen as
// its parent, and keeps it for the later ones.
TF_PesquisaGlobal5 *TF_EnderecamentoCaixaTransferenciaPrivate::lookupDialog()
{
    if (!lookup)
        lookup = new TF_PesquisaGlobal5(q);
    return lookup;
}

// Runs the handler when the field is left. Exits caused by focusBack() itself are ignored, or
// returning to one field would start the lookup of another and show a second message. On an
// exception the focus goes back first, and the throw then passes on to EventGuard::run.
void TF_EnderecamentoCaixaTransferenciaPrivate::bindExit(Platform::NumericEdit *field, std::function<void()> handler)
{
    QObject::connect(field, &Platform::NumericEdit::exited, q, [this, field, handler] {
        if (refocusing)
            return;
        Platform::EventGuard::run([this, field, &handler] {
            try {
                handler();
            } catch (...) {
                focusBack(field);
                throw;
            }
        });
    });
}

// setFocus() delivers the focus events before it returns, so the flag covers the exits it causes.
// The rollback restores the earlier value on leaving, and later exits are handled again.
void TF_EnderecamentoCaixaTransferenciaPrivate::focusBack(QWidget *field)
{
    const QScopedValueRollback<bool> back(refocusing, true);
    field->setFocus(Qt::OtherFocusReason);
}
