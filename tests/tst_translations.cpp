// The library in Spanish and English: the catalogues whole, the addressing and
// transfer screens with no Portuguese text left and none cut, the operator's messages
// of a reading in each language.
#include "addressing/logic/addressingsession.h"
#include "addressing/logic/chamberselection.h"
#include "addressing/screen/labeltesterdialog.h"
#include "addressing/screen/tf_enderecamentocaixa.h"
#include "addressing/screen/trialdialog.h"
#include "addressing/screen/undodialog.h"
#include "dialogs/serialsettingsdialog.h"
#include "dialogs/tf_login_aprovacao.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "errors/tf_erro.h"
#include "import/trialreport.h"
#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "platform/eventguard.h"
#include "platform/sound.h"
#include "platform/standarddialogs.h"
#include "platform/valuelabel.h"
#include "session/qttranslations.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "support/erptestdatabase.h"
#include "support/recordedmessages.h"
#include "support/scannersettings.h"
#include "transfers/tf_enderecamentocaixatransferencia.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QPushButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <memory>

using Platform::StandardDialogs;

namespace {

// Checks the Spanish and English catalogues twice over: as .ts files read directly, and as the
// texts that windows and messages show once Session::QtTranslations has switched language. For the
// windows, textsOf lists the texts in Portuguese and again in the other language, and untranslated
// pairs the two lists by position, letting through what keptOnPurpose finds identical in the
// catalogue. cutCaptions then measures whether the new captions fit. The language has to be set
// before a window is built for the second list, and the Portuguese list has to be taken before
// that. init and cleanup renew the database, dialogs, sound and error handler around a test.
struct Message {
    QString context;
    QString source;
    QString translation;
    QString type; // the translation's type attribute: "unfinished", "obsolete"...
    // Tells a message without a translation element from one whose element is empty.
    bool hasTranslation = false;
};

// A <source> or <translation>'s text; a carriage return is written <byte value="xd"/>.
QString elementText(QXmlStreamReader &xml)
{
    QString text;
    // Copied first, because the reader's name changes with the next token.
    const QString name = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        // Text arrives in pieces and is joined. For a byte element, mid(1) drops the x and the
        // rest is read as hexadecimal: "xd" gives 13, the carriage return. The loop stops on the
        // end tag with the starting element's name, or at the end of the input if the file is
        // broken, which readCatalogue then reports.
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("byte"))
            text += QChar(xml.attributes().value(QLatin1String("value")).toString().mid(1).toUShort(nullptr, 16));
        else if (xml.isEndElement() && xml.name() == name)
            break;
    }
    return text;
}

// Goes through the file as a flat run of start tags and relies on their order: a context's name
// comes before its messages, and source and translation come after the message they belong to,
// since both are written to messages.last(). A file that cannot be opened or parsed ends the whole
// run through qFatal, so callers get a complete list.
QList<Message> readCatalogue(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QXmlStreamReader xml(&file);
    QList<Message> messages;
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Opens an entry under the current context; the tags that follow fill it in.
            messages.append({context, {}, {}, {}, false});
        } else if (xml.name() == QLatin1String("source")) {
            messages.last().source = elementText(xml);
        } else if (xml.name() == QLatin1String("translation")) {
            // The attribute is read before elementText, which moves the reader past the start tag.
            messages.last().type = xml.attributes().value(QLatin1String("type")).toString();
            messages.last().translation = elementText(xml);
            messages.last().hasTranslation = true;
        }
    }
    // The loop also ends on a parse error, so a broken file would otherwise pass for a short one.
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return messages;
}

// The directory macro is a string literal joined at compile time. "es" gives
// enderecamentocaixa_es.ts, the editable source and not the .qm file loaded at run time.
QString cataloguePath(const QString &language)
{
    return QStringLiteral(TRANSLATIONS_SOURCE_DIR "/enderecamentocaixa_%1.ts").arg(language);
}

