/*
 * Makes the server's online accounting fail on purpose under an open screen and reports how the
 * library reacted. raiseAccountingFailure checks the button it will click, writes demo
 * inconsistencies and schedules the accounting, and only then clicks. A ViewerSpy watches the
 * application's events during the click and hands over what it saw. Afterwards the table is
 * counted, so the caller also learns whether rows were left behind.
 */
#include "accountingfailure.h"

#include "sql/errors.h"
#include "sql/query.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QLabel>

namespace Host {

namespace {

// The library's own class, known by name: the host shares no meta-object with it.
constexpr char kViewerClass[] = "TF_ProcessarContabilizacaoInconsistencia";

// Reads the viewer's count when it shows, before anything could close it.
class ViewerSpy : public QObject
{
public:
    // The viewer does not exist before the click, so the filter sits on the application object,
    // where it sees the events of its windows.
    ViewerSpy() { qApp->installEventFilter(this); }
    ~ViewerSpy() override { qApp->removeEventFilter(this); }

    bool seen = false;
    QString total;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // inherits compares class names as text, so a subclass matches too. A filter runs before
        // the widget handles the event: the footer is read before the viewer's own showEvent.
        // Without a footer, total stays empty.
        if (event->type() == QEvent::Show && watched->inherits(kViewerClass)) {
            seen = true;
            if (const auto *footer = watched->findChild<QLabel *>(QStringLiteral("cxGrid1DBTableView1Footer")))
                total = footer->text();
        }
        return QObject::eventFilter(watched, event);
    }
};

const char16_t *const kKinds[] = {u"NF-e", u"CT-e", u"Boleto", u"Recibo", u"Nota de Débito"};
const char16_t *const kReasons[] = {
    u"Conta contábil 1.1.2.01.0003 sem contrapartida no lançamento",
    u"Centro de custo inativo para a filial",
    u"Histórico padrão não cadastrado para a operação",
    u"Período contábil fechado para a data do documento",
};

QString reasonOf(int i)
{
    // Reasons cycle by four and long texts by five, so they drift apart: i = 4 takes the first
    // reason and i = 9 the second, both with the long tail.
    QString reason = QString::fromUtf16(kReasons[i % std::size(kReasons)]);
    // Now and then a long one: the list cuts it, the report prints it whole.
    if (i % 5 == 4) {
        reason += QStringLiteral(". O lançamento de estoque da transferência entre câmaras gerou débito e crédito "
                                 "em contas de empresas diferentes; revise o plano de contas da filial, a conta de "
                                 "transferência do almoxarifado de destino e o cadastro do produto antes de "
                                 "reprocessar a contabilização on-line do documento %1.")
                      .arg(50000 + i);
    }
    return reason;
}

void noteInconsistencies(const QString &alias, int count)
{
    Platform::Query company(alias);
    company.setSql(QStringLiteral("select torvi.pkg_torvi.get_empresa empresa from dual"));
    company.open();
    const QVariant empresa = company.field(QStringLiteral("empresa")).value();

    Platform::Query note(alias);
    note.setSql(QStringLiteral("BEGIN TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia(:empresa, :data, "
                               ":chave, :especie, :documento, :descricao); END;"));
    const QDate today = QDate::currentDate();
    for (int i = 0; i < count; ++i) {
        note.setParam(QStringLiteral("empresa"), empresa);
        // Dates spread over the last seven days at midnight: i = 0 is today, i = 8 is yesterday.
        note.setDateTime(QStringLiteral("data"), today.addDays(-(i % 7)).startOfDay());
        note.setInteger(QStringLiteral("chave"), 1000 + i);
        note.setText(QStringLiteral("especie"), QString::fromUtf16(kKinds[i % std::size(kKinds)]));
        // Same number as in the long reason: i = 4 gives document 50004-1, and its text names
        // 50004.
        note.setText(QStringLiteral("documento"), QStringLiteral("%1-1").arg(50000 + i));
        note.setText(QStringLiteral("descricao"), reasonOf(i));
        note.exec();
    }
}

void run(const QString &alias, const QString &block)
{
    Platform::Query q(alias);
    q.setSql(block);
    q.exec();
}

} // namespace

AccountingOutcome raiseAccountingFailure(const QString &alias, QWidget *screen, int count)
{
    AccountingOutcome outcome;
    auto *lookup = screen->findChild<QAbstractButton *>(QStringLiteral("b_camara"));
    // click() does nothing on a disabled button. Checking before the first insert means a refusal
    // here leaves no rows in the database.
    if (!lookup || !lookup->isVisible() || !lookup->isEnabled()) {
        outcome.error = QStringLiteral("the screen has no chamber lookup button (b_camara) to click");
        return outcome;
    }
    try {
        noteInconsistencies(alias, count);
        run(alias, QStringLiteral("BEGIN TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.agenda_contabilizacao; END;"));
        // Built right before the click and destroyed at the end of the try block, also when an
        // exception leaves it.
        ViewerSpy spy;
        // Returns once the viewer (modal) has closed.
        lookup->click();
        outcome.viewerShown = spy.seen;
        outcome.total = spy.total;
        if (!spy.seen) {
            // Nothing of it may wait for the session's next request.
            run(alias, QStringLiteral("BEGIN TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; END;"));
            outcome.error = QStringLiteral("the inconsistency viewer never appeared");
        }
        // Counted whether or not the viewer came. If an error is thrown before this, rowsLeft
        // keeps its -1, which tells "not counted" from "none left".
        Platform::Query left(alias);
        left.setSql(QStringLiteral("select count(*) from torvi_fis.inconsistencia_contabilizacao"));
        left.open();
        outcome.rowsLeft = int(left.field(0).asInteger());
    } catch (const Platform::Error &e) {
        outcome.error = e.message();
    }
    return outcome;
}

} // namespace Host
