/*
 * Lists the session's recent readings and undoes the ones the operator ticks. fill() runs once, at
 * the end of the constructor, and asks the session which readings can still be undone; touches,
 * the space bar and setTicked() then change the ticks, and showTicked() derives the count and the
 * state of the undo button from them. The table itself is the store of what is ticked:
 * undoTicked() collects the ids from it and hands them to the session with the approval callback.
 * The session is held by reference and must outlive the dialog.
 */
#include "undodialog.h"

#include "addressing/logic/addressingsession.h"
#include "platform/busycursor.h"
#include "platform/eventguard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Addressing {

namespace {

// Read at arm's length, touched with gloves.
constexpr int kListPoints = 15;
constexpr int kRowHeight = 64; // two lines: the chamber, then the address
constexpr int kButtonPoints = 16;
constexpr int kButtonHeight = 64;

// Columns is the number of columns. The header labels and the cells in fill() follow this order,
// and the Ticked column holds the reading's id besides the check mark.
enum Column { Ticked, Caixa, De, Para, Hora, Situacao, Columns };

const QColor kTickedRow(255, 224, 160);
const QColor kMovedText(150, 150, 150);
const QColor kUndoable(0, 110, 0);
const QColor kMoved(170, 0, 0);

QString placeText(const Place &place)
{
    return place.endereco.isEmpty() ? place.camara : place.camara + u'\n' + place.endereco;
}

// The row's colour says which are ticked: no focus frame on the cell last touched.
class NoFocusFrame : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Cleared after the base call, which fills in the option and would set the bit again.
        option->state &= ~QStyle::State_HasFocus;
    }
};