// Sorted, so a translation may change the order of its arguments: "%1 de %2" and "%2 of %1" both
// give %1, %2. Repeats are kept, so using %1 twice differs from using it once.
QStringList placeholders(const QString &text)
{
    QStringList found;
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// A doubled "&&" draws a plain ampersand and is taken out first: "&Salvar && sair" counts one
// accelerator. The text is passed by value because it is altered here.
int accelerators(QString text)
{
    text.remove(QStringLiteral("&&"));
    return int(text.count(u'&'));
}

// A text that reads as words: not a number, a code or a dash.
bool isWords(const QString &text)
{
    // Two letters in a row, accented ones included, are enough: "Câmara 12" is words, while "12",
    // "-" and "A1" are not.
    static const QRegularExpression words(QStringLiteral("\\p{L}{2,}"));
    return words.match(text).hasMatch();
}

struct Shown {
    // Class, object name and kind of text, as in "QLabel Label3 text". It holds nothing that
    // depends on the language unless an object name does, so it identifies the same text in both
    // lists.
    QString where;
    QString text;
};

// Every text the window draws or tells of its own: titles, captions, tool tips,
// column titles, menus. Values (a chamber's description, the panel's data, the
// counter) are the database's and the reading's, not the screen's.
QList<Shown> textsOf(QWidget *window)
{
    QList<Shown> texts;
    // Empty texts are left out. A text that is empty in one language and filled in the other
    // therefore changes the length of the list, which untranslated reports.
    auto add = [&texts](const QObject *object, const char *what, const QString &text) {
        if (!text.isEmpty())
            texts.append({QStringLiteral("%1 %2 %3")
                              .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName(),
                                   QLatin1String(what)),
                          text});
    };
    add(window, "title", window->windowTitle());
    // findChildren does not return the window itself, so it is put in front.
    QList<QWidget *> widgets{window};
    widgets += window->findChildren<QWidget *>();
    for (QWidget *w : std::as_const(widgets)) {
        // Taken before value labels are skipped, because the tip on a value is still the screen's
        // own text.
        add(w, "tool tip", w->toolTip());
        if (qobject_cast<Platform::ValueLabel *>(w))
            continue;
        // The first matching type decides which text is taken. Header columns go by their place in
        // the model, with hidden ones left out; vertical headers are passed over, as their titles
        // are row numbers or the like and not captions.
        if (auto *label = qobject_cast<QLabel *>(w))
            add(w, "text", label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(w, "text", button->text());
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            add(w, "title", group->title());
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            add(w, "placeholder", edit->placeholderText());
        else if (auto *list = qobject_cast<QListWidget *>(w))
            for (int i = 0; i < list->count(); ++i)
                add(w, "line", list->item(i)->text());
        else if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->isEditable()) // editable: values
            for (int i = 0; i < combo->count(); ++i)
                add(w, "item", combo->itemText(i));
        else if (auto *header = qobject_cast<QHeaderView *>(w); header && header->orientation() == Qt::Horizontal)
            for (int c = 0; header->model() && c < header->count(); ++c)
                if (!header->isSectionHidden(c))
                    add(w, "column", header->model()->headerData(c, Qt::Horizontal).toString());
    }
    // Actions are not widgets, so the loop above misses the menu and toolbar texts they carry.
    for (const QAction *action : window->findChildren<QAction *>())
        if (!action->isSeparator())
            add(action, "action", action->text());
    return texts;
}

