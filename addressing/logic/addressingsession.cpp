/*
 * Keeps the chosen chamber and address and carries each label read from the database to the
 * screen. readLabel() takes an address label as a new selection and any other label as a box for
 * the current selection; accepted boxes are remembered for undo. Typed selections, the date
 * filter, undo and transfer go through reloadList(), which reopens the BoxList and sends the
 * signals that views draw from. A reload outside a reading forgets the last placement. Refusals
 * are told through m_messages, and a blocked address leaves by SilentAbort, so callers must expect
 * that exception.
 */
#include "addressingsession.h"

#include "addressing/logic/chamberselection.h"
#include "platform/busycursor.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "services/checklocks.h"
#include "services/utorvi.h"
#include "sql/connection.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace Addressing {

using Platform::StandardDialogs;
using Outcome = ReadingResult::Outcome;
using Display = ReadingResult::Display;

// m_dateFilterOn starts as true in the class, and the call here brings the SQL in line with it.
// Change both together, or the flag and the SQL would disagree until the filter is next applied.
AddressingSession::AddressingSession(Platform::OperatorMessages &messages, QObject *parent)
    : QObject(parent), m_messages(messages), m_day(QDate::currentDate())
{
    // Ticked at design: the marker is replaced now, the list stays closed.
    m_boxList.setDateFilter(true);
}

AddressingSession::~AddressingSession() = default;

// m_estacao is kept because each undo approval names the workstation. The null id makes the label
// query return no row, which empties the panel.
void AddressingSession::start(const QVariant &empresa, const QString &estacao)
{
    resetCounter();
    m_estacao = estacao;
    m_day = QDate::currentDate();
    m_settings.load(empresa, estacao);
    m_boxList.openUltima(QVariant());
    emit listChanged();
}

// ---- Chamber and address

bool AddressingSession::selectChamber(qint64 codigo)
{
    // The address is not touched here. A caller that changes the chamber calls chamberCodeEdited()
    // first, as chooseAddress() does; otherwise an address of the former chamber would stay
    // selected.
    bool found = true;
    if (codigo != 0) {
        std::optional<Chamber> chamber;
        {
            // The inner scope ends the busy cursor before a message box can open.
            const Platform::BusyCursor busy;
            chamber = ChamberSelection::chamberByCode(codigo, U_TORVI::F_EmpresaAtual());
        }
        if (chamber) {
            m_idCamara = chamber->id;
            m_codigoCamara = codigo;
            m_descricaoCamara = chamber->descricao;
        } else {
            // A refused code clears the selection instead of keeping the former chamber, so the
            // next box is not put into a chamber other than the one typed.
            found = false;
            m_messages.messageBox(StandardDialogs::Icon::Error, ChamberSelection::chamberNotFoundMessage());
            m_idCamara = 0;
            m_codigoCamara = 0;
            m_descricaoCamara.clear();
        }
    } else {
        m_idCamara = 0;
        m_codigoCamara = 0;
        m_descricaoCamara.clear();
    }
    emit chamberChanged();
    reloadList();
    return found;
}

// The list is not reloaded here: it keeps its former rows until a selection or another reload
// follows.
void AddressingSession::chamberCodeEdited()
{
    m_idEndereco = 0;
    m_descricaoEndereco.clear();
    emit addressChanged();
}

QString AddressingSession::chamberLookupSql() const
{
    return ChamberSelection::chamberLookupSql(U_TORVI::F_EmpresaAtual());
}

