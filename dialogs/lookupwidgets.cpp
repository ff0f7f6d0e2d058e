#include "lookupwidgets.h"
#include "lookupstatement.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace LookupWidgets {

namespace {

// The row indicator of the classic data grid: a triangle at the current row, no numbers.
class IndicatorHeader : public QHeaderView
{
public:
    explicit IndicatorHeader(QTableView *table) : QHeaderView(Qt::Vertical, table), m_table(table)
    {
        // Row heights cannot be dragged; the height comes from the default section size that
        // grid() sets.
        setSectionResizeMode(QHeaderView::Fixed);
        setFixedWidth(14);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        // The style leaves an empty clip region behind when the painter had none.
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
        // Without a current index row() is -1, which matches no section, so no triangle is drawn.
        if (logicalIndex != m_table->currentIndex().row())
            return;
        // For a section of 14 by 18 at the origin the centre is (7, 9), and the triangle runs
        // through (4.5, 5), (9.5, 9) and (4.5, 13), pointing right.
        const QPointF c = QRectF(rect).center();
        QPainterPath triangle;
        triangle.moveTo(c.x() - 2.5, c.y() - 4);
        triangle.lineTo(c.x() + 2.5, c.y());
        triangle.lineTo(c.x() - 2.5, c.y() + 4);
        triangle.closeSubpath();
        // Saving and restoring keeps the antialiasing hint from carrying over to whatever is
        // painted next with this painter.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(triangle, palette().color(QPalette::ButtonText));
        painter->restore();
    }

private:
    QTableView *m_table;
};

bool isPlainEnter(const QKeyEvent *key)
{
    // Enter on the numeric keypad carries KeypadModifier, so that flag is masked out first;
    // Shift+Enter or Ctrl+Enter does not count as plain.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Lives as a child of the line edit it watches. The action is not owned, so it has to stay valid
// for as long as the edit can receive keys.
class EnterFilter : public QObject
{
public:
    EnterFilter(QLineEdit *edit, QAction *action) : QObject(edit), m_action(action) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !isPlainEnter(static_cast<QKeyEvent *>(event)))
            return false;
        m_action->trigger();
        // Consuming the event matters: a line edit passes Enter on to its parent, where routeKey
        // would trigger OK1 and confirm the dialog as well. It is consumed even when the action is
        // disabled.
        return true;
    }

private:
    QAction *m_action;
};

} // namespace

void centreOnScreen(QWidget *window)
{
    // Shifts the window by the distance between the two centres, measured with the frame because
    // move() places the frame's corner. With the screen centre at (960, 520), the frame centre at
    // (300, 200) and the position at (100, 50), the window goes to (760, 370).
    if (QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->frameGeometry().center() + window->pos());
}

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFixedSize(70, 26);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QToolButton { color: navy; } QToolButton:disabled { color: gray; }"));
    return button;
}

QFrame *toolBar(QWidget *parent, const QList<QToolButton *> &buttons)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("Panel_ToolBar"));
    // A plain child widget does not paint its own background, so the white palette colour shows
    // only with this set.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    // The 5 pixel top margin, the 26 pixel buttons and the 3 pixel bevel take 34 of the 37; the
    // stretch below the row absorbs the other 3.
    panel->setFixedHeight(37);

    auto *strip = new QVBoxLayout(panel);
    strip->setContentsMargins(0, 5, 0, 0);
    strip->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(1);
    for (QToolButton *button : buttons) {
        // The panel takes over ownership from the parent the button was created with.
        button->setParent(panel);
        row->addWidget(button);
    }
    row->addStretch();
    strip->addLayout(row);
    strip->addStretch();
    auto *bevel = new QFrame(panel);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedHeight(3);
    strip->addWidget(bevel);
    return panel;
}