// Captions wider than the room their widget has: cut on the screen.
QStringList cutCaptions(QWidget *window)
{
    QStringList cut;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Asks whether the widget would show if the window did, so children hidden on purpose are
        // passed over. Value labels hold data, whose width no translation decides.
        if (!w->isVisibleTo(window) || qobject_cast<Platform::ValueLabel *>(w))
            continue;
        auto *label = qobject_cast<QLabel *>(w);
        // A wrapped label goes on to another line, so the width of its whole text says nothing.
        if (label && label->wordWrap())
            continue;
        auto *button = qobject_cast<QAbstractButton *>(w);
        auto *group = qobject_cast<QGroupBox *>(w);
        QString text = label ? label->text() : button ? button->text() : group ? group->title() : QString();
        if (text.isEmpty() || !isWords(text))
            continue;
        // Matches an ampersand not followed by another: "&Sair" becomes "Sair", and in "A && B"
        // the second one goes, leaving "A & B".
        static const QRegularExpression accelerator(QStringLiteral("&(?!&)"));
        text.remove(accelerator); // as drawn: "&&" is one "&"
        // Measured in the widget's own font against the room inside its frame and margins.
        int needed = w->fontMetrics().horizontalAdvance(text);
        int room = w->contentsRect().width();
        // A check box or radio button also draws its indicator and a gap, so its size hint is
        // compared with its full width instead.
        if (button && (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))) {
            needed = w->sizeHint().width();
            room = w->width();
        } else if (button && !button->icon().isNull()) {
            // The icon stands beside the text and uses up part of the same room.
            needed += button->iconSize().width();
        }
        if (needed > room)
            cut << QStringLiteral("%1 \"%2\": %3 px for %4").arg(w->objectName(), text).arg(room).arg(needed);
    }
    return cut;
}

void saveShot(QWidget *window, const QString &name)
{
    // Pictures are written if the variable names a folder, which has to exist already; without it
    // the tests run the same and save nothing.
    const QString folder = qEnvironmentVariable("TRANSLATION_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The texts a catalogue keeps as they are on purpose; %1... stand for any value.
QList<QRegularExpression> keptOnPurpose(const QString &language)
{
    QList<QRegularExpression> kept;
    static const QRegularExpression argument(QStringLiteral("%\\d"));
    for (const Message &m : readCatalogue(cataloguePath(language))) {
        // A translation equal to its source is what marks a text as kept.
        if (m.translation != m.source)
            continue;
        // The text is split at its arguments and the pieces are escaped one by one, so a dot or
        // bracket in them stands for itself while the wildcards put in between still work.
        QStringList parts = m.source.split(argument);
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        // Anchored at both ends: a kept "PLU %1" matches "PLU 12" but not "Ver PLU 12".
        kept << QRegularExpression(QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".*"))));
    }
    return kept;
}

bool isKept(const QList<QRegularExpression> &kept, const QString &text)
{
    return std::any_of(kept.begin(), kept.end(),
                       [&text](const QRegularExpression &k) { return k.match(text).hasMatch(); });
}

// The texts that read the same as the Portuguese ones.
QStringList untranslated(const QList<Shown> &portuguese, const QList<Shown> &translated,
                         const QList<QRegularExpression> &kept)
{
    QStringList same;
    // The lists are compared by index, so with different lengths the pairs would be meaningless;
    // the two counts are reported instead.
    if (portuguese.size() != translated.size())
        return {QStringLiteral("%1 texts in Portuguese, %2 translated").arg(portuguese.size()).arg(translated.size())};
    for (qsizetype i = 0; i < portuguese.size(); ++i) {
        const QString &pt = portuguese.at(i).text;
        // A different place at the same index means the lists went out of step, and is reported as
        // such. Otherwise a pair is a fault if the Portuguese is words, both texts are equal and
        // the catalogue does not keep it: "Produto" twice is listed, "12" twice is not.
        if (translated.at(i).where != portuguese.at(i).where)
            same << portuguese.at(i).where + QStringLiteral(" became ") + translated.at(i).where;
        else if (isWords(pt) && translated.at(i).text == pt && !isKept(kept, pt))
            same << portuguese.at(i).where + QStringLiteral(": \"") + pt + u'"';
    }
    return same;
}

// The box read for the label tester, for the undo list and in the operator's messages.
const QString kBox3 = QStringLiteral("12345678903");

