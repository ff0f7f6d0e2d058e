// The addressing screen's work without a window, on the fixture's plant (see
// ErpTestDatabase::insertPlant): chamber 12 (id 100) with address 101 (id 1000, one
// product only, boxes 1 and 2) and the blocked address 102; chamber 13 (id 200) with
// address 101 (id 2000); chamber 14 inactive; box 3 without a place.
#include "addressing/logic/addressingsession.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "services/utorvi.h"
#include "support/erptestdatabase.h"
#include "support/recordedmessages.h"

#include <QSignalSpy>
#include <QtTest>

using Addressing::AddressingSession;
using Addressing::ReadingResult;

// addColumn and QFETCH pass values through Qt's metatype system, and Kind travels that way as a
// column of the placement test. The macro has to stand at global scope, ahead of the first use of
// that column.
Q_DECLARE_METATYPE(Addressing::Placement::Kind)

namespace {

// Eleven digits, the length the layout row inserted in init() is for. The last digit is the box's
// number in the fixture, so reading() can rebuild the formatted number from it.
const QString kBox2 = QStringLiteral("12345678902");
const QString kBox3 = QStringLiteral("12345678903");

} // namespace

// QtTest runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. Every run gets its own database, message record and started session, so no
// test depends on what another one wrote or selected.
class tst_AddressingSession : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and again before every data row, with cleanup()
    // after each.
    void init();
    void cleanup();

    void chamber_data();
    void chamber();
    void address_data();
    void address();
    void blockedAddressKeepsTheSelection();
    void editingTheChamberDropsTheAddress();
    void reading_data();
    void reading();
    void readingFollowsTheSelectionOfTheMoment();
    void placementTellsFirstMoveAndReread_data();
    void placementTellsFirstMoveAndReread();
    void labelInPlaceShowsWhatWasWritten_data();
    void labelInPlaceShowsWhatWasWritten();
    void addressLabel_data();
    void addressLabel();
    void dateFilter();
    void mixingRuleForTheTransfer();
    void transferSelected_data();
    void transferSelected();
    void failedSelectedTransferKeepsWhatMovedAndReloads();
    void labelsAfterASelectedTransferStayInTheChamberShown();

private:
    // Kept out of the slots so that QtTest does not run it as a test of its own.
    void pickChamber13Address101();

    // The order of these three matters: members are destroyed in reverse, so the session goes
    // before the messages it refers to, and the database goes last. cleanup() follows the same
    // order.
    std::unique_ptr<ErpTestDatabase> m_db;
    std::unique_ptr<RecordedMessages> m_messages;
    std::unique_ptr<AddressingSession> m_session;
};

void tst_AddressingSession::init()
{
    // The statements below name no connection of their own, so the database has to exist before
    // the first Platform::Query is made.
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
    // Labels of 11 characters carry the box number alone.
    for (const char *sql : {"BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;",
                            "INSERT INTO torvi_pcp.PARAMETRO_CODIGO_BARRAS VALUES (2, 1, 'Caixa', 11)",
                            "INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (3, 2, 'NUMERO_CAIXA', 1, 11)"}) {
        Platform::Query q;
        q.setSql(QString::fromLatin1(sql));
        q.exec();
    }
    m_messages = std::make_unique<RecordedMessages>();
    // The session is given the recorder by reference; tests read what was said from m_messages and
    // clear it there.
    m_session = std::make_unique<AddressingSession>(*m_messages);
    m_session->start(1, QStringLiteral("ESTACAO07"));
}

void tst_AddressingSession::cleanup()
{
    // The session goes first because it was built on *m_messages and may still have its box list
    // open on the database.
    m_session.reset();
    m_messages.reset();
    m_db.reset();
}

namespace {

// Reads back the box numbers stored under key 0 of clausula_in, the list a selected transfer
// leaves behind. The database sorts them, so the caller has to sort its expected list as well.
QStringList keyList()
{
    Platform::Query q;
    q.setSql(QStringLiteral("SELECT caracter FROM torvi.clausula_in WHERE chave = 0 ORDER BY caracter"));
    q.open();
    QStringList values;
    // With no rows eof() is true straight after open(), and the result is an empty list; the
    // "nothing selected" row counts on that.
    for (; !q.eof(); q.next())
        values << q.field(0).asString();
    return values;
}

// Used by the transfer tests only. Box 1 starts in the same place as box 2, 100/1000, so a
// transfer can take one and leave the other.
const QString kBox1 = QStringLiteral("12345678901");
using Selected = AddressingSession::SelectedTransfer;

} // namespace