// A code of 0 or less comes back as given, a known code as typed and an unknown one as 0. The
// search is limited to m_idCamara, so the chamber has to be selected first.
qint64 AddressingSession::selectAddress(qint64 busca)
{
    qint64 shown = busca;
    if (busca <= 0) {
        m_idEndereco = 0;
        m_descricaoEndereco = QStringLiteral("-");
    } else if (const auto address = ChamberSelection::activeAddressByCode(m_idCamara, busca)) {
        // The block check throws for a blocked address, so it stands before the assignments:
        // m_idEndereco keeps its former value and the list is not reloaded. The description has
        // already been cleared, and the views told, by then.
        m_descricaoEndereco.clear();
        emit addressChanged();
        Pr_ValidaEnderecamentoBloqueado(address->id, QStringLiteral("S"));
        m_idEndereco = address->id;
        m_descricaoEndereco = address->descricao;
    } else {
        m_messages.messageBox(StandardDialogs::Icon::Information, ChamberSelection::addressNotFoundMessage());
        m_idEndereco = 0;
        m_descricaoEndereco = QStringLiteral("-");
        shown = 0;
    }
    emit addressChanged();
    reloadList();
    return shown;
}

// A choice that is not in the chamber falls back to a default Address. The block check comes
// before the assignments, so a throw leaves both id and description unchanged.
void AddressingSession::selectLookedUpAddress(const QVariant &busca)
{
    const Address chosen = ChamberSelection::addressInChamber(m_idCamara, busca).value_or(Address{});
    Pr_ValidaEnderecamentoBloqueado(chosen.id, QStringLiteral("S"));
    m_idEndereco = chosen.id;
    m_descricaoEndereco = chosen.descricao;
    emit addressChanged();
}

std::optional<QString> AddressingSession::addressLookupSql()
{
    if (m_idCamara == 0) {
        m_messages.labelMessage(AddressingSession::tr("Atenção! Câmara Destino não informada!"));
        return std::nullopt;
    }
    return ChamberSelection::addressLookupSql(m_idCamara);
}

// ---- List and panel

void AddressingSession::applyDateFilter(bool on, const QDate &day)
{
    // reloadList() reads the flag and the day, so both are set before it runs. It also has to come
    // after setDateFilter(), which rewrites the SQL and leaves the list closed.
    m_dateFilterOn = on;
    m_day = day;
    m_boxList.setDateFilter(on);
    reloadList();
}

void AddressingSession::reloadList()
{
    // Outside a reading the list changes for some other reason, so the placement line is dropped.
    // readLabel() raises m_inReading to keep the placement it has just set.
    if (!m_inReading)
        m_lastReading = {};
    // The list shows the chamber the labels go to; a code that was refused lists nothing.
    if (m_idCamara == 0) {
        clearList();
        return;
    }
    const Platform::BusyCursor busy;
    BoxList::Filter filter;
    filter.codigoCamara = m_codigoCamara;
    filter.idEndereco = m_idEndereco;
    if (m_dateFilterOn)
        filter.data = m_day;
    m_boxList.open(filter);
    emit stepDone(Step::ListRows);
    // The first rows are on the screen (or every row, for a grid that filters) before
    // the totals read the whole list.
    emit listRowsReady();
    // With directly connected slots the emit above returns once the views have handled it, so
    // their drawing time falls into this step.
    emit stepDone(Step::ListDrawn);
    const QVariant newest = m_boxList.idUltima();
    emit stepDone(Step::Totals);
    m_boxList.openUltima(newest);
    emit listChanged();
    emit stepDone(Step::Panel);
}

// Unlike a reload, this forgets the placement even during a reading. Q_Ultima is closed separately
// because BoxList::close() leaves it open.
void AddressingSession::clearList()
{
    m_lastReading = {};
    m_boxList.close();
    m_boxList.Q_Ultima.close();
    emit listChanged();
}

bool AddressingSession::hasImported() const
{
    return m_boxList.qtdeImportado() > 0;
}

// The total is null while the list is closed or empty, and the text is then empty rather than 0.
QString AddressingSession::totalText() const
{
    const QVariant total = m_boxList.qtdeCaixas();
    return total.isNull() ? QString() : Platform::Field(QString(), total).asString();
}

// ---- Counter

void AddressingSession::resetCounter()
{
    m_reading.v_contador_caixas = 0;
    // The readings stay in the undo list but lose their counted mark: they belong to the count
    // just dropped, so undoing one later must not lower the new count.
    for (RecentReading &reading : m_recent)
        reading.counted = false;
    emit counterChanged(0);
}