QFont sized(const QFont &base, int points, bool bold = false)
{
    QFont font = base;
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

UndoReadingsDialog::UndoReadingsDialog(AddressingSession &session, std::function<std::optional<QString>()> approve,
                                       QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_approve(std::move(approve))
    , m_readings(new QTableWidget(this))
    , m_ticked(new QLabel(this))
    , m_undo(new QPushButton(tr("&Desfazer Marcadas"), this))
    , m_close(new QPushButton(tr("&Fechar"), this))
{
    setObjectName(QStringLiteral("UndoReadingsDialog"));
    setWindowTitle(tr("Desfazer Leituras"));
    m_readings->setObjectName(QStringLiteral("grdLeituras"));
    m_ticked->setObjectName(QStringLiteral("lblMarcadas"));
    m_undo->setObjectName(QStringLiteral("btnDesfazerMarcadas"));
    m_close->setObjectName(QStringLiteral("btnFechar"));

    auto *hint = new QLabel(tr("Toque nas leituras que deseja desfazer. Um supervisor aprova com a senha. "
                               "Uma caixa movida depois da leitura não pode ser desfeita."),
                            this);
    hint->setObjectName(QStringLiteral("lblInstrucao"));
    hint->setFont(sized(font(), kListPoints, true));
    hint->setWordWrap(true);

    m_readings->setColumnCount(Columns);
    m_readings->setHorizontalHeaderLabels({QString(), tr("Caixa"), tr("De"), tr("Para"), tr("Hora"), tr("Situação")});
    m_readings->setFont(sized(font(), kListPoints));
    m_readings->horizontalHeader()->setFont(sized(font(), kListPoints, true));
    m_readings->horizontalHeader()->setHighlightSections(false);
    m_readings->verticalHeader()->hide();
    m_readings->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_readings->setSelectionMode(QAbstractItemView::NoSelection);
    m_readings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_readings->setWordWrap(false);
    // setItemDelegate() does not take ownership, so the table is also made the delegate's parent
    // and deletes it.
    m_readings->setItemDelegate(new NoFocusFrame(m_readings));
    m_readings->setStyleSheet(QStringLiteral("QTableWidget::indicator { width: 30px; height: 30px; }"));
    m_readings->horizontalHeader()->setSectionResizeMode(Ticked, QHeaderView::Fixed);
    m_readings->setColumnWidth(Ticked, 52);
    for (int c : {Caixa, Hora, Situacao})
        m_readings->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    for (int c : {De, Para})
        m_readings->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);

    m_ticked->setFont(sized(font(), kListPoints, true));
    for (QPushButton *button : {m_undo, m_close}) {
        button->setFont(sized(font(), kButtonPoints, true));
        button->setMinimumHeight(kButtonHeight);
        // Measured after the larger bold font is set, or the text would not fit. Of the 64 extra
        // pixels, 48 go to the 24 of padding on each side in the undo button's style sheet.
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 64);
        // Push buttons in a dialog are auto-default, so Enter pressed in the table could start an
        // undo or close the dialog; this prevents it.
        button->setAutoDefault(false);
    }
    m_undo->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(176, 48, 16); border-radius: 6px; "
                                         "padding: 0 24px; } QPushButton:disabled { background: rgb(200, 170, 160); }"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_ticked, 1);
    buttons->addWidget(m_undo);
    buttons->addSpacing(16);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    layout->addWidget(hint);
    layout->addWidget(m_readings, 1);
    layout->addLayout(buttons);
    resize(1000, 600);

    connect(m_readings, &QTableWidget::cellClicked, this, [this](int row, int) { toggle(row); });
    // The widget context limits the shortcut to when the table has the focus, so space on a
    // focused button still presses that button.
    auto *space = new QShortcut(Qt::Key_Space, m_readings, nullptr, nullptr, Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, [this] { toggle(m_readings->currentRow()); });
    connect(m_undo, &QPushButton::clicked, this, [this] { Platform::EventGuard::run([this] { undoTicked(); }); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    fill();
}

// Matches two lists by position: undoableNow.at(row) belongs to recent.at(row), so stillUndoable()
// has to return one entry for each recent reading, in the same order. The answer is as of the
// opening of the dialog; the rows are not checked again while it is open.
void UndoReadingsDialog::fill()
{
    const QList<RecentReading> &recent = m_session.recentReadings();
    m_readings->setRowCount(int(recent.size()));
    QList<bool> undoableNow;
    {
        const Platform::BusyCursor busy;
        undoableNow = m_session.stillUndoable();
    }
    for (int row = 0; row < recent.size(); ++row) {
        const RecentReading &reading = recent.at(row);
        const bool undoable = undoableNow.at(row);
        const QString cells[Columns] = {
            QString(),
            reading.numeroCaixa,
            reading.from ? placeText(*reading.from) : tr("Nenhum\n(primeira leitura)"),
            placeText(reading.to),
            reading.when.toString(QStringLiteral("HH:mm:ss")),
            undoable ? tr("Pode desfazer") : tr("Movida depois"),
        };
        for (int c = 0; c < Columns; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Ticked by a touch on the row, never by the indicator alone (which would tick twice).
            item->setFlags(undoable ? Qt::ItemIsEnabled : Qt::NoItemFlags);
            if (!undoable)
                item->setForeground(kMovedText);
            m_readings->setItem(row, c, item);
        }
        {
            // Done after the loop, because a moved row has just had the grey text colour put on
            // each of its cells, and that would replace the red.
            QTableWidgetItem *situacao = m_readings->item(row, Situacao);
            situacao->setForeground(undoable ? kUndoable : kMoved);
            situacao->setFont(sized(m_readings->font(), kListPoints, true));
        }
        QTableWidgetItem *tick = m_readings->item(row, Ticked);
        // The id travels with the row, so undoTicked() need not look it up in the session's list
        // by position. The check state below is what makes the box appear, on moved rows too.
        tick->setData(Qt::UserRole, reading.idEnderecamentoCaixa);
        tick->setCheckState(Qt::Unchecked);
    }
    showTicked();
}

void UndoReadingsDialog::setTicked(int row, bool ticked)
{
    // A row outside the table has no item and a moved reading has a disabled one; both requests
    // are ignored, so a reading that fill() found moved cannot reach undoTicked().
    QTableWidgetItem *tick = m_readings->item(row, Ticked);
    if (!tick || !(tick->flags() & Qt::ItemIsEnabled))
        return;
    tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    // The empty brush gives an unticked row its normal background back.
    for (int c = 0; c < Columns; ++c)
        m_readings->item(row, c)->setBackground(ticked ? QBrush(kTickedRow) : QBrush());
    showTicked();
}

bool UndoReadingsDialog::isTicked(int row) const
{
    const QTableWidgetItem *tick = m_readings->item(row, Ticked);
    return tick && tick->checkState() == Qt::Checked;
}

// currentRow() is -1 while the table has no current cell, and the space bar then does nothing.
void UndoReadingsDialog::toggle(int row)
{
    if (row >= 0)
        setTicked(row, !isTicked(row));
}

// With two of ten rows ticked the text reads "Marcadas: 2 de 10"; the total includes the readings
// that can no longer be undone.
void UndoReadingsDialog::showTicked()
{
    int ticked = 0;
    for (int row = 0; row < m_readings->rowCount(); ++row)
        ticked += isTicked(row) ? 1 : 0;
    m_ticked->setText(tr("Marcadas: %1 de %2").arg(ticked).arg(m_readings->rowCount()));
    m_undo->setEnabled(ticked > 0);
}

void UndoReadingsDialog::undoTicked()
{
    QList<double> chosen;
    for (int row = 0; row < m_readings->rowCount(); ++row)
        if (isTicked(row))
            chosen.append(m_readings->item(row, Ticked)->data(Qt::UserRole).toDouble());
    using Undo = AddressingSession::Undo;
    // Done and Unavailable close the dialog with Accepted, so the caller cannot tell them apart by
    // the result code. The other three outcomes leave it open with the ticks as they were.
    switch (m_session.undoReadings(chosen, m_approve).outcome) {
    case Undo::Done:
    case Undo::Unavailable:
        accept();
        break;
    case Undo::NothingChosen:
    case Undo::NotApproved:
    case Undo::NotPermitted:
        break; // the operator may tick again or ask another supervisor
    }
}

} // namespace Addressing