// selectAddress answers with the address code that ends up selected, while idEndereco() gives the
// database id. Code 101 exists in chambers 12 and 13, so only the id 2000 proves that the right
// one was taken.
void tst_AddressingSession::pickChamber13Address101()
{
    QVERIFY(m_session->selectChamber(13));
    QCOMPARE(m_session->selectAddress(101), 101);
    QCOMPARE(m_session->idEndereco(), 2000.0);
}

void tst_AddressingSession::chamber_data()
{
    QTest::addColumn<qint64>("code");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("id");
    QTest::addColumn<QString>("descricao");

    QTest::newRow("active chamber of the company") << qint64(13) << true << 200.0 << QStringLiteral("Câmara 13");
    QTest::newRow("inactive chamber") << qint64(14) << false << 0.0 << QString();
    QTest::newRow("no such chamber") << qint64(99) << false << 0.0 << QString();
    // Code 0 counts as accepted although it selects nothing: the call returns true and no message
    // is given, yet the id is 0 and the list is closed.
    QTest::newRow("none typed") << qint64(0) << true << 0.0 << QString();
}

void tst_AddressingSession::chamber()
{
    QFETCH(qint64, code);
    QFETCH(bool, found);
    QFETCH(double, id);
    QFETCH(QString, descricao);

    QVERIFY(m_session->selectChamber(12)); // a chamber before: a refused code must drop it
    // The spies are made after chamber 12 was chosen, so the counts below belong to the code under
    // test alone.
    QSignalSpy chamberChanged(m_session.get(), &AddressingSession::chamberChanged);
    QSignalSpy listChanged(m_session.get(), &AddressingSession::listChanged);
    m_messages->said.clear();

    QCOMPARE(m_session->selectChamber(code), found);
    QCOMPARE(m_session->idCamara(), id);
    QCOMPARE(m_session->descricaoCamara(), descricao);
    // Exactly one signal of each kind is expected for a refused code too, because dropping chamber
    // 12 is also a change.
    QCOMPARE(chamberChanged.size(), 1);
    QCOMPARE(listChanged.size(), 1);
    // The list is open only while a chamber is selected, so code 0 and a refused code both close
    // it.
    QCOMPARE(m_session->listOpen(), id != 0);
    if (code != 0 && !found)
        QCOMPARE(m_messages->said, QStringList{QStringLiteral(
                                       "box: Atenção! Câmara não encontrada ou não pertence a Empresa conectada. "
                                       "Por favor, verifique!")});
    else
        QVERIFY(m_messages->said.isEmpty());

    // A label after a refused code goes nowhere.
    if (!found) {
        m_messages->said.clear();
        // Box 3 has no place at the start, so an empty openAddressings(3) below shows that the
        // refused reading wrote nothing.
        QCOMPARE(m_session->readLabel(kBox3).outcome, ReadingResult::Outcome::Refused);
        QCOMPARE(m_messages->said, QStringList{QStringLiteral("panel: É necessário informar a câmara destino!")});
        QVERIFY(openAddressings(3).isEmpty());
    }
}

void tst_AddressingSession::address_data()
{
    QTest::addColumn<qint64>("busca");
    QTest::addColumn<qint64>("shown");
    QTest::addColumn<double>("id");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QStringList>("said");

    // Chamber 12 has an address 101 as well, with id 1000. Getting id 2000 shows that the code is
    // looked up inside the selected chamber.
    QTest::newRow("an address of the chamber") << qint64(101) << qint64(101) << 2000.0
                                               << QStringLiteral("Rua 1 da 13") << QStringList();
    QTest::newRow("the chamber alone") << qint64(0) << qint64(0) << 0.0 << QStringLiteral("-") << QStringList();
    // Address 102 exists, blocked, in chamber 12. From chamber 13 it has to be reported as unknown
    // and not as blocked, and the returned code falls to 0.
    QTest::newRow("another chamber's address") << qint64(102) << qint64(0) << 0.0 << QStringLiteral("-")
                                               << QStringList{QStringLiteral("box: Endereço inválido ou não cadastrado!")};
}

void tst_AddressingSession::address()
{
    QFETCH(qint64, busca);
    QFETCH(qint64, shown);
    QFETCH(double, id);
    QFETCH(QString, descricao);
    QFETCH(QStringList, said);

    QVERIFY(m_session->selectChamber(13));
    QCOMPARE(m_session->selectAddress(busca), shown);
    QCOMPARE(m_session->idEndereco(), id);
    QCOMPARE(m_session->descricaoEndereco(), descricao);
    QCOMPARE(m_messages->said, said);
}