// Pads to six digits: 42 gives 000042. A longer number is shown whole, so 1234567 keeps its seven
// digits.
QString AddressingSession::counterText(int value)
{
    return QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0'));
}

// ---- Reading

Placement AddressingSession::placement() const
{
    using Kind = Placement::Kind;
    // The text is composed at each call. A moved box names its former chamber, with the address
    // after a slash when there was one. An address label has no place stored for it, so its text
    // comes from the chamber and address selected at the moment of the call.
    Placement shown;
    shown.kind = m_lastReading.kind;
    switch (m_lastReading.kind) {
    case Kind::None:
        return shown;
    case Kind::First:
        shown.text = AddressingSession::tr("Primeiro endereçamento");
        break;
    case Kind::Moved:
        shown.text = AddressingSession::tr("Movida de ") + m_lastReading.from.camara;
        if (!m_lastReading.from.endereco.isEmpty())
            shown.text += QStringLiteral(" / ") + m_lastReading.from.endereco;
        break;
    case Kind::AlreadyThere:
        shown.text = AddressingSession::tr("Já estava no endereço");
        break;
    case Kind::AddressChosen:
        shown.text = AddressingSession::tr("Endereço escolhido: ") + m_descricaoCamara;
        if (m_idEndereco != 0)
            shown.text += QStringLiteral(" / ") + m_descricaoEndereco;
        return shown; // no box of its own to name
    }
    // The panel shows the newest listed addressing, which need not be this box's (a
    // box read again, a day filter other than today).
    if (m_boxList.lastLabel().idLoteEntrada != m_lastReading.idLoteEntrada)
        shown.text = AddressingSession::tr("Caixa ") + m_lastReading.numeroCaixa + QStringLiteral(": ")
                     + shown.text.front().toLower() + shown.text.mid(1);
    return shown;
}

// The label is tried as an address label first, so one of those never reaches read(). For a box
// the order matters: the reading ends, the placement is worked out, and then the list is reloaded
// with m_inReading set so that the placement survives.
ReadingResult AddressingSession::readLabel(const QString &label)
{
    using Kind = Placement::Kind;
    ReadingResult result;
    {
        std::optional<AddressLabel> address;
        {
            const Platform::BusyCursor busy;
            address = m_reading.addressLabel(label);
        }
        // The busy cursor's scope has ended by now, so dialogs opened by the selection show the
        // normal cursor.
        if (address)
            return chooseAddress(*address);
        const Platform::BusyCursor busy;
        result = m_reading.read(label, m_idCamara, m_idEndereco);
    }
    emit stepDone(Step::Transaction);
    m_lastReading = {};
    if (result.outcome == Outcome::Accepted || result.outcome == Outcome::AlreadyInPlace) {
        // AlreadyInPlace is tested first. Of the accepted boxes, one with movedFrom set came from
        // another place, and one without it had no open addressing.
        m_lastReading.kind = result.outcome == Outcome::AlreadyInPlace ? Kind::AlreadyThere
                             : result.movedFrom                         ? Kind::Moved
                                                                        : Kind::First;
        m_lastReading.from = result.movedFrom.value_or(Place{});
        m_lastReading.idLoteEntrada = result.idLoteEntrada;
        m_lastReading.numeroCaixa = result.numeroCaixa;
    }
    // The rollback restores the flag however the function is left. An exception from reloadList()
    // would otherwise leave it set, and later reloads would keep an outdated placement.
    const QScopedValueRollback<bool> reading(m_inReading, true);
    // A refusal's dialog is up before the end: the line of the reading before goes first.
    if (result.outcome == Outcome::Refused || result.outcome == Outcome::DatabaseFailure)
        emit placementChanged();
    switch (result.outcome) {
    case Outcome::Accepted:
        // remember() takes the destination from the current selection, so it has to run while that
        // is still the selection the box was read against.
        remember(result);
        emit counterChanged(counter());
        reloadList();
        if (result.movedFrom)
            m_messages.moved();
        else
            m_messages.accepted();
        break;
    case Outcome::AlreadyInPlace:
        // Nothing was written: the list is read again only when someone else wrote.
        if (!m_boxList.isCurrent())
            reloadList();
        m_messages.accepted();
        break;
    case Outcome::DatabaseFailure:
        // The box is on the shelf but not in the stock: the operator must know. The
        // operator dialog plays the error sound itself.
        m_messages.labelMessage(result.message);
        break;
    case Outcome::AddressChosen:
        break; // never from a box's reading
    case Outcome::Refused:
        if (result.display == Display::Panel)
            m_messages.panelMessage(result.message);
        else
            m_messages.labelMessage(result.message);
        break;
    }
    // Refusals do not reload the list and AlreadyInPlace may not, so views need this signal to
    // redraw the placement line.
    emit placementChanged();
    return result;
}