// A dialog of the library as the operator meets it, shown.
std::unique_ptr<QWidget> openDialog(const QString &which, Addressing::AddressingSession &session)
{
    // The dialog is handed to the caller, who has to keep the session alive longer: the label
    // tester and the undo dialog are built on it.
    std::unique_ptr<QWidget> dialog;
    if (which == QLatin1String("label tester")) {
        auto tester = std::make_unique<Addressing::LabelTesterDialog>(session);
        tester->findChild<QLineEdit *>(QStringLiteral("edtEtiquetaTeste"))->setText(kBox3);
        // Tested before the dialog is shown, so the result's texts are among those collected and
        // measured.
        QTest::mouseClick(tester->findChild<QPushButton *>(QStringLiteral("btnTestar")), Qt::LeftButton);
        dialog = std::move(tester);
    } else if (which == QLatin1String("collector trial")) {
        // One record that would be imported and one in error, so the dialog has a line of both
        // kinds to show.
        Import::TrialReport report;
        report.verdicts = {{QStringLiteral("TMP_COLETOR"), 1, Import::RecordVerdict::Kind::WouldImport, QString()},
                           {QStringLiteral("TMP_COLETOR"), 2, Import::RecordVerdict::Kind::Error,
                            QStringLiteral("ORA-01722: invalid number")}};
        dialog = std::make_unique<Addressing::TrialDialog>(report, QStringLiteral("/tmp/coletor.txt"));
    } else if (which == QLatin1String("undo")) {
        // The callback returns an empty optional; the dialog is opened for its texts and nothing
        // is undone.
        dialog = std::make_unique<Addressing::UndoReadingsDialog>(session, [] { return std::optional<QString>(); });
    } else if (which == QLatin1String("approval login")) {
        dialog = std::make_unique<TF_Login_Aprovacao>();
    } else if (which == QLatin1String("scanner settings")) {
        dialog = std::make_unique<SerialSettingsDialog>(Platform::SerialSettings());
    } else if (which == QLatin1String("message dialog")) {
        dialog = std::make_unique<TF_ImpressaoEtiquetasMensagem>();
    } else if (which == QLatin1String("error dialog")) {
        dialog = std::make_unique<TF_Erro>();
    }
    // A name in the data table that matches no branch ends the run here, before the null pointer
    // is used.
    if (!dialog)
        qFatal("no dialog %s", qPrintable(which));
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        qWarning("the dialog was not shown");
    return dialog;
}

// The chamber lookup as the transfer screen opens it (F3, "Contendo" first): what it shows
// and cuts, read while it is open.
struct LookupSeen
{
    QList<Shown> texts;
    QStringList cut;
    int found = -1; // rows after searching the description for "13"
};

LookupSeen chamberLookup(const QString &shot)
{
    TF_PesquisaGlobal5 lookup;
    LookupSeen seen;
    // Queued before Open, which holds this function until the lookup closes. The lambda fills seen
    // by reference, and both locals outlive it because reject is its last step.
    QTimer::singleShot(0, &lookup, [&] {
        // Texts and cuts are read before the search, so the rows it finds have no part in them.
        seen.texts = textsOf(&lookup);
        seen.cut = cutCaptions(&lookup);
        if (!shot.isEmpty())
            saveShot(&lookup, shot);
        lookup.Word_Search->setText(QStringLiteral("13"));
        QTest::mouseClick(lookup.B_Localiza, Qt::LeftButton);
        seen.found = lookup.DataSource1->rowCount();
        lookup.reject();
    });
    // Returns once the queued lambda has rejected the lookup, and by then seen is filled.
    lookup.Open(Addressing::ChamberSelection::chamberLookupSql(1), 1, 2, 3, pgWordSearch, QString());
    return seen;
}

} // namespace

class tst_Translations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void catalogueIsWhole_data();
    void catalogueIsWhole();
    void screensSpeakTheLanguage_data();
    void screensSpeakTheLanguage();
    void dialogsSpeakTheLanguage_data();
    void dialogsSpeakTheLanguage();
    void lookupSpeaksTheLanguage_data();
    void lookupSpeaksTheLanguage();
    void operatorMessages_data();
    void operatorMessages();
    void portugueseLoadsNoCatalogueOfTheLibrary();

private:
    std::unique_ptr<TF_EnderecamentoCaixa> showScreen();

    QTemporaryDir m_temp;
    std::unique_ptr<ErpTestDatabase> m_db;
    // Messages of exceptions caught by the event guard. They do not fail a test by themselves, so
    // the window tests check at their end that the list is empty.
    QStringList m_errors;
};

void tst_Translations::initTestCase()
{
    QVERIFY(useScannerThatCannotOpen(m_temp.path()));
}

