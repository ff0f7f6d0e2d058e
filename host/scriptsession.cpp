#include "scriptsession.h"

#include "accountingfailure.h"
#include "erpdb/demoplant.h"
#include "hostdatabase.h"
#include "screenwatcher.h"
#include "soundlog.h"
#include "virtualscanner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTimer>

#include <memory>

namespace Host {

namespace {

// Long enough for a slow machine, short enough that a lost label never hangs the host.
constexpr int kAnswerMs = 10000;
// Between two keys: a quick typist, and a keyboard scanner (docs/scanner.md).
constexpr int kPersonKeyMs = 180;
constexpr int kScannerKeyMs = 5;
// A transfer or an import of a whole chamber on a large plant, with room to spare.
constexpr int kCommandMs = 300000;
// The file dialog's model fills in later: a name is typed again this often before it is
// taken as refused.
constexpr int kFileNameTries = 30;

QString windowName(const QWidget *window)
{
    return window->windowTitle().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                           : window->windowTitle();
}

// Once a command's time is up, closes the window it waits in, again and again, so
// that the command's own loops return and its line says what stayed open.
class CommandDeadline
{
public:
    CommandDeadline(QWidget *screen, int ms)
    {
        m_timer.setInterval(ms);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, screen] {
            m_timer.setInterval(500);
            QWidget *window = QApplication::activeModalWidget();
            if (!window || window == screen)
                return;
            if (m_stuck.isEmpty())
                m_stuck = windowName(window);
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialog->reject();
            else
                window->close();
        });
        m_timer.start();
    }
    // The first window closed; empty when the command ended in time.
    QString stuck() const { return m_stuck; }

private:
    QTimer m_timer;
    QString m_stuck;
};

// The error dialog's text for the command's line, the dialog closed as the operator would.
bool answerErrorDialog(QWidget *window, QStringList &messages)
{
    if (!window->inherits("TF_Erro"))
        return false;
    const auto *memo = window->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    messages.append(QStringLiteral("erro: ") + (memo ? memo->toPlainText().simplified() : QString()));
    if (auto *dialog = qobject_cast<QDialog *>(window))
        QTimer::singleShot(0, dialog, &QDialog::reject);
    return true;
}

// Settles what a command set off (a reload, a message) before its outcome is read.
void settle()
{
    // Posted events go first, then whatever else is pending, timers and repaints included.
    // Handlers run inside this call, so windows may open or close before it returns.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Every row of a grid's model, fetched to the end (the grids fetch on demand).
int allRows(QAbstractItemModel *model)
{
    // rowCount counts just the rows fetched so far; without this loop a long list would be counted
    // short and its later rows could not be selected.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    return model->rowCount();
}

// The box numbers a grid lists, fetched to the end; empty without that column.
QSet<QString> listedBoxes(QAbstractItemModel *model)
{
    allRows(model);
    QSet<QString> boxes;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() != QStringLiteral("Número Caixa"))
            continue;
        for (int row = 0; row < model->rowCount(); ++row)
            boxes.insert(model->index(row, c).data().toString());
    }
    return boxes;
}

// The transfer screen's confirmation is answered Sim; it is no refusal.
bool isConfirmation(const QString &text)
{
    return text.startsWith(QStringLiteral("Todas as caixas da Câmara "));
}

// sendEvent delivers at once, so the field's key handlers have run, with any modal message they
// opened, by the time this returns.
void pressEnter(QWidget *field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(field, &release);
}

} // namespace

ScriptSession::ScriptSession(QString name, QList<SessionCommand> commands, VirtualScanner &scanner,
                             ScreenWatcher &watcher, Reporter say)
    : m_name(std::move(name)), m_commands(std::move(commands)), m_scanner(scanner), m_watcher(watcher),
      m_say(std::move(say))
{
}