// The result starts as Refused so that each early return reports a refusal. When the chamber is
// found but the address is unknown or blocked, the chamber stays selected without an address,
// since chamberCodeEdited() has already cleared the former one.
ReadingResult AddressingSession::chooseAddress(const AddressLabel &codes)
{
    ReadingResult result;
    result.outcome = Outcome::Refused; // told to the operator by the selection itself
    result.address = codes;
    if (!codes.valid) {
        result.display = Display::Panel;
        result.message = LabelReading::invalidAddressLabelMessage();
        m_messages.panelMessage(result.message);
        return result;
    }
    // The chamber typed anew: the former address goes first, as when its code is edited.
    chamberCodeEdited();
    if (!selectChamber(codes.codigoCamara))
        return result;
    try {
        // selectAddress() returns 0 for an unknown address and also for code 0, which means the
        // chamber alone; the second test separates them. Code 15 not found gives 0 and is refused,
        // while code 0 gives 0 and goes on.
        if (selectAddress(codes.codigoEndereco) == 0 && codes.codigoEndereco > 0)
            return result;
    } catch (const Platform::SilentAbort &) {
        return result; // a blocked address: its message was shown
    }
    // Set after the selection, because selectChamber() and selectAddress() reload the list and
    // would wipe it.
    m_lastReading = {};
    m_lastReading.kind = Placement::Kind::AddressChosen;
    emit placementChanged();
    m_messages.addressChosen();
    result.outcome = Outcome::AddressChosen;
    result.display = Display::None;
    return result;
}

namespace {

// An unknown user gives no row and a null permission is read as 0; both are refused, as just the
// value 1 grants it. Typing barcodes and undoing readings share this permission.
bool supervisor(const QString &usuario)
{
    Platform::Query query;
    query.setSql(QStringLiteral("SELECT nvl(PERMITE_ENDERECAMENTO_MANUAL,0) PERMITE FROM torvi_rh.funcionario "
                                "WHERE username = :usuario"));
    query.setText(QStringLiteral("usuario"), usuario);
    query.open();
    return !query.isEmpty() && query.field(QStringLiteral("PERMITE")).asInteger() == 1;
}

} // namespace

bool AddressingSession::mayTypeBarcodes(const QString &usuario)
{
    if (supervisor(usuario))
        return true;
    m_messages.messageBox(
        StandardDialogs::Icon::Error,
        AddressingSession::tr("Atenção! Usuário sem permissão de digitar o codigo de barras manualmente!\r"
                              "Verifique as permissões no cadastro de funcionário!"));
    return false;
}

// ---- Undo of the last readings