// A blocked address is handled differently from an unknown one: the message is given, SilentAbort
// is thrown, and the address chosen before stays. An unknown code returns 0 and leaves no address
// selected.
void tst_AddressingSession::blockedAddressKeepsTheSelection()
{
    QVERIFY(m_session->selectChamber(12));
    QCOMPARE(m_session->selectAddress(101), 101);
    bool aborted = false;
    // Only SilentAbort is caught. Another exception would escape and fail the test, and a normal
    // return leaves the flag false.
    try {
        m_session->selectAddress(102);
    } catch (const Platform::SilentAbort &) {
        aborted = true;
    }
    QVERIFY(aborted);
    QCOMPARE(m_session->idEndereco(), 1000.0);
    QCOMPARE(m_messages->said, QStringList{QStringLiteral("box: Endereço não pode ser utilizado porque ele está "
                                                          "bloqueado pelo Motivo: \"Manutenção\" !")});
}

// Typing in the chamber field invalidates the address at once, before the new code is looked up.
// Otherwise an address could stay selected beside a chamber code that no longer matches it.
void tst_AddressingSession::editingTheChamberDropsTheAddress()
{
    pickChamber13Address101();
    QSignalSpy addressChanged(m_session.get(), &AddressingSession::addressChanged);
    m_session->chamberCodeEdited();
    QCOMPARE(addressChanged.size(), 1);
    QCOMPARE(m_session->idEndereco(), 0.0);
    // After an edit the description is empty, whereas selecting code 0 gives "-"; the two states
    // are distinct.
    QVERIFY(m_session->descricaoEndereco().isEmpty());
    // The chamber itself stays until the code is taken over.
    QCOMPARE(m_session->idCamara(), 200.0);
}

void tst_AddressingSession::reading_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("chamber");
    QTest::addColumn<qint64>("address");
    QTest::addColumn<QStringList>("said");
    // Serves three checks in reading(): the counter's value, the number of counterChanged signals,
    // and whether the label was accepted, since a fresh session counts from 0.
    QTest::addColumn<int>("counter");

    QTest::newRow("accepted") << kBox3 << 13 << qint64(101) << QStringList{QStringLiteral("sound")} << 1;
    // Box 2 starts at chamber 12, address 101, and goes to chamber 13 without an address. The
    // plain recorder notes a move with the same word as a first placement; MoveMessages further
    // down separates the two.
    QTest::newRow("a move") << kBox2 << 13 << qint64(0) << QStringList{QStringLiteral("sound")} << 1;
    QTest::newRow("not registered") << QStringLiteral("99999999999") << 13 << qint64(101)
                                    << QStringList{QStringLiteral(
                                           "panel: Caixa não está cadastrada no sistema ou já foi expedida!")}
                                    << 0;
    // Address 101 of chamber 12 takes one product only and already holds boxes 1 and 2, so box 3
    // with a different product is refused there.
    QTest::newRow("mixing refused")
        << kBox3 << 12 << qint64(101)
        << QStringList{QStringLiteral("label: Já existem 2 Caixas/Peças do Produto 0007 - Picanha endereçadas neste "
                                      "endereço, e não é permitido misturar Produtos! Por favor, verifique!")}
        << 0;
}

void tst_AddressingSession::reading()
{
    QFETCH(QString, label);
    QFETCH(int, chamber);
    QFETCH(qint64, address);
    QFETCH(QStringList, said);
    QFETCH(int, counter);

    QVERIFY(m_session->selectChamber(chamber));
    m_session->selectAddress(address);
    // A new session lists only today's addressings, as dateFilter() shows. With the filter off the
    // date plays no part in these rows.
    m_session->applyDateFilter(false, QDate());
    QSignalSpy counterChanged(m_session.get(), &AddressingSession::counterChanged);
    QSignalSpy listChanged(m_session.get(), &AddressingSession::listChanged);
    // Drops whatever the selection calls said, so that the comparison covers the reading alone.
    m_messages->said.clear();

    m_session->readLabel(label);

    QCOMPARE(m_messages->said, said);
    QCOMPARE(m_session->counter(), counter);
    QCOMPARE(counterChanged.size(), counter);
    // An accepted label reopens the list on the newest addressing, which the panel shows.
    if (counter == 1) {
        QCOMPARE(listChanged.size(), 1);
        // Label 12345678903 is shown as 12.345.678-903: the first ten digits are the same for both
        // boxes, and the last one is taken from the label.
        QCOMPARE(m_session->lastLabel().numeroCaixa, QStringLiteral("12.345.678-90") + label.right(1));
    } else {
        // A refused label must not reload the list, since nothing in the database changed.
        QCOMPARE(listChanged.size(), 0);
    }
}

namespace {

// A move told apart from a first placement by its sound.
class MoveMessages : public RecordedMessages
{
public:
    // The text still contains "sound", so the filter in the placement test keeps it in sequence
    // with the ordinary sounds.
    void moved() override { said << QStringLiteral("sound of a move"); }
};

} // namespace