ScriptSession::Result ScriptSession::run(QWidget *screen)
{
    m_screen = screen;
    const QString filterBefore = dateFilter();
    Result result;
    QElapsedTimer repeatStarted;
    qsizetype repeatFrom = -1; // the line after the repete under way
    int passes = 0;
    for (qsizetype i = 0; i < m_commands.size(); ++i) {
        const SessionCommand &command = m_commands.at(i);
        if (m_screen.isNull()) {
            result.error = failure(command, QStringLiteral("the screen was closed before this line"));
            break;
        }
        // A pass once begun goes to its end; the time is looked at between passes.
        if (command.kind == SessionCommand::Kind::Repete) {
            repeatFrom = i + 1;
            passes = 0;
            repeatStarted.start();
            continue;
        }
        if (command.kind == SessionCommand::Kind::Fim) {
            ++passes;
            const SessionCommand &repete = m_commands.at(repeatFrom - 1);
            if (!repeatStarted.hasExpired(repete.argument.toLongLong() * 1000)) {
                i = repeatFrom - 1;
                continue;
            }
            m_say(QStringLiteral("repete %1: %2 voltas em %3 s")
                      .arg(repete.argument)
                      .arg(passes)
                      .arg(double(repeatStarted.elapsed()) / 1000, 0, 'f', 1));
            continue;
        }
        m_messages.clear();
        SoundLog::take(); // heard before this line: not its doing
        m_watcher.claimMessages([this](const QString &text) { m_messages.append(text); },
                                command.kind == SessionCommand::Kind::Transferir ? ScreenWatcher::Reply::Yes
                                                                                 : ScreenWatcher::Reply::Ok);
        const QString counterBefore = textOf(QStringLiteral("txtContador"));
        QString error;
        QString outcome; // what a transfer did
        bool done = false;
        switch (command.kind) {
        case SessionCommand::Kind::Camara:
            done = typeAndLeave(command, QStringLiteral("EditCamara"), &error);
            break;
        case SessionCommand::Kind::Endereco:
            done = typeAndLeave(command, QStringLiteral("EdtEndereco"), &error);
            break;
        case SessionCommand::Kind::Digita:
            done = typeLabel(command, &error);
            break;
        case SessionCommand::Kind::Escaneia:
            done = scanLabel(command, &error);
            break;
        case SessionCommand::Kind::Etiqueta:
            done = readLabel(command, &error);
            break;
        case SessionCommand::Kind::Rajada:
            done = sendBurst(command, &error);
            break;
        case SessionCommand::Kind::Importa:
        case SessionCommand::Kind::Experimenta:
        case SessionCommand::Kind::ExperimentaImporta:
            done = importFile(command, &error);
            break;
        case SessionCommand::Kind::Testa:
            done = testLabel(command, &error);
            break;
        case SessionCommand::Kind::Desfaz:
            done = undoReadings(command, &error);
            break;
        case SessionCommand::Kind::Transferir:
            done = transferChamber(command, &outcome, &error);
            break;
        case SessionCommand::Kind::TransferirSelecionadas:
            done = transferSelected(command, &outcome, &error);
            break;
        case SessionCommand::Kind::Contabilizacao:
            done = raiseAccounting(command, &error);
            break;
        case SessionCommand::Kind::Pausa:
            pause(command.argument.toInt());
            done = true;
            break;
        case SessionCommand::Kind::Repete:
        case SessionCommand::Kind::Fim:
            break; // dealt with above
        }
        settle();
        m_watcher.releaseMessages();
        if (!done) {
            result.error = failure(command, error);
            break;
        }
        // Each line says which sound the operator heard, if any.
        const QStringList sounds = SoundLog::take();
        const Reporter report = [this, &sounds](const QString &text) {
            m_say(sounds.isEmpty() ? text : text + QStringLiteral("; som: ") + sounds.join(QStringLiteral(", ")));
        };

        if (command.kind == SessionCommand::Kind::Contabilizacao) {
            report(command.word() + u' ' + command.argument + QStringLiteral(": ") + m_accounting);
            continue;
        }
        if (command.kind == SessionCommand::Kind::Pausa)
            continue;
        if (command.kind == SessionCommand::Kind::Rajada) {
            // Read while the session goes on, or when the screen closes; accounted for then.
            report(QStringLiteral("rajada: %1 etiquetas enviadas de uma vez").arg(command.labels().size()));
            continue;
        }
        const QString head = command.word() + u' ' + command.argument + QStringLiteral(": ");
        if (command.kind == SessionCommand::Kind::Testa) {
            // One line each, as the tester lists them; the last is what a reading would do.
            report(head + (m_tested.isEmpty() ? m_messages.join(QStringLiteral(" / ")) : m_tested.constLast()));
            for (const QString &line : std::as_const(m_tested))
                m_say(QStringLiteral("  ") + line);
            continue;
        }
        if (command.kind == SessionCommand::Kind::Desfaz) {
            // What the screen said of the undo, then the boxes that could not be ticked.
            QStringList said = m_messages;
            if (m_undoListed && said.isEmpty())
                said << QStringLiteral("nada desfeito");
            if (!m_notTicked.isEmpty())
                said << QStringLiteral("movidas depois, sem desfazer: ") + m_notTicked.join(QStringLiteral(", "));
            report(head + said.join(QStringLiteral(" / "))
                   + QStringLiteral(" (contador %1)").arg(textOf(QStringLiteral("txtContador"))));
            continue;
        }
        if (command.kind == SessionCommand::Kind::Importa) {
            // The text route ends with its message; the binary route shows none.
            report(head + (m_messages.isEmpty() ? QStringLiteral("importado") : m_messages.join(QStringLiteral(" / "))));
            continue;
        }
        if (command.isImport()) {
            // A failure before the verdicts (no layout, a converter missing) is said alone.
            if (m_trial.isEmpty())
                report(head + m_messages.join(QStringLiteral(" / ")));
            else
                report(head + m_trial + QStringLiteral("; ")
                       + (!m_trialImported   ? QStringLiteral("não importado")
                          : m_messages.isEmpty() ? QStringLiteral("importado")
                                                 : m_messages.join(QStringLiteral(" / "))));
            continue;
        }
        m_messages.removeIf(isConfirmation);
        if (!outcome.isEmpty()) {
            report(head + outcome
                   + (m_messages.isEmpty() ? QString() : QStringLiteral("; recusada: ") + m_messages.join(QStringLiteral(" / "))));
            continue;
        }
        if (!m_messages.isEmpty()) {
            report(head + QStringLiteral("recusada: ") + m_messages.join(QStringLiteral(" / ")));
            if (command.isLabel())
                ++result.refused;
            continue;
        }
        switch (command.kind) {
        case SessionCommand::Kind::Camara:
            report(head + textOf(QStringLiteral("Label2")));
            break;
        case SessionCommand::Kind::Endereco:
            report(head + (command.argument.toLongLong() == 0 ? QStringLiteral("só a câmara")
                                                                : textOf(QStringLiteral("LblEndereco"))));
            break;
        case SessionCommand::Kind::Rajada:
        case SessionCommand::Kind::Importa:
        case SessionCommand::Kind::Experimenta:
        case SessionCommand::Kind::ExperimentaImporta:
        case SessionCommand::Kind::Testa:
        case SessionCommand::Kind::Desfaz:
        case SessionCommand::Kind::Transferir:
        case SessionCommand::Kind::TransferirSelecionadas:
        case SessionCommand::Kind::Contabilizacao:
        case SessionCommand::Kind::Pausa:
        case SessionCommand::Kind::Repete:
        case SessionCommand::Kind::Fim:
            break;
        case SessionCommand::Kind::Etiqueta:
        case SessionCommand::Kind::Digita:
        case SessionCommand::Kind::Escaneia: {
            // A box already at this place is accepted without being counted again; a
            // box moved says from where, as the panel's line does.
            const QString counter = textOf(QStringLiteral("txtContador"));
            const QString movimento = textOf(QStringLiteral("txtMovimento"));
            const QString movedFrom = QStringLiteral("movida de ");
            const qsizetype from = movimento.indexOf(movedFrom, 0, Qt::CaseInsensitive);
            const QString chosen = QStringLiteral("Endereço escolhido: ");
            if (movimento.startsWith(chosen)) {
                // An address label: no box, so neither accepted nor refused.
                report(head + QStringLiteral("endereço escolhido: ") + movimento.mid(chosen.size()));
                break;
            }
            ++result.accepted;
            if (counter == counterBefore)
                report(head + QStringLiteral("aceita, já estava no endereço (contador %1)").arg(counter));
            else if (from >= 0)
                report(head + QStringLiteral("aceita, ") + movedFrom + movimento.mid(from + movedFrom.size())
                       + QStringLiteral(" (contador %1)").arg(counter));
            else
                report(head + QStringLiteral("aceita (contador %1)").arg(counter));
            break;
        }
        }
    }
    // A burst goes on after its line: the session ends once the screen has read every
    // label sent, or once it took none for the answer's time.
    for (qsizetype before = -1; result.error.isEmpty() && !m_screen.isNull() && m_delivered.size() < m_sent.size()
                                && m_delivered.size() > before;) {
        before = m_delivered.size();
        waitUntil([this, before] { return m_delivered.size() > before; });
    }
    // The labels typed or scanned must have left the date filter as it was.
    const QString filterAfter = m_screen ? dateFilter() : filterBefore;
    m_say(QStringLiteral("sessão %1: aceitas %2, recusadas %3; filtro de data %4")
              .arg(m_name)
              .arg(result.accepted)
              .arg(result.refused)
              .arg(filterAfter == filterBefore ? filterAfter + QStringLiteral(" (como no início)")
                                               : filterAfter + QStringLiteral(" (no início ") + filterBefore + u')'));
    return result;
}