SearchPanel searchPanel(QWidget *parent, const QStringList &operators)
{
    SearchPanel p;
    p.Panel1 = new QFrame(parent);
    p.Panel1->setObjectName(QStringLiteral("Panel1"));
    p.Panel1->setFrameShape(QFrame::StyledPanel);
    p.Panel1->setFrameShadow(QFrame::Raised);

    p.ComboBox1 = new QComboBox(p.Panel1);
    p.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    p.ComboBox1->setEditable(false);
    p.ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    p.ComboBox1->setMinimumContentsLength(14);
    p.ComboBox2 = new QComboBox(p.Panel1);
    p.ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    p.ComboBox2->setEditable(false);
    for (const QString &op : operators)
        p.ComboBox2->addItem(LookupStatement::displayName(op), op);
    p.Word_Search = new QLineEdit(p.Panel1);
    p.Word_Search->setObjectName(QStringLiteral("Word_Search"));

    p.RadioMaiuscula = new QRadioButton(QCoreApplication::translate("LookupWidgets", "&Maiúsculas"), p.Panel1);
    p.RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    p.RadioMaiuscula->setChecked(true);
    p.RadioMinuscula = new QRadioButton(QCoreApplication::translate("LookupWidgets", "Mi&núsculas"), p.Panel1);
    p.RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    p.RadioIdentico = new QRadioButton(QCoreApplication::translate("LookupWidgets", "&Idêntico"), p.Panel1);
    p.RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    auto *grid = new QGridLayout(p.Panel1);
    grid->setContentsMargins(6, 6, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->addWidget(p.ComboBox1, 0, 0);
    grid->addWidget(p.ComboBox2, 0, 1);
    grid->addWidget(p.Word_Search, 0, 2);
    grid->setColumnStretch(2, 1);
    auto *options = new QHBoxLayout;
    options->setSpacing(12);
    options->addWidget(p.RadioMaiuscula);
    options->addWidget(p.RadioMinuscula);
    options->addWidget(p.RadioIdentico);
    options->addStretch();
    grid->addLayout(options, 1, 0, 1, 3);

    QWidget::setTabOrder(p.ComboBox1, p.ComboBox2);
    QWidget::setTabOrder(p.ComboBox2, p.Word_Search);
    QWidget::setTabOrder(p.Word_Search, p.RadioMaiuscula);
    QWidget::setTabOrder(p.RadioMaiuscula, p.RadioMinuscula);
    QWidget::setTabOrder(p.RadioMinuscula, p.RadioIdentico);
    return p;
}

LookupStatement::CaseOption caseOption(const QRadioButton *minusculas, const QRadioButton *identico)
{
    using LookupStatement::CaseOption;
    // Maiusculas is the fallback, matching the button that searchPanel checks at the start.
    return minusculas->isChecked() ? CaseOption::Minusculas
        : identico->isChecked()    ? CaseOption::Identico
                                   : CaseOption::Maiusculas;
}

QTableView *grid(QWidget *parent, QAbstractItemModel *model, const QString &name)
{
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    view->setVerticalHeader(new IndicatorHeader(view));
    // setModel creates the selection model that the connection at the end uses, so it has to come
    // first. Setting another model on the view later would bring a new selection model without
    // that connection.
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setShowGrid(true);
    view->setWordWrap(false);
    view->verticalHeader()->setDefaultSectionSize(18);
    QHeaderView *titles = view->horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setStretchLastSection(true);
    // A change of current row affects two sections, the one losing the triangle and the one
    // gaining it, so the whole header is repainted. The header is also the context object, which
    // ends the connection when it is destroyed.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view->verticalHeader(),
                     [header = view->verticalHeader()] { header->viewport()->update(); });
    return view;
}

Menus menus(QWidget *dialog, QTableView *grid, QLineEdit *searchText, const QString &searchCaption,
            const QString &enterName, const QString &enterCaption)
{
    Menus m;
    m.PopupMenu1 = new QMenu(dialog);
    m.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m.Pesquisar1 = m.PopupMenu1->addAction(searchCaption);
    m.Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    m.Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    m.Pesquisar1->setEnabled(false);
    m.PopupMenu1->addSeparator();
    m.OK1 = m.PopupMenu1->addAction(QCoreApplication::translate("LookupWidgets", "OK"));
    m.OK1->setObjectName(QStringLiteral("OK1"));
    m.OK1->setShortcut(QKeySequence(Qt::Key_Return));
    m.Cancela1 = m.PopupMenu1->addAction(QCoreApplication::translate("LookupWidgets", "Cancela"));
    m.Cancela1->setObjectName(QStringLiteral("Cancela1"));
    m.Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));

    m.PopupMenu2 = new QMenu(dialog);
    m.PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    m.enter = m.PopupMenu2->addAction(enterCaption);
    m.enter->setObjectName(enterName);
    m.enter->setShortcut(QKeySequence(Qt::Key_Return));

    QMenu *formMenu = m.PopupMenu1;
    dialog->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(dialog, &QWidget::customContextMenuRequested, dialog,
                     [dialog, formMenu](const QPoint &at) { formMenu->popup(dialog->mapToGlobal(at)); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, dialog,
                     [grid, formMenu](const QPoint &at) { formMenu->popup(grid->viewport()->mapToGlobal(at)); });
    QMenu *textMenu = m.PopupMenu2;
    searchText->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(searchText, &QWidget::customContextMenuRequested, dialog,
                     [searchText, textMenu](const QPoint &at) { textMenu->popup(searchText->mapToGlobal(at)); });
    enterTriggers(searchText, m.enter);
    return m;
}

void enterTriggers(QLineEdit *searchText, QAction *action)
{
    // Qt runs the filter installed last first, and this one consumes plain Enter, so a second call
    // on the same edit makes the newer action win.
    searchText->installEventFilter(new EnterFilter(searchText, action));
}

// True means the key is used up, even if the action was disabled and did nothing; the caller then
// keeps it from QDialog.
bool routeKey(QKeyEvent *event, const Menus &menus)
{
    if (isPlainEnter(event)) {
        menus.OK1->trigger();
        return true;
    }
    // Modifiers are checked for Enter but not here or for F3, so Shift+Esc also cancels and
    // Shift+F3 also searches.
    if (event->key() == Qt::Key_Escape) {
        menus.Cancela1->trigger();
        return true;
    }
    if (event->key() == Qt::Key_F3) {
        menus.Pesquisar1->trigger(); // nothing while the search is not offered
        return true;
    }
    return false;
}

} // namespace LookupWidgets