void AddressingSession::remember(const ReadingResult &accepted)
{
    RecentReading reading;
    reading.idEnderecamentoCaixa = accepted.idEnderecamentoCaixa;
    reading.idLoteEntrada = accepted.idLoteEntrada;
    reading.numeroCaixa = accepted.numeroCaixa;
    reading.idCamara = m_idCamara;
    reading.idEndereco = m_idEndereco;
    // Without an address the text is left empty here, because m_descricaoEndereco may hold a dash
    // that stands for no address.
    reading.to = Place{m_descricaoCamara, m_idEndereco != 0 ? m_descricaoEndereco : QString()};
    reading.idAnterior = accepted.idAnterior;
    reading.from = accepted.movedFrom;
    reading.when = QDateTime::currentDateTime();
    reading.counted = true;
    // New readings go to the front, so the last entry is the oldest. One is added per call, so
    // dropping one is enough: the 21st reading pushes out the first.
    m_recent.prepend(reading);
    if (m_recent.size() > kUndoableReadings)
        m_recent.removeLast();
}

bool AddressingSession::undoAvailable()
{
    if (m_undo.available())
        return true;
    m_messages.messageBox(StandardDialogs::Icon::Information, ReadingUndo::unavailableMessage());
    return false;
}

// The answers follow the order of m_recent, one for each reading, so callers match them by index.
// They can be out of date by the time undoReadings() runs, which decides again for each box.
QList<bool> AddressingSession::stillUndoable()
{
    // The list's cursor would keep this connection's reads where it was opened.
    Platform::Connection::byAlias(QStringLiteral("Data_Base")).releaseSnapshots();
    QList<bool> undoable;
    for (const RecentReading &reading : std::as_const(m_recent))
        undoable.append(m_undo.stillUndoable(reading));
    return undoable;
}

bool AddressingSession::mayUndoReadings(const QString &usuario)
{
    if (supervisor(usuario))
        return true;
    m_messages.messageBox(StandardDialogs::Icon::Error,
                          AddressingSession::tr("Atenção! Usuário sem permissão para desfazer leituras!\r"
                                                "Verifique as permissões no cadastro de funcionário!"));
    return false;
}