bool ScriptSession::typeAndLeave(const SessionCommand &command, const QString &name, QString *error)
{
    if (!typeInto(m_screen, name, command.argument, error))
        return false;
    if (!m_messages.isEmpty())
        return true;
    auto *field = m_screen->findChild<QLineEdit *>(name);
    if (field && field->hasFocus()) {
        *error = QStringLiteral("Enter did not leave %1").arg(name);
        return false;
    }
    return true;
}

bool ScriptSession::typeLabel(const SessionCommand &command, QString *error)
{
    auto *field = m_screen->findChild<QLineEdit *>(QStringLiteral("EditCodBar"));
    if (!field || !field->isVisible() || !field->isEnabled()) {
        *error = QStringLiteral("the field EditCodBar is not open to typing here (this workstation reads labels with "
                                "the serial scanner: use etiqueta)");
        return false;
    }
    if (!field->hasFocus()) {
        m_screen->activateWindow();
        field->setFocus(Qt::OtherFocusReason);
        settle();
    }
    if (!field->hasFocus()) {
        *error = QStringLiteral("EditCodBar does not take the focus (the screen is not the active window)");
        return false;
    }
    field->selectAll();
    typeKeys(field, command.argument, kPersonKeyMs);
    if (m_messages.isEmpty() && !field->text().isEmpty()) {
        *error = QStringLiteral("Enter did not leave EditCodBar");
        return false;
    }
    return true;
}