void tst_Translations::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
    // The company is set and the bar code rows are added before any screen or session is built, as
    // readings of kBox3 depend on them.
    runStatements(
        {QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"),
         QStringLiteral("INSERT INTO torvi_pcp.PARAMETRO_CODIGO_BARRAS VALUES (2, 1, 'Caixa', 11)"),
         QStringLiteral("INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (3, 2, 'NUMERO_CAIXA', 1, 11)")});
    StandardDialogs::install(std::make_unique<Platform::ScriptedDialogs>());
    Platform::Sound::install(std::make_unique<Platform::Sound::RecordingOutput>());
    m_errors.clear();
    Platform::EventGuard::setHandler(
        [this](const std::exception &e) { m_errors.append(Platform::EventGuard::messageOf(e)); });
}

// The windows and sessions are locals of the test functions, gone by the time this runs, so the
// database can be dropped without closing a screen first.
void tst_Translations::cleanup()
{
    Platform::EventGuard::resetHandler();
    Platform::Sound::install(nullptr);
    StandardDialogs::install(nullptr);
    m_db.reset();
}

// The caller owns the screen and has to set the language beforehand: the texts are those in force
// while the screen is built.
std::unique_ptr<TF_EnderecamentoCaixa> tst_Translations::showScreen()
{
    auto screen = std::make_unique<TF_EnderecamentoCaixa>();
    // The scanner's port does not open here: its message is answered.
    TF_ImpressaoEtiquetasMensagem *d = screen->messageDialog();
    // Armed before show, so the click gets through even if the message holds the screen's opening
    // in an event loop of its own.
    QTimer::singleShot(0, d, [d] { QTest::mouseClick(d->SpeedButton1, Qt::LeftButton); });
    screen->show();
    if (!QTest::qWaitForWindowActive(screen.get()))
        qWarning("the screen did not become active");
    // A chamber chosen: the list's columns are shown.
    screen->session().selectChamber(12);
    // Lets the work queued by the chamber's choice run before the caller reads texts or measures
    // captions.
    QCoreApplication::processEvents();
    return screen;
}

// The two codes complete the catalogue's file name. lookupSpeaksTheLanguage_data uses these rows
// too.
void tst_Translations::catalogueIsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Spanish") << QStringLiteral("es");
    QTest::newRow("English") << QStringLiteral("en");
}