void tst_AddressingSession::placementTellsFirstMoveAndReread_data()
{
    using Kind = Addressing::Placement::Kind;
    QTest::addColumn<QStringList>("steps"); // labels read, or "at N": the address of code N chosen
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("sounds"); // of the readings, in order

    const QString sound = QStringLiteral("sound");
    const QString moveSound = QStringLiteral("sound of a move");
    QTest::newRow("first placement") << QStringList{kBox3} << Kind::First << QStringLiteral("Primeiro endereçamento")
                                     << QStringList{sound};
    QTest::newRow("moved from another chamber's address")
        << QStringList{kBox2} << Kind::Moved << QStringLiteral("Movida de Câmara 12 / Rua 1") << QStringList{moveSound};
    // Traced: "at 0" leaves chamber 13 alone and box 3 is placed there first; "at 101" then picks
    // the address, and the second reading moves the box within the same chamber. The origin had no
    // address, so the line names only the chamber.
    QTest::newRow("moved from the chamber alone")
        << QStringList{"at 0", kBox3, "at 101", kBox3} << Kind::Moved << QStringLiteral("Movida de Câmara 13")
        << QStringList{sound, moveSound};
    // A label read again in the same place gives the ordinary sound and not that of a move.
    QTest::newRow("read again where it is")
        << QStringList{kBox3, kBox3} << Kind::AlreadyThere << QStringLiteral("Já estava no endereço")
        << QStringList{sound, sound};
    // The panel shows box 2, the newest: the line names the box it speaks of.
    QTest::newRow("read again, another box on the panel")
        << QStringList{kBox3, kBox2, kBox3} << Kind::AlreadyThere
        << QStringLiteral("Caixa 12345678903: já estava no endereço") << QStringList{sound, moveSound, sound};
    // The refusal's own message is not in the expected sounds because the test keeps only entries
    // containing "sound".
    QTest::newRow("a refusal forgets it")
        << QStringList{kBox3, QStringLiteral("99999999999")} << Kind::None << QString() << QStringList{sound};
    // Choosing a place clears the placement text even when no label follows, so the panel does not
    // describe a box under a selection it was not read for.
    QTest::newRow("another address forgets it") << QStringList{kBox3, "at 0"} << Kind::None << QString()
                                                << QStringList{sound};
}

void tst_AddressingSession::placementTellsFirstMoveAndReread()
{
    QFETCH(QStringList, steps);
    QFETCH(Addressing::Placement::Kind, kind);
    QFETCH(QString, line);
    QFETCH(QStringList, sounds);

    // Needs its own session because the one from init() is tied to the plain recorder. The
    // messages are declared first so that they outlive the session using them.
    MoveMessages messages;
    AddressingSession session(messages);
    session.start(1, QStringLiteral("ESTACAO07"));
    QVERIFY(session.selectChamber(13));
    session.selectAddress(101);
    QSignalSpy placementChanged(&session, &AddressingSession::placementChanged);
    for (const QString &step : std::as_const(steps)) {
        // "at 101" becomes selectAddress(101), mid(3) cutting off the three characters "at ".
        // Every other step is read as a label.
        if (step.startsWith(QLatin1String("at ")))
            session.selectAddress(step.mid(3).toLongLong());
        else
            session.readLabel(step);
    }

    QCOMPARE(session.placement().kind, kind);
    QCOMPARE(session.placement().text, line);
    QCOMPARE(messages.said.filter(QStringLiteral("sound")), sounds);
    // The number of signals depends on the steps, so only their presence is checked.
    QVERIFY(!placementChanged.isEmpty());
}

// The same label is read twice with a different address in between. The second reading goes where
// the selection points then, so it is a move and counts again: the counter reaches 2 while the box
// keeps a single open addressing.
void tst_AddressingSession::readingFollowsTheSelectionOfTheMoment()
{
    pickChamber13Address101();
    QCOMPARE(m_session->readLabel(kBox3).outcome, ReadingResult::Outcome::Accepted);
    QCOMPARE(openAddressings(3), QStringList{"200/2000"});
    QCOMPARE(m_session->selectAddress(0), 0);
    QCOMPARE(m_session->readLabel(kBox3).outcome, ReadingResult::Outcome::Accepted);
    QCOMPARE(openAddressings(3), QStringList{"200/0"});
    QCOMPARE(m_session->counter(), 2);
    m_session->resetCounter();
    QCOMPARE(m_session->counter(), 0);
    // The counter's text is padded to six digits, so zero is not shown as an empty text.
    QCOMPARE(AddressingSession::counterText(m_session->counter()), QStringLiteral("000000"));
}