bool ScriptSession::scanLabel(const SessionCommand &command, QString *error)
{
    auto *barcode = m_screen->findChild<QLineEdit *>(QStringLiteral("EditCodBar"));
    if (!barcode || !barcode->isVisible()) {
        *error = QStringLiteral("this workstation reads labels with the serial scanner, not a keyboard scanner: use "
                                "etiqueta");
        return false;
    }
    QWidget *focused = QApplication::focusWidget();
    if (!focused || focused->window() != m_screen) {
        m_screen->activateWindow();
        settle();
        focused = QApplication::focusWidget();
    }
    typeKeys(focused && focused->window() == m_screen ? focused : m_screen.data(), command.argument, kScannerKeyMs);
    return true;
}

void ScriptSession::typeKeys(QWidget *field, const QString &text, int gapMs)
{
    m_keyTime += 60000; // a pause before every label
    auto press = [&](int code, const QString &keyText) {
        m_keyTime += quint64(gapMs);
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            // Each key goes where the focus is when it is sent, as a keyboard's does.
            QWidget *focused = QApplication::focusWidget();
            QWidget *to = focused && focused->window() == field->window() ? focused : field;
            QKeyEvent event(type, code, Qt::NoModifier, keyText);
            event.setTimestamp(m_keyTime);
            QCoreApplication::sendEvent(to, &event);
        }
    };
    for (const QChar c : text)
        press(c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode()), QString(c));
    press(Qt::Key_Return, QStringLiteral("\r"));
}

QString ScriptSession::dateFilter() const
{
    auto *ticked = m_screen ? m_screen->findChild<QCheckBox *>(QStringLiteral("ckbxData")) : nullptr;
    auto *date = m_screen ? m_screen->findChild<QDateEdit *>(QStringLiteral("edtData")) : nullptr;
    if (!ticked || !date)
        return QStringLiteral("-");
    return ticked->isChecked() ? date->date().toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("desligado");
}

// Puts text into a named field of the given window and presses Enter. True says that the keys were
// sent, not that the window accepted them; that is for the caller to find out.
bool ScriptSession::typeInto(QWidget *window, const QString &name, const QString &text, QString *error)
{
    auto *field = window->findChild<QLineEdit *>(name);
    if (!field) {
        *error = QStringLiteral("the screen has no field %1").arg(name);
        return false;
    }
    if (!field->isVisible() || !field->isEnabled()) {
        *error = QStringLiteral("the field %1 is not open to typing here").arg(name);
        return false;
    }
    if (!field->hasFocus()) {
        // A widget receives the focus only in the active window, and activation arrives as an
        // event; hence the settle before the focus is tested again.
        window->activateWindow();
        field->setFocus(Qt::OtherFocusReason);
        settle();
    }
    if (!field->hasFocus()) {
        *error = QStringLiteral("%1 does not take the focus (the screen is not the active window)").arg(name);
        return false;
    }
    // Typing replaces what the field held, as the field selects it on entry.
    field->selectAll();
    field->insert(text);
    // Enter leaves the field for the next one; the screen's exit handler runs then.
    pressEnter(field);
    return true;
}

bool ScriptSession::transferChamber(const SessionCommand &command, QString *outcome, QString *error)
{
    auto *open = m_screen->findChild<QAbstractButton *>(QStringLiteral("SpeedButton2"));
    if (!open || !open->isVisible()) {
        *error = QStringLiteral("the screen has no button SpeedButton2 (Transferir de Câmara)");
        return false;
    }
    const QStringList codes = command.labels();
    bool worked = false;
    // The listed boxes that the list no longer holds after the transfer: another
    // workstation's readings into the origin meanwhile neither count nor hide one.
    int listed = -1;
    int left = -1;
    // Works in the transfer screen from inside its modal loop, then closes it.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *screen = m_screen ? m_screen->findChild<QWidget *>(QStringLiteral("F_EnderecamentoCaixaTransferencia"))
                                   : nullptr;
        if (!screen || !screen->isVisible() || worked)
            return;
        poll.stop();
        worked = true;
        auto click = [screen](const char *name) {
            auto *button = screen->findChild<QAbstractButton *>(QLatin1String(name));
            if (button)
                button->click();
            return button != nullptr;
        };
        auto *grid = screen->findChild<QTableView *>(QStringLiteral("cxGridCaixas"));
        const bool typed = typeInto(screen, QStringLiteral("EditOrigem"), codes.at(0), error)
                           && typeInto(screen, QStringLiteral("edtEnderecoOrigem"), codes.at(1), error)
                           && typeInto(screen, QStringLiteral("EditDestino"), codes.at(2), error)
                           && typeInto(screen, QStringLiteral("edtEnderecoDestino"), codes.at(3), error);
        if (typed && grid && click("btnLocalizar")) {
            const QSet<QString> before = listedBoxes(grid->model());
            listed = before.size();
            if (click("SpeedButton1"))
                left = int(QSet<QString>(before).intersect(listedBoxes(grid->model())).size());
        }
        if (!click("B_Sair"))
            screen->close();
    });
    // The transfer screen is the session's to close; its messages are the watcher's,
    // the error dialog the session's line.
    m_watcher.setAnswerer([this](QWidget *window) {
        return answerErrorDialog(window, m_messages) || !ScreenWatcher::isMessage(window);
    });
    poll.start();
    const CommandDeadline deadline(m_screen, kCommandMs);
    open->click(); // returns once the transfer screen has closed
    m_watcher.setAnswerer(nullptr);
    if (!deadline.stuck().isEmpty()) {
        *error = QStringLiteral("the window \"%1\" stayed open for %2 s; closed").arg(deadline.stuck()).arg(kCommandMs / 1000);
        return false;
    }
    if (!worked) {
        *error = QStringLiteral("the transfer screen did not open");
        return false;
    }
    if (!error->isEmpty())
        return false;
    if (listed < 0 || left < 0) {
        *error = QStringLiteral("the transfer screen lacks its list or its buttons");
        return false;
    }
    *outcome = QStringLiteral("%1 caixas listadas, %2 transferidas").arg(listed).arg(listed - left);
    return true;
}