AddressingSession::UndoResult
AddressingSession::undoReadings(const QList<double> &chosen, const std::function<std::optional<QString>()> &approve)
{
    // Nothing is undone until the audit table, the choice, the approval and the permission have
    // passed, in that order. m_recent and the counter change after the commit, so a database
    // failure leaves them as they were.
    UndoResult result;
    if (!undoAvailable()) {
        result.outcome = Undo::Unavailable;
        return result;
    }
    // Newest first, as they were read: a box read twice here goes back one reading at a time.
    QList<RecentReading> picked;
    // The order comes from m_recent, not from chosen, and ids no longer remembered are skipped. A
    // box read into A and then into B is held as B, A, so undoing both takes it back to A and then
    // to where it was before.
    for (const RecentReading &reading : std::as_const(m_recent))
        if (chosen.contains(reading.idEnderecamentoCaixa))
            picked.append(reading);
    if (picked.isEmpty()) {
        m_messages.messageBox(StandardDialogs::Icon::Information,
                              AddressingSession::tr("Marque as leituras que deseja desfazer."));
        result.outcome = Undo::NothingChosen;
        return result;
    }
    const std::optional<QString> aprovador = approve();
    if (!aprovador) {
        result.outcome = Undo::NotApproved;
        return result;
    }
    // The permission is that of the person who approved; the database user is recorded separately
    // in the approval below.
    if (!mayUndoReadings(*aprovador)) {
        result.outcome = Undo::NotPermitted;
        return result;
    }

    int counted = 0;
    {
        const Platform::BusyCursor busy;
        // Built once, so the boxes of one undo share the same approver and server time.
        const UndoApproval approval{*aprovador, U_TORVI::F_UsuarioBanco(), m_estacao,
                                    U_TORVI::F_DataHoraServidor()};
        Platform::Connection &connection = Platform::Connection::byAlias(QStringLiteral("Data_Base"));
        Platform::TransactionGuard transaction(connection, Platform::TransactionGuard::Joined::EndHere);
        // A writer of several boxes: alone among the writers, so that no reading of one
        // of them passes its checks before this commits.
        CheckLocks::lockManyBoxes(connection);
        for (const RecentReading &reading : std::as_const(picked)) {
            // False means the box was moved since. It is noted and the loop goes on, so one such
            // box does not stop the others.
            if (m_undo.undo(reading, approval)) {
                result.undone.append(reading.numeroCaixa);
                counted += reading.counted ? 1 : 0;
            } else {
                result.movedSince.append(reading.numeroCaixa);
            }
        }
        transaction.commit();
    }
    result.outcome = Undo::Done;
    // A box moved since never becomes undoable again: it leaves the list with the undone.
    m_recent.removeIf([&picked](const RecentReading &reading) {
        return std::any_of(picked.cbegin(), picked.cend(), [&reading](const RecentReading &p) {
            return p.idEnderecamentoCaixa == reading.idEnderecamentoCaixa;
        });
    });
    if (counted > 0) {
        // Readings from before a counter reset are not in counted. With the counter at 5 and three
        // readings undone, two of them counted, it becomes 3; max() keeps it from going below 0.
        m_reading.v_contador_caixas = std::max(0, m_reading.v_contador_caixas - counted);
        emit counterChanged(counter());
    }
    reloadList();

    // picked was not empty, so at least one of the two groups has an entry and the message has
    // text. Both can appear, one per line, and a single moved box is enough to turn the icon into
    // a warning.
    QStringList lines;
    if (result.undone.size() == 1)
        lines << AddressingSession::tr("Leitura desfeita: a caixa %1 voltou para onde estava antes da leitura.")
                     .arg(result.undone.constFirst());
    else if (!result.undone.isEmpty())
        lines << AddressingSession::tr("Leituras desfeitas: %1 caixas voltaram para onde estavam antes da leitura.")
                     .arg(result.undone.size());
    if (result.movedSince.size() == 1)
        lines << AddressingSession::tr("Atenção! A caixa %1 foi movida depois da leitura e não pode ser desfeita: "
                                       "ela continua onde está.")
                     .arg(result.movedSince.constFirst());
    else if (!result.movedSince.isEmpty())
        lines << AddressingSession::tr(
                     "Atenção! As caixas %1 foram movidas depois das leituras e não podem ser desfeitas: "
                     "elas continuam onde estão.")
                     .arg(result.movedSince.join(QStringLiteral(", ")));
    m_messages.messageBox(result.movedSince.isEmpty() ? StandardDialogs::Icon::Information
                                                      : StandardDialogs::Icon::Warning,
                          lines.join(u'\n'));
    return result;
}

// ---- Transfer of the selected boxes