void tst_AddressingSession::labelInPlaceShowsWhatWasWritten_data()
{
    QTest::addColumn<QString>("writer"); // who changes box 3's addressing before it is read again
    QTest::addColumn<QString>("usuario");

    QTest::newRow("nobody") << QString() << QStringLiteral("TORVI"); // the user of the session
    QTest::newRow("another workstation") << QStringLiteral("other") << QStringLiteral("OUTRO");
    QTest::newRow("the host, on this connection") << QStringLiteral("same") << QStringLiteral("OUTRO");
}

// Reading a label that is already in place must not show stale data: the session has to fetch the
// row again, whether the change came over another connection or over its own.
void tst_AddressingSession::labelInPlaceShowsWhatWasWritten()
{
    QFETCH(QString, writer);
    QFETCH(QString, usuario);
    pickChamber13Address101();
    m_session->applyDateFilter(false, QDate());
    QCOMPARE(m_session->readLabel(kBox3).outcome, ReadingResult::Outcome::Accepted);
    // The condition on data_saida limits the change to the box's open addressing, leaving closed
    // ones as they are.
    const QString update = QStringLiteral("UPDATE torvi_pcp.enderecamento_caixa SET usuario = 'OUTRO' "
                                          "WHERE id_lote_entrada = 3 AND data_saida IS NULL");
    if (writer == QLatin1String("other")) {
        // A second connection plays the other workstation, so the change reaches the database
        // without passing through the session's own queries.
        QSqlQuery other(QSqlDatabase::database(m_db->open(), false));
        // The engine's own name of the table: the embedded file's, or the server's schema.table.
        QVERIFY2(other.exec(ErpTestDatabase::onServer()
                                ? update
                                : QString(update).replace(QLatin1String("torvi_pcp."), QLatin1String("torvi_pcp__"))),
                 qPrintable(other.lastError().text()));
    } else if (writer == QLatin1String("same")) {
        Platform::Query same;
        same.setSql(update);
        same.exec();
    }

    // Only the user was changed, not the place, so the outcome is still AlreadyInPlace.
    QCOMPARE(m_session->readLabel(kBox3).outcome, ReadingResult::Outcome::AlreadyInPlace);

    // The list shows the box as the database has it now, and only once.
    Platform::QueryModel *model = m_session->boxList().model();
    // Loads the remaining rows, since both the loop and the comparison with totalText() need
    // rowCount() to cover the whole list.
    model->fetchAll();
    QStringList users;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->value(row, QStringLiteral("NUMERO_CAIXA")).toString() == kBox3)
            users.append(model->value(row, QStringLiteral("USUARIO")).toString());
    }
    // Comparing with a one-element list checks two things: the user is the current one, and box 3
    // does not appear twice.
    QCOMPARE(users, QStringList{usuario});
    QCOMPARE(m_session->totalText(), QString::number(model->rowCount()));
}

void tst_AddressingSession::addressLabel_data()
{
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<double>("idCamara");
    QTest::addColumn<double>("idEndereco");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("written"); // addressings added

    // Before each label: chamber 13, address 101 (id 2000).
    const QString sound = QStringLiteral("sound of an address");
    QTest::newRow("address label selects chamber and address")
        << true << QStringLiteral("ADR0120101") << QStringList{sound} << 100.0 << 1000.0
        << QStringLiteral("Endereço escolhido: Câmara 12 / Rua 1") << 0;
    // The address part "0000" reads as 0, which here means the chamber without an address and is
    // not an error.
    QTest::newRow("address code 0: the chamber alone")
        << true << QStringLiteral("ADR0120000") << QStringList{sound} << 100.0 << 0.0
        << QStringLiteral("Endereço escolhido: Câmara 12") << 0;
    // Eleven characters is also the length of a box label, so length alone cannot decide; the
    // prefix EN makes this an address label. The last row reads the same text with no address
    // layout present, and it is then treated as a box label.
    QTest::newRow("address label of a box label's length")
        << true << QStringLiteral("EN012000101") << QStringList{sound} << 100.0 << 1000.0
        << QStringLiteral("Endereço escolhido: Câmara 12 / Rua 1") << 0;
    // Chamber 12 is taken before the address is checked, and that drops address 101 of chamber 13.
    // The refusal therefore leaves 100 and 0, not the earlier selection.
    QTest::newRow("blocked address refused, as typed")
        << true << QStringLiteral("ADR0120102")
        << QStringList{QStringLiteral("box: Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: "
                                      "\"Manutenção\" !")}
        << 100.0 << 0.0 << QString() << 0;
    // The chamber itself is refused, so nothing stays selected, just as when the code is typed.
    QTest::newRow("chamber of another company")
        << true << QStringLiteral("ADR0150101")
        << QStringList{QStringLiteral("box: Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por "
                                      "favor, verifique!")}
        << 0.0 << 0.0 << QString() << 0;
    QTest::newRow("unknown address")
        << true << QStringLiteral("ADR0129999") << QStringList{QStringLiteral("box: Endereço inválido ou não cadastrado!")}
        << 100.0 << 0.0 << QString() << 0;
    // "01A" is not a number, so the label is refused before any selection is touched and chamber
    // 13 with address 101 stays. An unknown code, by contrast, has already changed the chamber.
    QTest::newRow("letters where a code goes: the selection stays")
        << true << QStringLiteral("ADR01A0101")
        << QStringList{QStringLiteral("panel: ") + Addressing::LabelReading::invalidAddressLabelMessage()} << 200.0
        << 2000.0 << QString() << 0;
    QTest::newRow("box label still a box label")
        << true << kBox3 << QStringList{QStringLiteral("sound")} << 200.0 << 2000.0
        << QStringLiteral("Primeiro endereçamento") << 1;
    QTest::newRow("no address layout: read as a box label")
        << false << QStringLiteral("EN012000101")
        << QStringList{QStringLiteral("panel: ") + Addressing::LabelReading::noBoxMessage()} << 200.0 << 2000.0
        << QString() << 0;
}