bool ScriptSession::transferSelected(const SessionCommand &command, QString *outcome, QString *error)
{
    auto *button = m_screen->findChild<QAbstractButton *>(QStringLiteral("btnTransferirCamara"));
    QWidget *list = m_screen->findChild<QWidget *>(QStringLiteral("cxGrid1"));
    auto *grid = list ? list->findChild<QTableView *>() : nullptr;
    if (!button || !grid) {
        *error = QStringLiteral("the screen has no button btnTransferirCamara or no list");
        return false;
    }
    if (!button->isVisible()) {
        *error = QStringLiteral("btnTransferirCamara is hidden: no listed box came from an import");
        return false;
    }
    QStringList words = command.labels();
    const QString destination = words.takeFirst();
    QAbstractItemModel *model = grid->model();
    const int before = allRows(model);
    int numberColumn = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Nº Caixa"))
            numberColumn = c;
    grid->clearSelection();
    int selected = 0;
    for (int row = 0; row < before; ++row) {
        const QString number = model->index(row, numberColumn).data().toString();
        if (words.isEmpty() || words.contains(number)) {
            grid->selectionModel()->select(model->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
            ++selected;
        }
    }
    // The input box asks for the destination: typed, then OK.
    m_watcher.setAnswerer([this, &destination](QWidget *window) {
        auto *input = qobject_cast<QInputDialog *>(window);
        if (input) {
            input->setTextValue(destination);
            input->accept();
        }
        return input != nullptr || answerErrorDialog(window, m_messages);
    });
    const CommandDeadline deadline(m_screen, kCommandMs);
    button->click();
    m_watcher.setAnswerer(nullptr);
    if (!deadline.stuck().isEmpty()) {
        *error = QStringLiteral("the window \"%1\" stayed open for %2 s; closed").arg(deadline.stuck()).arg(kCommandMs / 1000);
        return false;
    }
    const int after = allRows(grid->model());
    *outcome = QStringLiteral("%1 caixas selecionadas, %2 saíram da lista").arg(selected).arg(before - after);
    return true;
}

// Hands the work to raiseAccountingFailure and keeps its two figures as text in m_accounting,
// which run reports.
bool ScriptSession::raiseAccounting(const SessionCommand &command, QString *error)
{
    const AccountingOutcome outcome = raiseAccountingFailure(HostDatabase::alias(), m_screen, command.argument.toInt());
    if (!outcome.error.isEmpty()) {
        *error = outcome.error;
        return false;
    }
    m_accounting = QStringLiteral("Inconsistências Contábeis mostradas (%1); na tabela depois de fechar: %2")
                       .arg(outcome.total)
                       .arg(outcome.rowsLeft);
    return true;
}

// Finds the screen's reader and connects to it once; later calls return early while that object
// lives. The connection goes by signature text, so the host needs no header of the reader's class.
bool ScriptSession::watchReader(QString *error)
{
    if (!m_reader.isNull())
        return true;
    m_reader = m_screen->findChild<QObject *>(QStringLiteral("ComPortLeitor"));
    // Connected after the screen's own handler, so it runs once the screen has dealt with the label.
    if (m_reader.isNull() || !connect(m_reader, SIGNAL(packet(QString)), this, SLOT(onPacket(QString)))) {
        *error = QStringLiteral("the screen has no serial reader");
        return false;
    }
    return true;
}

bool ScriptSession::readLabel(const SessionCommand &command, QString *error)
{
    if (!watchReader(error))
        return false;
    // The same label may have been read before, so its mere presence proves nothing. If it was
    // delivered twice already, the wait ends at the third.
    const qsizetype delivered = m_delivered.count(command.argument);
    if (!m_scanner.send(command.argument)) {
        *error = QStringLiteral("the virtual scanner did not take the label");
        return false;
    }
    // Noted once the scanner has taken it, so that unread leaves out labels that were not sent.
    m_sent.append(command.argument);
    if (!waitUntil([this, &command, delivered] { return m_delivered.count(command.argument) > delivered; })) {
        // Tested first because it gives the real cause: the label was held up by a window, which
        // has been closed by now.
        if (!m_stuckWindow.isEmpty()) {
            *error = QStringLiteral("the window \"%1\" stayed open for %2 s; closed").arg(m_stuckWindow).arg(kAnswerMs / 1000);
            return false;
        }
        *error = m_screen.isNull() ? QStringLiteral("the screen was closed while the label was read")
                                   : QStringLiteral("the screen did not take the label within %1 s (is the library "
                                                    "reading %2?)")
                                         .arg(kAnswerMs / 1000)
                                         .arg(m_scanner.readerPath());
        return false;
    }
    return true;
}

// Sends all the labels without waiting for the screen to read them. They are noted in m_sent, and
// unread later tells which did not arrive.
bool ScriptSession::sendBurst(const SessionCommand &command, QString *error)
{
    if (!watchReader(error))
        return false;
    const QStringList labels = command.labels();
    if (!m_scanner.sendBurst(labels)) {
        *error = QStringLiteral("the virtual scanner did not take the labels");
        return false;
    }
    m_sent += labels;
    return true;
}

bool ScriptSession::importFile(const SessionCommand &command, QString *error)
{
    // The command is hidden on the screen, but there: the operator's click, by program.
    const QString name = command.kind == SessionCommand::Kind::Importa ? QStringLiteral("btnImportar")
                                                                       : QStringLiteral("btnExperimentar");
    auto *button = m_screen->findChild<QAbstractButton *>(name);
    if (!button) {
        *error = QStringLiteral("the screen has no button ") + name;
        return false;
    }
    m_trial.clear();
    m_trialImported = false;
    // Qt's own file dialog, whatever the desktop: a native one is out of the host's reach.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    m_refusedFile.clear();
    m_watcher.setAnswerer([this, &command](QWidget *window) { return answerImport(window, command); });
    const CommandDeadline deadline(m_screen, kCommandMs);
    button->click();
    settle();
    m_watcher.setAnswerer(nullptr);
    if (!m_refusedFile.isEmpty()) {
        *error = QStringLiteral("the file dialog did not take \"%1\" (it takes an existing file, not a folder); "
                                "closed")
                     .arg(m_refusedFile);
        return false;
    }
    if (!deadline.stuck().isEmpty()) {
        *error = QStringLiteral("the window \"%1\" stayed open for %2 s; closed").arg(deadline.stuck()).arg(kCommandMs / 1000);
        return false;
    }
    return true;
}

bool ScriptSession::testLabel(const SessionCommand &command, QString *error)
{
    auto *button = m_screen->findChild<QAbstractButton *>(QStringLiteral("btnTestarEtiqueta"));
    if (!button) {
        *error = QStringLiteral("the screen has no button btnTestarEtiqueta");
        return false;
    }
    m_tested.clear();
    // The label typed into the tester's field, tested, its lines read, the tester closed.
    m_watcher.setAnswerer([this, &command](QWidget *window) {
        if (window->objectName() != QLatin1StringView("LabelTesterDialog"))
            return answerErrorDialog(window, m_messages);
        QPointer<QWidget> tester(window);
        QTimer::singleShot(0, this, [this, tester, command] {
            if (tester.isNull())
                return;
            auto *field = tester->findChild<QLineEdit *>(QStringLiteral("edtEtiquetaTeste"));
            auto *test = tester->findChild<QAbstractButton *>(QStringLiteral("btnTestar"));
            auto *lines = tester->findChild<QListWidget *>(QStringLiteral("lstResultado"));
            if (field && test && lines) {
                field->setText(command.argument);
                test->click();
                for (int row = 0; row < lines->count(); ++row)
                    m_tested << lines->item(row)->text();
            }
            if (auto *dialog = qobject_cast<QDialog *>(tester.data()))
                dialog->reject();
        });
        return true;
    });
    const CommandDeadline deadline(m_screen, kCommandMs);
    button->click();
    settle();
    m_watcher.setAnswerer(nullptr);
    if (!deadline.stuck().isEmpty()) {
        *error = QStringLiteral("the window \"%1\" stayed open for %2 s; closed").arg(deadline.stuck()).arg(kCommandMs / 1000);
        return false;
    }
    if (m_tested.isEmpty() && m_messages.isEmpty()) {
        *error = QStringLiteral("the label tester showed no lines");
        return false;
    }
    return true;
}

bool ScriptSession::undoReadings(const SessionCommand &command, QString *error)
{
    auto *button = m_screen->findChild<QAbstractButton *>(QStringLiteral("btnDesfazer"));
    if (!button || !button->isVisible()) {
        *error = QStringLiteral("the screen has no button btnDesfazer");
        return false;
    }
    m_undoListed = false;
    m_notTicked.clear();
    m_watcher.setAnswerer([this, &command](QWidget *window) {
        if (window->objectName() == QLatin1StringView("UndoReadingsDialog")) {
            answerUndo(window, command);
            return true;
        }
        if (window->objectName() == QLatin1StringView("F_Login_Aprovacao")) {
            answerApproval(window, command);
            return true;
        }
        return answerErrorDialog(window, m_messages);
    });
    const CommandDeadline deadline(m_screen, kCommandMs);
    if (button->isEnabled())
        button->click();
    else
        m_messages << button->toolTip(); // the undo is off on this database, as the button says
    settle();
    m_watcher.setAnswerer(nullptr);
    if (!deadline.stuck().isEmpty()) {
        *error = QStringLiteral("the window \"%1\" stayed open for %2 s; closed").arg(deadline.stuck()).arg(kCommandMs / 1000);
        return false;
    }
    return true;
}

// The newest readings ticked as the operator touches their rows (a moved box's row
// takes no tick), then "Desfazer Marcadas", or "Fechar" when none could be ticked.
void ScriptSession::answerUndo(QWidget *window, const SessionCommand &command)
{
    m_undoListed = true;
    QPointer<QWidget> dialog(window);
    QTimer::singleShot(0, this, [this, dialog, command] {
        if (dialog.isNull())
            return;
        auto *grid = dialog->findChild<QTableWidget *>(QStringLiteral("grdLeituras"));
        auto *undo = dialog->findChild<QAbstractButton *>(QStringLiteral("btnDesfazerMarcadas"));
        auto *close = dialog->findChild<QAbstractButton *>(QStringLiteral("btnFechar"));
        if (!grid || !undo || !close) {
            m_messages << QStringLiteral("the undo's list lacks its rows or its buttons");
            if (auto *d = qobject_cast<QDialog *>(dialog.data()))
                d->reject();
            return;
        }
        for (int row = 0; row < std::min(command.readings(), grid->rowCount()); ++row) {
            QTableWidgetItem *box = grid->item(row, 1);
            if (!(box->flags() & Qt::ItemIsEnabled)) {
                m_notTicked << box->text();
                continue;
            }
            const QPoint at = grid->visualItemRect(box).center();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent touch(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(grid->viewport(), &touch);
            }
        }
        // The undo ends the dialog; a refused login or permission leaves it open: closed then.
        (undo->isEnabled() ? undo : close)->click();
        if (!dialog.isNull() && dialog->isVisible())
            close->click();
    });
}

// The supervisor's name and password typed, then OK; a password refused (its message
// is the session's) is not tried again: Cancela.
void ScriptSession::answerApproval(QWidget *window, const SessionCommand &command)
{
    QPointer<QWidget> login(window);
    QTimer::singleShot(0, this, [login, command] {
        if (login.isNull())
            return;
        auto *user = login->findChild<QLineEdit *>(QStringLiteral("Usuario"));
        auto *password = login->findChild<QLineEdit *>(QStringLiteral("Senha"));
        auto *ok = login->findChild<QAbstractButton *>(QStringLiteral("B_OK"));
        auto *cancel = login->findChild<QAbstractButton *>(QStringLiteral("B_Cancela"));
        if (user && password && ok) {
            const QString name = command.approver();
            user->setText(name);
            password->setText(qEnvironmentVariableIsSet("ERP_APPROVAL_PASSWORD")
                                  ? qEnvironmentVariable("ERP_APPROVAL_PASSWORD")
                                  : ErpDb::demoPassword(name));
            ok->click();
        }
        if (!login.isNull() && login->isVisible()) {
            if (cancel)
                cancel->click();
            else if (auto *d = qobject_cast<QDialog *>(login.data()))
                d->reject();
        }
    });
}

// The operator's answers during an import: the layout of the script in the lookup,
// its file in the file dialog, Yes to the confirmation; an error dialog is read
// and closed. Any other window is the watcher's as usual.
bool ScriptSession::answerImport(QWidget *window, const SessionCommand &command)
{
    if (auto *files = qobject_cast<QFileDialog *>(window)) {
        // Typed into its name field, as the operator would: the dialog's own model
        // fills in later, so the answer is given again until the dialog is gone.
        const QString path = QFileInfo(command.file()).absoluteFilePath();
        auto *typing = new QTimer(files);
        auto tries = std::make_shared<int>(0);
        connect(typing, &QTimer::timeout, files, [this, files, path, tries] {
            // A name the dialog never takes (a folder it opens instead) ends the line.
            if (++*tries > kFileNameTries) {
                m_refusedFile = path;
                files->reject();
                return;
            }
            if (auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            else
                files->selectFile(path);
            static_cast<QDialog *>(files)->accept(); // public in QDialog
        });
        typing->start(100);
        return true;
    }
    if (window->objectName() == QLatin1StringView("TF_ExperimentoImportacao")) {
        answerTrial(window, command);
        return true;
    }
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
        QAbstractButton *yes = box->button(QMessageBox::Yes);
        if (!yes)
            return false; // an OK box: the session's message, as for a label
        QTimer::singleShot(0, yes, &QAbstractButton::click);
        return true;
    }
    if (window->inherits("TF_PesquisaGlobal5")) {
        QPointer<QWidget> lookup(window);
        // Once its rows are in: the one whose first column is the script's layout.
        QTimer::singleShot(0, this, [this, lookup, command] {
            if (lookup.isNull())
                return;
            auto *grid = lookup->findChild<QTableView *>();
            auto *ok = lookup->findChild<QAbstractButton *>(QStringLiteral("B_OK"));
            QAbstractItemModel *model = grid ? grid->model() : nullptr;
            for (int row = 0; model && row < model->rowCount(); ++row) {
                const QModelIndex cell = model->index(row, 0);
                if (cell.data().toString().toDouble() == command.layout().toDouble()) {
                    grid->setCurrentIndex(cell);
                    if (ok)
                        ok->click();
                    return;
                }
            }
            m_messages.append(QStringLiteral("o layout %1 não está na lista de layouts do coletor").arg(command.layout()));
            if (auto *dialog = qobject_cast<QDialog *>(lookup.data()))
                dialog->reject();
        });
        return true;
    }
    return answerErrorDialog(window, m_messages);
}

// The verdicts as the operator reads them: the counts, then each record with an error;
// Importar for experimenta-importa when the dialog offers it, else Cancelar.
void ScriptSession::answerTrial(QWidget *window, const SessionCommand &command)
{
    const auto *summary = window->findChild<QLabel *>(QStringLiteral("lblResumo"));
    const auto *grid = window->findChild<QTableView *>(QStringLiteral("grdVeredictos"));
    // The counts, without the advice after them.
    m_trial = summary ? summary->text().section(QStringLiteral(". "), 0, 0) : QStringLiteral("sem resumo");
    const QAbstractItemModel *model = grid ? grid->model() : nullptr;
    QStringList errors;
    for (int row = 0; model && row < model->rowCount(); ++row)
        if (model->index(row, 2).data().toString() == QLatin1StringView("Erro"))
            errors << QStringLiteral("%1 %2: %3")
                          .arg(model->index(row, 0).data().toString(), model->index(row, 1).data().toString(),
                               model->index(row, 3).data().toString());
    if (!errors.isEmpty())
        m_trial += QStringLiteral(" (") + errors.join(QStringLiteral("; ")) + u')';
    auto *import = window->findChild<QAbstractButton *>(QStringLiteral("btnImportarExperimento"));
    auto *cancel = window->findChild<QAbstractButton *>(QStringLiteral("btnCancelarExperimento"));
    m_trialImported = command.kind == SessionCommand::Kind::ExperimentaImporta && import && import->isEnabled();
    QAbstractButton *answer = m_trialImported ? import : cancel;
    if (answer)
        QTimer::singleShot(0, answer, &QAbstractButton::click);
    else if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
}

// Waits in a nested event loop, so the screen, the scanner and the timers stay at work, which a
// plain sleep would block.
void ScriptSession::pause(int ms)
{
    // The screen keeps reading what the scanner sent meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // Ends the wait early if the screen is destroyed; run then stops at the next command.
    connect(m_screen.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

void ScriptSession::onPacket(const QString &text)
{
    m_delivered.append(text);
}

// Compares sent with delivered label by label, and each delivery accounts for one sending. With A,
// A, B sent and A, B delivered, the second A is returned as missing. The result keeps the order of
// sending.
QStringList ScriptSession::unread() const
{
    QStringList delivered = m_delivered;
    QStringList missing;
    for (const QString &label : m_sent) {
        const qsizetype at = delivered.indexOf(label);
        if (at < 0)
            missing.append(label);
        else
            delivered.removeAt(at);
    }
    return missing;
}

bool ScriptSession::waitUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(kAnswerMs);
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(20);
    connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start();
    // A window the watcher does not know would hold the screen in its loop, below this
    // one, where the deadline is never looked at: it is closed when the time is up.
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, this, [this] {
        QWidget *window = QApplication::activeModalWidget();
        if (window && window != m_screen) {
            m_stuckWindow = windowName(window);
            window->close();
        }
    });
    stuck.start(kAnswerMs);
    while (!done() && !m_screen.isNull() && !deadline.hasExpired() && m_stuckWindow.isEmpty())
        loop.exec();
    return done() && m_stuckWindow.isEmpty();
}

// Gives an empty text when the screen is gone or has no such label, so callers need no check of
// their own.
QString ScriptSession::textOf(const QString &label) const
{
    const auto *widget = m_screen ? m_screen->findChild<QLabel *>(label) : nullptr;
    return widget ? widget->text() : QString();
}

QString ScriptSession::failure(const SessionCommand &command, const QString &text) const
{
    // The word, argument and text go in with one arg call, so a "%" and digit inside them are not
    // taken for placeholders.
    return QStringLiteral("%1, line %2 (%3 %4): %5").arg(m_name).arg(command.line).arg(command.word(), command.argument, text);
}

} // namespace Host