AddressingSession::SelectedTransfer
AddressingSession::transferSelectedBoxes(const QStringList &numerosCaixa,
                                         const std::function<std::optional<QString>()> &askChamber)
{
    // The key list is emptied before the checks, so numbers left by a cancelled or refused call
    // are not moved by the next one.
    U_TORVI::Pr_ApagaClausulaIn(0);
    if (numerosCaixa.isEmpty()) {
        m_messages.messageBox(StandardDialogs::Icon::Error,
                              AddressingSession::tr("É necessário selecionar as caixas que deseja mudar de câmara."));
        return SelectedTransfer::NothingSelected;
    }
    for (const QString &numero : numerosCaixa)
        U_TORVI::Pr_GravaClausulaIn(0, numero);

    const std::optional<QString> typed = askChamber();
    if (!typed)
        return SelectedTransfer::Cancelled;
    // toLongLong() sets whole to false for text that is not an integer in range: 12 with spaces
    // around it gives 12, while 12,5 and empty text are refused.
    bool whole = false;
    const qint64 codigo = typed->trimmed().toLongLong(&whole);
    if (!whole) {
        m_messages.messageBox(StandardDialogs::Icon::Error,
                              AddressingSession::tr("O código da câmara deve ser um número inteiro. Verifique!"));
        return SelectedTransfer::ChamberRefused;
    }
    Platform::Query chamber;
    chamber.setSql(QStringList{
        QStringLiteral(" SELECT /*PRG# 6886*/ id_camara "),
        QStringLiteral("   FROM torvi_mat.camara "),
        QStringLiteral("  WHERE codigo_camara = :codigo_camara "),
    });
    chamber.setInteger(QStringLiteral("codigo_camara"), codigo);
    chamber.open();
    if (chamber.isEmpty()) {
        m_messages.messageBox(StandardDialogs::Icon::Error,
                              AddressingSession::tr("Câmara informada não encontrada. Verifique!"));
        return SelectedTransfer::ChamberRefused;
    }

    // The 0 in the WHERE clause is the key the numbers were stored under above, so both must
    // change together. The commit inside the loop makes each box final by itself: if the third of
    // five fails, two have moved and the last two are not tried.
    Platform::Query Q_Transferencia;
    Q_Transferencia.setSql(QStringList{
        QStringLiteral("BEGIN"),
        QStringLiteral("     FOR r IN ( SELECT /*PRG# 6886*/  caracter"),
        QStringLiteral("                  FROM torvi.clausula_in"),
        QStringLiteral("                 WHERE chave = 0 )"),
        QStringLiteral("     LOOP"),
        QStringLiteral("         torvi_pcp.pkg_enderecamento_caixa.transferir_caixa_camara( :p_id_camara, r.caracter );"),
        QStringLiteral("         COMMIT;"),
        QStringLiteral("     END LOOP;"),
        QStringLiteral("END;"),
    });
    Q_Transferencia.setFloat(QStringLiteral("p_id_camara"), chamber.field(QStringLiteral("id_camara")).asFloat());
    try {
        const Platform::BusyCursor busy;
        Q_Transferencia.exec();
    } catch (const Platform::Error &failure) {
        // The boxes before the failing one were committed and left the list.
        m_messages.failure(failure);
        reloadList();
        // The failure has been reported by now, so SilentAbort ends the caller's handling instead
        // of passing the database error on.
        throw Platform::SilentAbort();
    }
    reloadList();
    return SelectedTransfer::Moved;
}

// ---- Address rules

void AddressingSession::Pr_ValidaEnderecamentoBloqueado(double P_id_endereco_almoxarifado, const QString &P_Msg)
{
    // A free address returns quietly and a blocked one throws, so code after the call runs only
    // when the address is not blocked. P_Msg chooses how it is told: S opens a message box,
    // anything else goes to labelMessage(). The throw comes in both cases.
    const auto reason = AddressRules::blockReason(P_id_endereco_almoxarifado);
    if (!reason)
        return;
    const QString message = AddressRules::blockMessage(*reason, P_Msg);
    if (P_Msg == QLatin1String("S"))
        m_messages.messageBox(StandardDialogs::Icon::Error, message);
    else
        m_messages.labelMessage(message);
    throw Platform::SilentAbort();
}

// m_rules gives a refusal text or nothing; here the text is shown and turned into false. Unlike
// the block check this does not throw, so the caller has to look at the result.
bool AddressingSession::F_ValidaPermiteMisturarProdutos(double P_id_camara, double P_id_endereco,
                                                        const QString &P_Numero_Caixa)
{
    const auto refusal = m_rules.mixingRefusal(P_id_camara, P_id_endereco, P_Numero_Caixa);
    if (!refusal)
        return true;
    m_messages.labelMessage(*refusal);
    return false;
}

// There are three endings: Accepted returns true, Blocked throws after its message, and any other
// outcome shows its message and returns false. Callers must be ready for both the exception and
// the false.
bool AddressingSession::validaEnderecoCamara(double id_camara, double id_endereco)
{
    using CapacityOutcome = AddressRules::Capacity::Outcome;
    const auto check = m_rules.capacity(id_camara, id_endereco, m_settings.informarEndereco());
    if (check.outcome == CapacityOutcome::Accepted)
        return true;
    m_messages.labelMessage(check.message);
    if (check.outcome == CapacityOutcome::Blocked)
        throw Platform::SilentAbort();
    return false;
}

} // namespace Addressing