namespace {

class AddressMessages : public RecordedMessages
{
public:
    void addressChosen() override { said << QStringLiteral("sound of an address"); }
};

// Counts closed addressings as well as open ones, so it is useful only as a difference before and
// after a reading.
int addressings()
{
    Platform::Query q;
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa"));
    q.open();
    return int(q.field(0).asInteger());
}

} // namespace

void tst_AddressingSession::addressLabel()
{
    QFETCH(bool, configured);
    QFETCH(QString, label);
    QFETCH(QStringList, said);
    QFETCH(double, idCamara);
    QFETCH(double, idEndereco);
    QFETCH(QString, line);
    QFETCH(int, written);

    // Chamber 15 holds an address only in a warehouse of company 2. Company 2's layout
    // comes first and cuts no number: company 1 must never read by it.
    QStringList sql{
        QStringLiteral("INSERT INTO torvi_mat.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA, ATIVO) "
                       "VALUES (500, 15, 'Câmara da outra', 5, 1)"),
        QStringLiteral("INSERT INTO torvi_mat.ENDERECO_ALMOXARIFADO VALUES (5000, 500, 20, 101, 'Rua da outra', 1, "
                       "'L', 1, 'C', 40, 'C', 0)"),
    };
    // Positions count from 1. The first layout cuts ADR0120101 at 4 for 3 characters, "012", and
    // at 7 for 4, "0101": chamber 12, address 101. The second cuts EN012000101 at 3 for 3, "012",
    // and at 6 for 6, "000101", giving the same place; its company is NULL, and company 1 reads by
    // it.
    if (configured)
        sql << QStringLiteral("INSERT INTO torvi_pcp.PARAMETRO_ETIQUETA_ENDERECO VALUES (1, 1, 'Endereço', 10, 'ADR', 4, "
                              "3, 7, 4)")
            << QStringLiteral("INSERT INTO torvi_pcp.PARAMETRO_ETIQUETA_ENDERECO VALUES (2, NULL, 'Curta', 11, 'EN', 3, "
                              "3, 6, 6)")
            << QStringLiteral("INSERT INTO torvi_pcp.PARAMETRO_ETIQUETA_ENDERECO VALUES (0, 2, 'Da outra', 10, 'ADR', "
                              "1, 1, 1, 1)");
    for (const QString &statement : std::as_const(sql)) {
        Platform::Query q;
        q.setSql(statement);
        q.exec();
    }
    // This session starts after the layouts are inserted, and its recorder gives a chosen address
    // a sound of its own.
    AddressMessages messages;
    AddressingSession session(messages);
    session.start(1, QStringLiteral("ESTACAO07"));
    QVERIFY(session.selectChamber(13));
    QCOMPARE(session.selectAddress(101), 101);
    const int before = addressings();
    messages.said.clear();

    // No exception is expected here, even for the blocked address: readLabel returns normally
    // where a direct selectAddress call throws SilentAbort.
    const ReadingResult result = session.readLabel(label);

    QCOMPARE(messages.said, said);
    QCOMPARE(session.idCamara(), idCamara);
    QCOMPARE(session.idEndereco(), idEndereco);
    QCOMPARE(session.placement().text, line);
    QCOMPARE(addressings() - before, written);
    // The session is new and counts from 0, so the counter equals the addressings written. Address
    // labels do not count.
    QCOMPARE(session.counter(), written);
    // Holds in both directions: the outcome is AddressChosen exactly when the line starts with
    // "Endereço". "Primeiro endereçamento" from the box label row does not match.
    QCOMPARE(result.outcome == ReadingResult::Outcome::AddressChosen, line.startsWith(QStringLiteral("Endereço")));
}