// Every text translated, its arguments, its accelerator and the blanks that join it
// to the text beside it kept.
void tst_Translations::catalogueIsWhole()
{
    QFETCH(QString, language);
    const QList<Message> messages = readCatalogue(cataloguePath(language));
    // A floor on the count: an almost empty catalogue would have no faults to find and would pass.
    QVERIFY(messages.size() > 250);
    // Gathered and reported together, so one run lists what has to be mended in the whole
    // catalogue.
    QStringList faults;
    for (const Message &m : messages) {
        const QString at = m.context + QStringLiteral(": \"") + m.source + u'"';
        // The checks run in order and stop at the first fault of a message, so a missing
        // translation is not listed again for its arguments. Any type attribute counts as a fault,
        // since a finished translation carries none. The blank matters where texts are joined:
        // "Caixa " translated as "Box" would run into the next word.
        if (!m.hasTranslation || m.translation.trimmed().isEmpty())
            faults << at + QStringLiteral(" has no translation");
        else if (!m.type.isEmpty())
            faults << at + QStringLiteral(" is ") + m.type;
        else if (placeholders(m.source) != placeholders(m.translation))
            faults << at + QStringLiteral(" loses or adds an argument: \"") + m.translation + u'"';
        else if (accelerators(m.source) != accelerators(m.translation))
            faults << at + QStringLiteral(" loses or adds its accelerator: \"") + m.translation + u'"';
        else if (m.source.startsWith(u' ') != m.translation.startsWith(u' ')
                 || m.source.endsWith(u' ') != m.translation.endsWith(u' '))
            faults << at + QStringLiteral(" loses or adds the blank that joins it: \"") + m.translation + u'"';
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void tst_Translations::screensSpeakTheLanguage_data()
{
    // The number is what setLanguage takes, 2 for Spanish and 3 for English; the catalogue code
    // names the .ts file and the screenshots.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("title");
    QTest::newRow("Spanish") << 2 << QStringLiteral("es") << QStringLiteral("Ubicación de Cajas");
    QTest::newRow("English") << 3 << QStringLiteral("en") << QStringLiteral("Box Put-Away");
}

// Each text of the screens, read against the same screen in Portuguese: where that is
// words it reads otherwise, unless the catalogue keeps it as it is on purpose.
void tst_Translations::screensSpeakTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, catalogue);
    QFETCH(QString, title);

    const QList<QRegularExpression> kept = keptOnPurpose(catalogue);
    // Starts out in Portuguese, so the first texts are read before any call to setLanguage.
    Session::QtTranslations translations;
    QList<Shown> portuguese;
    QList<Shown> portugueseTransfer;
    {
        // The block destroys the Portuguese windows before the language changes; the lists keep
        // copies of their texts.
        const auto screen = showScreen();
        portuguese = textsOf(screen.get());
        // Built on the screen's session and declared after the screen, so it is destroyed before
        // it.
        TF_EnderecamentoCaixaTransferencia transfer(screen->session(), nullptr);
        transfer.show();
        portugueseTransfer = textsOf(&transfer);
    }

    translations.setLanguage(language);
    // Without a loaded catalogue the texts would stay Portuguese; this names that cause before the
    // long list of unchanged texts does.
    QVERIFY(!translations.libraryCatalogue().isEmpty());
    const auto screen = showScreen();
    QCOMPARE(screen->windowTitle(), title);
    TF_EnderecamentoCaixaTransferencia transfer(screen->session(), nullptr);
    transfer.show();
    // The captions are measured further down, so the window has to be laid out and on display
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&transfer));

    const QStringList same = untranslated(portuguese, textsOf(screen.get()), kept)
                             + untranslated(portugueseTransfer, textsOf(&transfer), kept);
    QVERIFY2(same.isEmpty(), qPrintable(same.join(u'\n')));

    const QStringList cut = cutCaptions(screen.get()) + cutCaptions(&transfer);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    saveShot(screen.get(), QStringLiteral("addressing-") + catalogue);
    saveShot(&transfer, QStringLiteral("transfer-") + catalogue);
    // The transfer window closes before the screen whose session it uses.
    transfer.close();
    screen->close();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
}

// Seven dialogs in two languages make fourteen rows, tagged like "Spanish: undo". The names have
// to match the branches of openDialog exactly.
void tst_Translations::dialogsSpeakTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("dialog");
    for (const char *dialog : {"label tester", "collector trial", "undo", "approval login", "scanner settings",
                               "message dialog", "error dialog"}) {
        QTest::addRow("Spanish: %s", dialog) << 2 << QStringLiteral("es") << QString::fromLatin1(dialog);
        QTest::addRow("English: %s", dialog) << 3 << QStringLiteral("en") << QString::fromLatin1(dialog);
    }
}

// The dialogs of the screen, read against themselves in Portuguese, as the screens are.
void tst_Translations::dialogsSpeakTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, catalogue);
    QFETCH(QString, dialog);

    // Declared before the session, which holds on to it for its messages, so that it is destroyed
    // after it.
    RecordedMessages messages;
    Addressing::AddressingSession session(messages);
    session.start(1, QStringLiteral("ESTACAO07"));
    // The chamber comes before the address: address 101 exists in more than one chamber.
    QVERIFY(session.selectChamber(13));
    session.selectAddress(101);
    // A reading of this screen, for the undo's list.
    QCOMPARE(session.readLabel(kBox3).outcome, Addressing::ReadingResult::Outcome::Accepted);

    Session::QtTranslations translations;
    // The temporary dialog lives to the end of this statement, long enough to copy its texts, and
    // is gone before the language changes. Both dialogs use the same session, so the undo list has
    // the same reading in both.
    const QList<Shown> portuguese = textsOf(openDialog(dialog, session).get());
    translations.setLanguage(language);
    const auto shown = openDialog(dialog, session);

    const QStringList same = untranslated(portuguese, textsOf(shown.get()), keptOnPurpose(catalogue));
    QVERIFY2(same.isEmpty(), qPrintable(same.join(u'\n')));
    const QStringList cut = cutCaptions(shown.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    // Changes the fetched name in place, which is fine as its last use: "label tester" in Spanish
    // is saved as label-tester-es.png.
    saveShot(shown.get(), dialog.replace(u' ', u'-') + u'-' + catalogue);
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
}