void tst_AddressingSession::dateFilter()
{
    // Boxes 1 and 2 were addressed on day 45352 (2024-03-01).
    QVERIFY(m_session->selectChamber(12));
    QCOMPARE(m_session->totalText(), QString()); // none today
    // The filter selects one day; with an empty list the total is an empty text, not "0".
    m_session->applyDateFilter(true, QDate(2024, 3, 1));
    QCOMPARE(m_session->totalText(), QStringLiteral("2"));
    QVERIFY(m_session->hasImported()); // box 1's addressing came from an import
    m_session->applyDateFilter(false, QDate());
    QCOMPARE(m_session->totalText(), QStringLiteral("2"));
    // No label was read in this test, so the last label shown comes from the list itself.
    QVERIFY(!m_session->lastLabel().numeroCaixa.isEmpty());
}

// The arguments are database ids, not the codes typed on the screen: 100 and 1000 are chamber 12
// with address 101. Each refusal gives one message and a permitted box gives none, so the count
// stays at 1 after the second call.
void tst_AddressingSession::mixingRuleForTheTransfer()
{
    // The transfer asks the same rule for each box it moves; the refusal is told here.
    QVERIFY(!m_session->F_ValidaPermiteMisturarProdutos(100, 1000, kBox3));
    QCOMPARE(m_messages->said.size(), 1);
    QVERIFY(m_messages->said.first().startsWith(QStringLiteral("label: Já existem 2 Caixas/Peças")));
    QVERIFY(m_session->F_ValidaPermiteMisturarProdutos(200, 2000, kBox3));
    QCOMPARE(m_messages->said.size(), 1);
}

void tst_AddressingSession::transferSelected_data()
{
    QTest::addColumn<QStringList>("numeros");
    // An empty optional means that the input was cancelled, which is different from a typed text
    // that is refused.
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<Selected>("result");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("places"); // of boxes 1 and 2

    const QStringList both{kBox1, kBox2};
    const QStringList unmoved{QStringLiteral("100/1000"), QStringLiteral("100/1000")};
    QTest::newRow("two boxes into chamber 13") << both << std::optional<QString>(QStringLiteral("13")) << Selected::Moved
                                               << QStringList{}
                                               << QStringList{QStringLiteral("200/0"), QStringLiteral("200/0")};
    // Blanks around the code are ignored, so " 13 " finds chamber 13.
    QTest::newRow("one box, code with blanks") << QStringList{kBox2} << std::optional<QString>(QStringLiteral(" 13 "))
                                               << Selected::Moved << QStringList{}
                                               << QStringList{QStringLiteral("100/1000"), QStringLiteral("200/0")};
    // The lookup differs from selectChamber, which refuses code 14: a transfer can target a
    // chamber that cannot be selected on the screen.
    QTest::newRow("an inactive chamber is found too")
        << both << std::optional<QString>(QStringLiteral("14")) << Selected::Moved << QStringList{}
        << QStringList{QStringLiteral("300/0"), QStringLiteral("300/0")};
    QTest::newRow("nothing selected") << QStringList{} << std::optional<QString>(QStringLiteral("13"))
                                      << Selected::NothingSelected
                                      << QStringList{QStringLiteral(
                                             "box: É necessário selecionar as caixas que deseja mudar de câmara.")}
                                      << unmoved;
    QTest::newRow("input cancelled") << both << std::optional<QString>() << Selected::Cancelled << QStringList{}
                                     << unmoved;
    QTest::newRow("code not a number") << both << std::optional<QString>(QStringLiteral("13a"))
                                       << Selected::ChamberRefused
                                       << QStringList{QStringLiteral(
                                              "box: O código da câmara deve ser um número inteiro. Verifique!")}
                                       << unmoved;
    // The code is not cut down to 13; a decimal part refuses it outright and no box moves.
    QTest::newRow("code with decimals") << both << std::optional<QString>(QStringLiteral("13,5"))
                                        << Selected::ChamberRefused
                                        << QStringList{QStringLiteral(
                                               "box: O código da câmara deve ser um número inteiro. Verifique!")}
                                        << unmoved;
    QTest::newRow("unknown chamber") << both << std::optional<QString>(QStringLiteral("99")) << Selected::ChamberRefused
                                     << QStringList{QStringLiteral("box: Câmara informada não encontrada. Verifique!")}
                                     << unmoved;
}