void tst_Translations::lookupSpeaksTheLanguage_data()
{
    catalogueIsWhole_data();
}

// The lookup's column titles and search fields come from the statement's column names:
// the library's own read in the language, the statement unchanged.
void tst_Translations::lookupSpeaksTheLanguage()
{
    QFETCH(QString, language);
    // Turns the code from the shared rows into the number setLanguage expects.
    const int number = language == QLatin1String("es") ? 2 : 3;
    Session::QtTranslations translations;
    // No screenshot name is given, so the Portuguese lookup is not saved.
    const LookupSeen portuguese = chamberLookup(QString());
    translations.setLanguage(number);
    const LookupSeen seen = chamberLookup(QStringLiteral("chamber-lookup-") + language);

    const QStringList same = untranslated(portuguese.texts, seen.texts, keptOnPurpose(language));
    QVERIFY2(same.isEmpty(), qPrintable(same.join(u'\n')));
    QVERIFY2(seen.cut.isEmpty(), qPrintable(seen.cut.join(u'\n')));
    // Picks the header entries by the ending textsOf gives them. They keep the model's column
    // order, so the comparison below checks order as well as wording.
    QStringList columns;
    for (const Shown &t : seen.texts)
        if (t.where.endsWith(QLatin1String(" column")))
            columns << t.text;
    QCOMPARE(columns, language == QLatin1String("es")
                          ? (QStringList{QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Número cámara")})
                          : (QStringList{QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Chamber No.")}));
    // The search still names the statement's column: one chamber's description holds "13".
    QCOMPARE(seen.found, 1);
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
}

void tst_Translations::operatorMessages_data()
{
    QTest::addColumn<int>("language");
    // 0 stands for no chamber chosen; the test then skips both the chamber and the address.
    QTest::addColumn<int>("chamber");
    QTest::addColumn<qint64>("address");
    // Empty means nothing is read, so the message has to come from choosing the chamber.
    QTest::addColumn<QString>("label");
    // The complete list of what was recorded, in order; the prefix tells where it was given, and a
    // bare "sound" is an entry without text.
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("placement");

    // The plain 2 is the number of boxes at the address and not an argument. In Spanish the three
    // arguments give "label: Ya hay 2 cajas/piezas del producto 0007 - Picanha en esta
    // ubicación..." and so on.
    const QString mixing = QStringLiteral("label: %1 2 %2 0007 - Picanha %3");
    QTest::newRow("Spanish: no chamber") << 2 << 0 << qint64(0) << kBox3
                                         << QStringList{QStringLiteral("panel: ¡Indique la cámara destino!")}
                                         << QString();
    QTest::newRow("Spanish: unknown chamber")
        << 2 << 99 << qint64(0) << QString()
        << QStringList{QStringLiteral("box: ¡Atención! Cámara no encontrada o no pertenece a la empresa conectada. "
                                      "¡Verifique, por favor!")}
        << QString();
    QTest::newRow("Spanish: not registered")
        << 2 << 13 << qint64(101) << QStringLiteral("99999999999")
        << QStringList{QStringLiteral("panel: ¡Caja no registrada en el sistema o ya despachada!")} << QString();
    // The same box is accepted in chamber 13 in the next row; here address 101 of chamber 12
    // already holds two boxes of another product.
    QTest::newRow("Spanish: mixing refused")
        << 2 << 12 << qint64(101) << kBox3
        << QStringList{mixing.arg(QStringLiteral("Ya hay"), QStringLiteral("cajas/piezas del producto"),
                                  QStringLiteral("en esta ubicación, y no se permite mezclar productos. "
                                                 "¡Verifique, por favor!"))}
        << QString();
    QTest::newRow("Spanish: accepted") << 2 << 13 << qint64(101) << kBox3 << QStringList{QStringLiteral("sound")}
                                       << QStringLiteral("Primera ubicación");
    QTest::newRow("English: no chamber") << 3 << 0 << qint64(0) << kBox3
                                         << QStringList{QStringLiteral("panel: Enter the destination chamber!")}
                                         << QString();
    QTest::newRow("English: unknown chamber")
        << 3 << 99 << qint64(0) << QString()
        << QStringList{QStringLiteral(
               "box: Attention! Chamber not found or not of the logged-on company. Please check!")}
        << QString();
    QTest::newRow("English: not registered")
        << 3 << 13 << qint64(101) << QStringLiteral("99999999999")
        << QStringList{QStringLiteral("panel: Box not in the system or already shipped!")} << QString();
    QTest::newRow("English: mixing refused")
        << 3 << 12 << qint64(101) << kBox3
        << QStringList{mixing.arg(
               QStringLiteral("There are already"), QStringLiteral("boxes/pieces of product"),
               QStringLiteral("in this location, and mixing products is not allowed. Please check!"))}
        << QString();
    QTest::newRow("English: accepted") << 3 << 13 << qint64(101) << kBox3 << QStringList{QStringLiteral("sound")}
                                       << QStringLiteral("First placement");
}

// What a reading tells the operator, through the controller, in the session's language.
void tst_Translations::operatorMessages()
{
    QFETCH(int, language);
    QFETCH(int, chamber);
    QFETCH(qint64, address);
    QFETCH(QString, label);
    QFETCH(QStringList, said);
    QFETCH(QString, placement);

    // The language is set before the session exists, so whatever text it prepares at its start is
    // translated too.
    Session::QtTranslations translations;
    translations.setLanguage(language);
    RecordedMessages messages;
    Addressing::AddressingSession session(messages);
    session.start(1, QStringLiteral("ESTACAO07"));
    // With the unknown chamber 99 the address 0 is still passed on, and it has to add no second
    // message.
    if (chamber != 0) {
        session.selectChamber(chamber);
        session.selectAddress(address);
    }
    // The date filter is off, with a null date, so the outcome does not depend on the day the test
    // runs.
    session.applyDateFilter(false, QDate());
    if (!label.isEmpty())
        session.readLabel(label);
    // The whole list is compared, so an extra message fails the test as much as a missing one.
    QCOMPARE(messages.said, said);
    // A refused reading leaves the placement text empty; the accepted rows expect it in the chosen
    // language.
    QCOMPARE(session.placement().text, placement);
}

// Portuguese is the source text: the library's own catalogue stays out, Qt's is loaded.
void tst_Translations::portugueseLoadsNoCatalogueOfTheLibrary()
{
    Session::QtTranslations translations;
    QVERIFY(translations.libraryCatalogue().isEmpty());
    // Compared by ending, as the folder depends on where Qt is installed.
    QVERIFY(translations.catalogue().endsWith(QStringLiteral("qtbase_pt_BR.qm")));
    // Another language loads two catalogues, the library's and Qt's own. Going back to 1 has to
    // take the library's out again.
    translations.setLanguage(2);
    QVERIFY(translations.libraryCatalogue().endsWith(QStringLiteral("enderecamentocaixa_es.qm")));
    QVERIFY(translations.catalogue().endsWith(QStringLiteral("qtbase_es.qm")));
    translations.setLanguage(1);
    QVERIFY(translations.libraryCatalogue().isEmpty());
    RecordedMessages messages;
    Addressing::AddressingSession session(messages);
    session.start(1, QStringLiteral("ESTACAO07"));
    // With no chamber chosen, the reading is answered with the Portuguese source text. Coming
    // after the change to Spanish and back, this shows that no Spanish translation stayed in
    // force.
    session.readLabel(kBox3);
    QCOMPARE(messages.said, QStringList{QStringLiteral("panel: É necessário informar a câmara destino!")});
}

QTEST_MAIN(tst_Translations)
#include "tst_translations.moc"