void tst_AddressingSession::transferSelected()
{
    QFETCH(QStringList, numeros);
    QFETCH(std::optional<QString>, typed);
    QFETCH(Selected, result);
    QFETCH(QStringList, said);
    QFETCH(QStringList, places);

    // Boxes 1 and 2 were addressed in 2024, so with the default filter on today the list would be
    // empty and the row count at the end would prove nothing.
    m_session->applyDateFilter(false, QDate());
    QVERIFY(m_session->selectChamber(12));
    // Leaves an old entry under key 0. Without it the check of keyList() could not tell whether
    // the transfer empties the list before writing its own numbers.
    U_TORVI::Pr_GravaClausulaIn(0, QStringLiteral("de um clique anterior"));
    m_messages->said.clear();
    QSignalSpy listChanged(m_session.get(), &AddressingSession::listChanged);
    int asked = 0;
    QCOMPARE(m_session->transferSelectedBoxes(numeros,
                                              [&] {
                                                  ++asked;
                                                  return typed;
                                              }),
             result);
    // The chamber is asked for once, and not at all when no box is selected.
    QCOMPARE(asked, numeros.isEmpty() ? 0 : 1);
    QCOMPARE(m_messages->said, said);
    QCOMPARE(openAddressings(1), QStringList{places.at(0)});
    QCOMPARE(openAddressings(2), QStringList{places.at(1)});
    QStringList sorted = numeros;
    sorted.sort();
    // The keys match the selection even when the input is cancelled or the chamber refused, so
    // they are written regardless of the outcome. With nothing selected the old entry is gone and
    // the list is empty.
    QCOMPARE(keyList(), sorted); // emptied first, whatever followed
    // The list is reloaded only after a real move; the other outcomes leave it untouched.
    QCOMPARE(listChanged.isEmpty(), result != Selected::Moved);
    // The list shows what stayed in the chamber.
    QCOMPARE(m_session->boxList().model()->rowCount(), int(places.count(QStringLiteral("100/1000"))));
}

// Boxes are committed one by one, so a failure halfway does not undo those already moved. The
// session still has to reload the list, or box 1 would be shown in a chamber it has left.
void tst_AddressingSession::failedSelectedTransferKeepsWhatMovedAndReloads()
{
    m_db->refuseAddressingOf(2);
    m_session->applyDateFilter(false, QDate());
    QVERIFY(m_session->selectChamber(12));
    QCOMPARE(m_session->boxList().model()->rowCount(), 2);
    QStringList reported;
    // The handler refers to the local list, so it is removed right after the call and before the
    // results are checked.
    Platform::EventGuard::setHandler([&](const std::exception &e) { reported << Platform::EventGuard::messageOf(e); });
    QSignalSpy listChanged(m_session.get(), &AddressingSession::listChanged);
    // The server's error goes to the EventGuard handler, and the caller sees only SilentAbort. The
    // checks below make sure that it is reported once and with its original text.
    QVERIFY_THROWS_EXCEPTION(Platform::SilentAbort,
                             m_session->transferSelectedBoxes({kBox1, kBox2}, [] { return QStringLiteral("13"); }));
    Platform::EventGuard::resetHandler();
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported.first().contains(QStringLiteral("ORA-20999: falha no servidor")), qPrintable(reported.first()));
    // The box before the failing one was committed and left the list shown.
    QCOMPARE(openAddressings(1), QStringList{QStringLiteral("200/0")});
    QCOMPARE(openAddressings(2), QStringList{QStringLiteral("100/1000")});
    QVERIFY(!listChanged.isEmpty());
    QCOMPARE(m_session->boxList().model()->rowCount(), 1);
    // The failing box's transaction must be closed, or later work on this connection would join
    // it.
    QVERIFY(!m_db->connection->inTransaction());
}

// The target of a transfer is not the screen's selection. After box 1 goes to chamber 13 the
// session still points at chamber 12, and box 3 is placed there. No address is chosen, so the
// one-product rule of address 101 does not apply and the place is 100/0.
void tst_AddressingSession::labelsAfterASelectedTransferStayInTheChamberShown()
{
    QVERIFY(m_session->selectChamber(12));
    QCOMPARE(m_session->transferSelectedBoxes({kBox1}, [] { return QStringLiteral("13"); }), Selected::Moved);
    QCOMPARE(m_session->idCamara(), 100.0);
    QCOMPARE(m_session->readLabel(kBox3).outcome, ReadingResult::Outcome::Accepted);
    QCOMPARE(openAddressings(3), QStringList{QStringLiteral("100/0")});
}

// Supplies main(). The class with Q_OBJECT is declared in this source file, so its moc output has
// to be included here, after the class.
QTEST_MAIN(tst_AddressingSession)
#include "tst_addressingsession.moc"
