// The collector import without a window, on a throw-away embedded database: the
// text route (records per line, fields, masks, criterion, binding, errors, one
// transaction per record layout, the staging table's lock), the dialogue around
// it, and the binary route through the converter CONVXPF at its configured path.
#include "import/binaryroute.h"
#include "import/collectorfile.h"
#include "import/collectorimport.h"
#include "import/progress.h"
#include "import/stagingtablelock.h"
#include "import/textroute.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "platform/standarddialogs.h"
#include "sql/query.h"
#include "sql/connection.h"
#include "addressing/logic/addressingsession.h"
#include "addressing/screen/trialdialog.h"
#include "addressing/screen/tf_enderecamentocaixa.h"
#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "erpdb/collectorsamples.h"
#include "support/erptestdatabase.h"
#include "support/scriptedimportdialogue.h"

#include <QLabel>
#include <QProcess>
#include <QSqlQuery>
#include <QTableWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>

using Import::CollectorImport;

namespace {

// Passed to ImportarArquivos and ExperimentarArquivo as the chamber. The layouts' statements bind
// it into the column CAMARA, so the expected rows end in a literal "|100", which has to change
// together with this value. The screen tests choose their chamber with selectChamber(12) instead,
// and their rows still show 100.
constexpr double kChamber = 100;

// One field of a record layout, written by addRecord as a row of LAYOUT_IMP_CAMPO. The cases fill
// it by position in braces, and three members are strings, so reordering them would still compile
// and put a type where a name belongs.
struct FieldSpec
{
    QString nome;
    // C for text, N for a number, D for a date. stagingTypes also tries X, a letter without a
    // staging type.
    QString tipo;
    int tamanho;
    // The field's first character in the record, counted from 1: a TEXTO of 5 at 1 is followed by
    // a VALOR at 6, so "abcde042" gives "abcde" and "042".
    int posicao;
    // Empty for text. For a number it shows the digits and where the decimals begin, with V or a
    // written point; for a date it is the mask the characters are read with.
    QString formato;
};

// "XLINHA|TEXTO|VALOR|DATA|CAMARA" of every applied row, by XLINHA; null as "-".
QStringList results()
{
    Platform::Query q;
    // The expected lists rely on this order. Rows with the same XLINHA would have no fixed order
    // between them, so a case that applies two statements has to give their rows different
    // numbers.
    q.setSql(QStringLiteral("SELECT XLINHA, TEXTO, VALOR, DATA, CAMARA FROM torvi.RESULTADO ORDER BY XLINHA"));
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next()) {
        // Formats one column by its index. Fifteen significant digits show 123.45 as "123.45" and
        // 100999 in full, without the rounding digits a longer form of the double would bring in.
        auto show = [&](int i) -> QString {
            const Platform::Field f = q.field(i);
            // Tested before any conversion, so that a missing value stays apart from a zero or an
            // empty text in the expected rows.
            if (f.isNull())
                return QStringLiteral("-");
            if (i == 3)
                return f.asDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (i == 2 || i == 0 || i == 4)
                return QString::number(f.asFloat(), 'g', 15);
            return f.asString();
        };
        rows << QStringList{show(0), show(1), show(2), show(3), show(4)}.join(u'|');
    }
    return rows;
}

// Every table of the database with its row count: what a trial must leave as it found.
QStringList tablesAndRows()
{
    Platform::Query tables;
    // On the server: the ERP's schemas and the session user's own, where the import works.
    tables.setSql(ErpTestDatabase::onServer()
                      ? QStringLiteral("SELECT table_schema || '.' || table_name FROM information_schema.tables "
                                       "WHERE table_type = 'BASE TABLE' AND (table_schema LIKE 'torvi%' "
                                       "OR table_schema = current_user) ORDER BY 1")
                      : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    tables.open();
    QStringList found;
    for (; !tables.eof(); tables.next()) {
        const QString name = tables.field(0).asString();
        // A table name cannot be a bound parameter, so it is put into the statement's text. On
        // SQLite it stands in double quotes, which keep a name with unusual characters a single
        // identifier; on the server it comes as schema.table and must stay unquoted to be read as
        // two parts.
        QSqlQuery rows(Platform::Connection::byAlias(QStringLiteral("Data_Base")).database());
        rows.exec(ErpTestDatabase::onServer() ? QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)
                                              : QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(name));
        // A table whose count cannot be read is listed with "?", so it still takes part in the
        // comparison instead of dropping out of the list.
        found << name + u' ' + (rows.next() ? rows.value(0).toString() : QStringLiteral("?"));
    }
    return found;
}

// "NOME RECORD verdict[: message]" of every record of a trial.
QStringList verdictLines(const Import::TrialReport &report)
{
    QStringList lines;
    // The message follows ": " when there is one, as in "COLETA 2 Fora do critério" against
    // "TMP_TESTE 2 Erro: ...". trial() cuts its lines at the first ": " to replace the database's
    // wording, so the separator has to stay the same in both places.
    for (const Import::RecordVerdict &v : report.verdicts)
        lines << QStringLiteral("%1 %2 %3").arg(v.registro).arg(v.record).arg(Import::RecordVerdict::kindText(v.kind))
                     + (v.message.isEmpty() ? QString() : QStringLiteral(": ") + v.message);
    return lines;
}

// Compares in upper case on both sides, because PostgreSQL folds an unquoted name to lower case
// while SQLite keeps it as written. On the server it looks in the session user's own schema, so it
// finds staging tables such as TMP_TESTE and not those of the torvi schemas. COUNT gives one row
// even when nothing matches, hence no test for an empty result.
bool tableExists(const QString &name)
{
    Platform::Query q;
    q.setSql(ErpTestDatabase::onServer()
                 ? QStringLiteral("SELECT COUNT(*) N FROM information_schema.tables WHERE table_schema = current_user "
                                  "AND upper(table_name) = upper(:n)")
                 : QStringLiteral("SELECT COUNT(*) N FROM sqlite_master WHERE type = 'table' AND upper(name) = upper(:n)"));
    q.setText(QStringLiteral("n"), name);
    q.open();
    return q.field(0).asInteger() > 0;
}

// CONVXPF_DIR has to be defined by the build as a quoted string, since QStringLiteral takes
// nothing but a literal. It is the folder; callers add "/CONVXPF".
QString buildBin()
{
    return QStringLiteral(CONVXPF_DIR);
}

} // namespace

// Most tests follow one path: addLayout and addRecord describe the file in the database, writeFile
// puts its bytes into a temporary folder, and a CollectorImport runs on them with m_dialogue
// answering in place of the operator. What is checked afterwards is results(), the messages the
// dialogue collected, and what was left behind: staging tables, files, an open transaction. The
// two screen tests go through TF_EnderecamentoCaixa and its buttons instead. init and cleanup give
// every data row a new database, dialogue and folder.
class tst_CollectorImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void textRoute_data();
    void textRoute();
    void stagingTypes_data();
    void stagingTypes();
    void baseName_data();
    void baseName();
    void conversionErrorNamesTheRecordAndWritesNothing();
    void updateErrorCountsTheRowsAppliedBefore();
    void secondImportAfterAFailedOneWorks();
    void recordLayoutWithoutFields();
    void eachRecordLayoutIsItsOwnTransaction();
    void anotherSessionImportingTheSameTableIsRefused();
    void dialogue_data();
    void dialogue();
    void textInOtherLetterCaseTakesTheBinaryRoute();

    void binaryRoute();
    void binaryRouteQuotesEveryPath_data();
    void binaryRouteQuotesEveryPath();
    void binaryRouteWithoutConverter();
    void binaryRouteConversionTimesOut();
    void converterOutputReadByAnotherReader();

    void theScreensHiddenButtonImports();

    void trial_data();
    void trial();
    void theScreensTrialShowsEachVerdict_data();
    void theScreensTrialShowsEachVerdict();

private:
    double addLayout(const QString &formato, int empresa = 1);
    double addRecord(double idLayout, const QString &nome, bool quebra, const QString &sql, const QString &criterio,
                     const QList<FieldSpec> &fields);
    static QString resultInsert(const QList<FieldSpec> &fields);
    QString writeFile(const QString &name, const QByteArray &content);
    void runText(double idLayout, const QString &file);

    std::unique_ptr<ErpTestDatabase> m_db;
    // Handed to CollectorImport for both of its constructor arguments. It gives the prepared
    // answers and records in said what it was asked or told, in order.
    std::unique_ptr<ScriptedDialogue> m_dialogue;
    std::unique_ptr<QTemporaryDir> m_files;
    // The last id given out, shared by layouts, records and fields, so the first one is 101 and
    // stays clear of the fixture's layout 1. QtTest runs all tests on one object and nothing
    // resets this, so the numbers go on growing although the database is new each time; no test
    // may expect a particular id.
    double m_nextId = 100;
};

// A failure here makes QtTest skip all the test functions, so a missing converter is reported once
// instead of as a string of failed imports. The variable belongs to the whole process; the two
// tests that change it put it back through a scope guard.
void tst_CollectorImport::initTestCase()
{
    // The converter by its absolute path, as a site configures it; the test's own folder
    // holds none beside the code.
    QVERIFY2(QFile::exists(buildBin() + QStringLiteral("/CONVXPF")), "CONVXPF is built beside the host");
    qputenv(Import::BinaryRoute::kConverterVariable, QFile::encodeName(buildBin() + QStringLiteral("/CONVXPF")));
}

// QtTest calls this before every data row, not once per test function. RESULTADO is the table the
// layouts' own statements write to, and is thus where an import's effect can be seen; VALOR has no
// precision, so 123.45 is kept as read.
void tst_CollectorImport::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
    Platform::Query create;
    create.setSql(QStringLiteral("CREATE TABLE torvi.RESULTADO (XLINHA NUMBER, TEXTO VARCHAR2(40), VALOR NUMBER, "
                                 "DATA DATE, CAMARA NUMBER)"));
    create.exec();
    m_dialogue = std::make_unique<ScriptedDialogue>();
    m_files = std::make_unique<QTemporaryDir>();
}

// Called after a failed row as well, so the next one does not inherit its tables or files.
// Resetting the QTemporaryDir deletes the folder with whatever the import left in it.
void tst_CollectorImport::cleanup()
{
    m_dialogue.reset();
    m_db.reset();
    m_files.reset();
}

// Adds a layout of origin CO, which the import offers as a collector layout; tests withdraw the
// fixture's layout 1 by giving it another origin, PV. formato chooses the route: exactly "TEXTO"
// is the text route, and the other values used here, "DBASE" and "Texto", lead to the binary one.
// The insert names no columns, so its values must keep the table's order.
double tst_CollectorImport::addLayout(const QString &formato, int empresa)
{
    const double id = ++m_nextId;
    Platform::Query q;
    q.setSql(QStringLiteral("INSERT INTO torvi_ven.LAYOUT_IMP VALUES (:id, 'Teste', 'CO', :empresa, :formato)"));
    q.setFloat(QStringLiteral("id"), id);
    q.setInteger(QStringLiteral("empresa"), empresa);
    q.setText(QStringLiteral("formato"), formato);
    q.exec();
    return id;
}

// Adds a record layout and its fields to a layout that addLayout has returned. nome is also the
// staging table's name on the text route. Records added to the same layout are applied in the
// order they were added, which eachRecordLayoutIsItsOwnTransaction relies on.
double tst_CollectorImport::addRecord(double idLayout, const QString &nome, bool quebra, const QString &sql,
                                      const QString &criterio, const QList<FieldSpec> &fields)
{
    const double id = ++m_nextId;
    Platform::Query q;
    q.setSql(QStringLiteral("INSERT INTO torvi_ven.LAYOUT_IMP_REGISTRO VALUES (:id, :layout, :nome, :quebra, :sql, "
                            ":criterio)"));
    q.setFloat(QStringLiteral("id"), id);
    q.setFloat(QStringLiteral("layout"), idLayout);
    q.setText(QStringLiteral("nome"), nome);
    q.setInteger(QStringLiteral("quebra"), quebra ? 1 : 0);
    // An empty statement stands for the insert built from the fields. A layout without fields has
    // to bring its own, as the binary cases do with CAMPO1 to CAMPO4, since the built one would
    // carry nothing but XLINHA and the chamber.
    q.setText(QStringLiteral("sql"), sql.isEmpty() ? resultInsert(fields) : sql);
    q.setText(QStringLiteral("criterio"), criterio);
    q.exec();
    for (const FieldSpec &f : fields) {
        Platform::Query field;
        field.setSql(QStringLiteral("INSERT INTO torvi_ven.LAYOUT_IMP_CAMPO VALUES (:id, :registro, :nome, :tipo, "
                                    ":tamanho, :posicao, :formato)"));
        field.setFloat(QStringLiteral("id"), ++m_nextId);
        field.setFloat(QStringLiteral("registro"), id);
        field.setText(QStringLiteral("nome"), f.nome);
        field.setText(QStringLiteral("tipo"), f.tipo);
        field.setInteger(QStringLiteral("tamanho"), f.tamanho);
        field.setInteger(QStringLiteral("posicao"), f.posicao);
        field.setText(QStringLiteral("formato"), f.formato);
        field.exec();
    }
    return id;
}

// The staged columns into torvi.RESULTADO, the chamber through a parameter in mixed case.
QString tst_CollectorImport::resultInsert(const QList<FieldSpec> &fields)
{
    // For the single field TEXTO this ends as INSERT INTO torvi.RESULTADO (XLINHA, CAMARA, TEXTO)
    // VALUES (:XLINHA, :Id_Camara, :TEXTO). A field's name serves as column and as parameter, so
    // it must be a column of RESULTADO. The mixed case of Id_Camara, against :ID_CAMARA in the
    // binary cases, holds the import to binding without regard to letter case.
    QString columns = QStringLiteral("XLINHA, CAMARA");
    QString values = QStringLiteral(":XLINHA, :Id_Camara");
    for (const FieldSpec &f : fields) {
        columns += QStringLiteral(", ") + f.nome;
        values += QStringLiteral(", :") + f.nome;
    }
    return QStringLiteral("INSERT INTO torvi.RESULTADO (%1) VALUES (%2)").arg(columns, values);
}

// The name may include a folder, which must exist already, because opening a file for writing does
// not create one. It ends the program on failure since QVERIFY, which returns without a value,
// cannot be used in a function that returns the path.
QString tst_CollectorImport::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = QDir(m_files->path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Sets the layout and file directly and so passes by the lookup and the file dialog; the
// confirmation is still asked. Despite its name the binary tests use it too, as the layout's
// format decides the route. An import's Platform::Error goes through to the caller, which is how
// the failing cases see it.
void tst_CollectorImport::runText(double idLayout, const QString &file)
{
    CollectorImport import(*m_dialogue, *m_dialogue);
    import.v_IdLayout = idLayout;
    import.v_NomeArquivo = file;
    import.ImportarArquivos(kChamber);
}

// The number of records per line is the first line's length divided by the record's length,
// rounded to the nearest whole number with halves going to the even one, and it then holds for the
// whole file. The first rows pin this rounding; the later ones cover padding, masks, the criterion
// and binding.
void tst_CollectorImport::textRoute_data()
{
    QTest::addColumn<QList<FieldSpec>>("fields");
    QTest::addColumn<bool>("quebra");
    QTest::addColumn<QString>("criterio");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    const QList<FieldSpec> text29{{QStringLiteral("TEXTO"), QStringLiteral("C"), 29, 1, QString()}};
    const QList<FieldSpec> text2{{QStringLiteral("TEXTO"), QStringLiteral("C"), 2, 1, QString()}};
    const QByteArray a29(29, 'A'), b29(29, 'B');
    auto row = [](int x, const QString &texto, const QString &valor = QStringLiteral("-"),
                  const QString &data = QStringLiteral("-")) {
        // Builds a line as results() prints it, with "-" for the columns a case leaves null and
        // 100 for kChamber.
        return QStringLiteral("%1|%2|%3|%4|100").arg(x).arg(texto, valor, data);
    };

    QTest::newRow("58 of 29 a line: 2 records") << text29 << false << QString() << (a29 + b29 + "\r\n")
                                                << QStringList{row(1, QString(a29)), row(2, QString(b29))};
    // 72 / 29 = 2.48, rounded to 2; the 14 characters left over are dropped without a message.
    QTest::newRow("72 of 29: 2.48 gives 2") << text29 << false << QString() << (a29 + b29 + QByteArray(14, 'C') + "\n")
                                            << QStringList{row(1, QString(a29)), row(2, QString(b29))};
    // 5 / 2 = 2.5 lies halfway and goes to the even 2, so the "e" is lost. Ordinary rounding up
    // would give a third record.
    QTest::newRow("5 of 2: 2.5 gives 2") << text2 << false << QString() << QByteArray("abcde\n")
                                         << QStringList{row(1, QStringLiteral("ab")), row(2, QStringLiteral("cd"))};
    // 7 / 2 = 3.5 goes to the even 4. The fourth record finds only "g" and is filled up on the
    // left to " g".
    QTest::newRow("7 of 2: 3.5 gives 4, the last padded")
        << text2 << false << QString() << QByteArray("abcdefg\n")
        << QStringList{row(1, QStringLiteral("ab")), row(2, QStringLiteral("cd")), row(3, QStringLiteral("ef")),
                       row(4, QStringLiteral(" g"))};
    // 5 / 29 = 0.17 rounds to 0. The second line would hold a whole record, but the count was
    // taken from the first, so nothing is imported, and the import still reports that it is
    // finished.
    QTest::newRow("first line under half a record: none") << text29 << false << QString()
                                                          << (QByteArray("short\n") + a29 + "\n") << QStringList();
    // Without the end mark the line has 6 characters and 3 records. Counted in, it would make 7 /
    // 2 = 3.5 and thus a fourth record that is not in the data.
    QTest::newRow("Ctrl-Z does not count") << text2 << false << QString() << QByteArray("abcdef\x1a")
                                           << QStringList{row(1, QStringLiteral("ab")), row(2, QStringLiteral("cd")),
                                                          row(3, QStringLiteral("ef"))};
    // The mark alone on the last line would otherwise become a third record.
    QTest::newRow("Ctrl-Z line at the end is no line") << text2 << true << QString() << QByteArray("ab\r\ncd\r\n\x1a")
                                                       << QStringList{row(1, QStringLiteral("ab")),
                                                                      row(2, QStringLiteral("cd"))};
    // With the line break set, a line gives one record however long it is: "abcdef" would divide
    // into 3, yet only "ab" is taken.
    QTest::newRow("QUEBRA_LINHA: the first record of each line")
        << text2 << true << QString() << QByteArray("abcdef\nghij\n")
        << QStringList{row(1, QStringLiteral("ab")), row(2, QStringLiteral("gh"))};
    QTest::newRow("XLINHA counts across lines")
        << text2 << false << QString() << QByteArray("aabbcc\nddeeff")
        << QStringList{row(1, QStringLiteral("aa")), row(2, QStringLiteral("bb")), row(3, QStringLiteral("cc")),
                       row(4, QStringLiteral("dd")), row(5, QStringLiteral("ee")), row(6, QStringLiteral("ff"))};

    const QList<FieldSpec> textAndNumber{{QStringLiteral("TEXTO"), QStringLiteral("C"), 5, 1, QString()},
                                         {QStringLiteral("VALOR"), QStringLiteral("N"), 3, 6, QStringLiteral("999")}};
    // The line "ab" is shorter than TEXTO's 5 characters and ends before VALOR begins at 6. The
    // text is padded to its width, while the number becomes null and not zero.
    QTest::newRow("C padded on the left, a field beyond the line null")
        << textAndNumber << true << QString() << QByteArray("ab\nabcde042\n")
        << QStringList{row(1, QStringLiteral("   ab")), row(2, QStringLiteral("abcde"), QStringLiteral("42"))};
    // The V takes no character in the file: 0012345 read with 99999V99 has two decimals, 123.45,
    // and 0000007 gives 0.07.
    QTest::newRow("N with an implied point")
        << QList<FieldSpec>{{QStringLiteral("VALOR"), QStringLiteral("N"), 7, 1, QStringLiteral("99999V99")}} << true
        << QString() << QByteArray("0012345\n0000007\n")
        << QStringList{QStringLiteral("1|-|123.45|-|100"), QStringLiteral("2|-|0.07|-|100")};
    QTest::newRow("N with an implied point, v in lower case")
        << QList<FieldSpec>{{QStringLiteral("VALOR"), QStringLiteral("N"), 5, 1, QStringLiteral("999v99")}} << true
        << QString() << QByteArray("12345\n")
        << QStringList{QStringLiteral("1|-|123.45|-|100")};
    // Here the point is in the data and takes one of the 7 characters, unlike the implied one
    // above.
    QTest::newRow("N with a written point")
        << QList<FieldSpec>{{QStringLiteral("VALOR"), QStringLiteral("N"), 7, 1, QStringLiteral("9999.99")}} << true
        << QString() << QByteArray("0123.45\n")
        << QStringList{QStringLiteral("1|-|123.45|-|100")};
    QTest::newRow("D with its mask")
        << QList<FieldSpec>{{QStringLiteral("DATA"), QStringLiteral("D"), 14, 1, QStringLiteral("DDMMYYYYHH24MISS")}}
        << true << QString() << QByteArray("15122026063015\n")
        << QStringList{QStringLiteral("1|-|-|2026-12-15 06:30:15|100")};
    // XLINHA is given when the lines are staged, before the criterion chooses among them, so the
    // rows kept are 2 and 3 and are not numbered anew.
    QTest::newRow("criterion XLINHA > 1") << text2 << true << QStringLiteral("XLINHA > 1")
                                          << QByteArray("ab\ncd\nef\n")
                                          << QStringList{row(2, QStringLiteral("cd")), row(3, QStringLiteral("ef"))};
    // The text is exactly the field's 20 characters, so all of it reaches the statement. It
    // arrives unchanged because the value is bound and never becomes part of the SQL.
    QTest::newRow("data that looks like SQL stays data")
        << QList<FieldSpec>{{QStringLiteral("TEXTO"), QStringLiteral("C"), 20, 1, QString()}} << true << QString()
        << QByteArray("x'); DROP TABLE a;--\n")
        << QStringList{row(1, QStringLiteral("x'); DROP TABLE a;--"))};
    // No line means no record, but the import runs to its end and gives both messages like any
    // other.
    QTest::newRow("empty file") << text2 << false << QString() << QByteArray() << QStringList();
}

void tst_CollectorImport::textRoute()
{
    QFETCH(QList<FieldSpec>, fields);
    QFETCH(bool, quebra);
    QFETCH(QString, criterio);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);

    const double layout = addLayout(QStringLiteral("TEXTO"));
    addRecord(layout, QStringLiteral("TMP_TESTE"), quebra, QString(), criterio, fields);
    runText(layout, writeFile(QStringLiteral("coleta.txt"), file));

    QCOMPARE(results(), expected);
    // The same two messages hold for every row, those without a single record included.
    QCOMPARE(m_dialogue->said, (QStringList{QStringLiteral("confirm: Confirma importação de arquivo?"),
                                            QStringLiteral("info: Importação de arquivo Concluída!")}));
    QVERIFY(!tableExists(QStringLiteral("TMP_TESTE")));
    QVERIFY(!m_dialogue->visible);
    QCOMPARE(m_dialogue->position, expected.size()); // the last stage: the rows applied
    QVERIFY(!m_db->connection->inTransaction());
}

void tst_CollectorImport::stagingTypes_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("expected");
    QTest::newRow("C") << QStringLiteral("C") << 14 << QString() << QStringLiteral("VARCHAR2(14)");
    // 99999V99 has 5 + 2 digits, and V takes no place, so the 7 stays the precision.
    QTest::newRow("N with V") << QStringLiteral("N") << 7 << QStringLiteral("99999V99") << QStringLiteral("NUMBER(7,2)");
    // The written point takes one of the 7 characters, which leaves 6 digits, 2 of them decimals.
    QTest::newRow("N with point") << QStringLiteral("N") << 7 << QStringLiteral("9999.99") << QStringLiteral("NUMBER(6,2)");
    QTest::newRow("N whole") << QStringLiteral("N") << 5 << QStringLiteral("99999") << QStringLiteral("NUMBER(5)");
    QTest::newRow("D") << QStringLiteral("D") << 8 << QStringLiteral("DDMMYYYY") << QStringLiteral("DATE");
    // An unknown type gives an empty text instead of a guessed column type.
    QTest::newRow("unknown") << QStringLiteral("X") << 8 << QString() << QString();
}

void tst_CollectorImport::stagingTypes()
{
    QFETCH(QString, tipo);
    QFETCH(int, tamanho);
    QFETCH(QString, formato);
    QFETCH(QString, expected);
    Import::FieldLayout field;
    field.nome = QStringLiteral("F");
    field.tipo = tipo;
    field.tamanho = tamanho;
    field.formato = formato;
    QCOMPARE(field.stagingType(), expected);
}

// The base name ends at the first point, not the last, so COLETA.01.BIN and COLETA.BIN lead to the
// same COLETA.DBF in the file's folder. The expected table is written as the shell script quotes
// it.
void tst_CollectorImport::baseName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("table");
    QTest::newRow("plain") << QStringLiteral("/dados/COLETA.BIN") << QStringLiteral("COLETA")
                           << QStringLiteral("'/dados/COLETA.DBF'");
    QTest::newRow("two points") << QStringLiteral("/dados/COLETA.01.BIN") << QStringLiteral("COLETA")
                                << QStringLiteral("'/dados/COLETA.DBF'");
    QTest::newRow("no point") << QStringLiteral("/dados/COLETA") << QStringLiteral("COLETA")
                              << QStringLiteral("'/dados/COLETA.DBF'");
    // Inside single quotes a shell knows no escape, so the quote in d'x is written by closing the
    // text, adding an escaped quote and opening it again: '\''.
    QTest::newRow("quote in the folder") << QStringLiteral("/d'x/C.BIN") << QStringLiteral("C")
                                         << QStringLiteral("'/d'\\''x/C.DBF'");
}

void tst_CollectorImport::baseName()
{
    QFETCH(QString, path);
    QFETCH(QString, base);
    QFETCH(QString, table);
    QCOMPARE(Import::NomeBaseArquivo(path), base);
    const QStringList lines = Import::BinaryRoute::batchLines(path, QStringLiteral("/opt/x/CONVXPF"));
    // Checked first because QCOMPARE returns on failure, so the second line is not read from a
    // shorter list. That line ends with the converted table's path.
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[1].endsWith(table), qPrintable(lines[1]));
}

// The second line, 0x2, is no number. The message carries the number of that record, and the valid
// record 001 before it must not show up in RESULTADO either, since the record layout is undone as
// a whole.
void tst_CollectorImport::conversionErrorNamesTheRecordAndWritesNothing()
{
    const double layout = addLayout(QStringLiteral("TEXTO"));
    addRecord(layout, QStringLiteral("TMP_TESTE"), true, QString(), QString(),
              {{QStringLiteral("VALOR"), QStringLiteral("N"), 3, 1, QStringLiteral("999")}});
    const QString file = writeFile(QStringLiteral("coleta.txt"), "001\n0x2\n003\n");
    try {
        runText(layout, file);
        // Reached when no error came; QFAIL returns from the test, so the checks below run only
        // after the expected Platform::Error.
        QFAIL("the import went through");
    } catch (const Platform::Error &e) {
        QVERIFY2(e.message().startsWith(QLatin1StringView(" - Erro no registro 2 - ")), qPrintable(e.message()));
    }
    QCOMPARE(results(), QStringList());
    QVERIFY(!tableExists(QStringLiteral("TMP_TESTE")));
    QVERIFY(!m_db->connection->inTransaction());
    QVERIFY(!m_dialogue->visible);
}

void tst_CollectorImport::updateErrorCountsTheRowsAppliedBefore()
{
    const double layout = addLayout(QStringLiteral("TEXTO"));
    // A unique index refuses the fourth row, the third one applied.
    addRecord(layout, QStringLiteral("TMP_TESTE"), true,
              QStringLiteral("INSERT INTO torvi.RESULTADO (XLINHA, TEXTO) VALUES (:XLINHA, :TEXTO)"),
              QStringLiteral("XLINHA <> 2"), {{QStringLiteral("TEXTO"), QStringLiteral("C"), 2, 1, QString()}});
    Platform::Query unique;
    unique.setSql(QStringLiteral("CREATE UNIQUE INDEX UX_RESULTADO_TEXTO ON torvi.RESULTADO (TEXTO)"));
    unique.exec();
    try {
        runText(layout, writeFile(QStringLiteral("coleta.txt"), "ab\nxx\ncd\nab\n"));
        QFAIL("the import went through");
    } catch (const Platform::Error &e) {
        // Rows 1 and 3 went in before row 4 repeated row 1's text.
        QVERIFY2(e.message().startsWith(QLatin1StringView(" - Erro no registro 2 - ")), qPrintable(e.message()));
    }
    QCOMPARE(results(), QStringList());
}

void tst_CollectorImport::secondImportAfterAFailedOneWorks()
{
    const double layout = addLayout(QStringLiteral("TEXTO"));
    addRecord(layout, QStringLiteral("TMP_TESTE"), true, QString(), QString(),
              {{QStringLiteral("VALOR"), QStringLiteral("N"), 3, 1, QStringLiteral("999")}});
    // The failed run must leave neither a staging table nor a lock that would stop the next import
    // of the same layout.
    QVERIFY_THROWS_EXCEPTION(Platform::Error, runText(layout, writeFile(QStringLiteral("a.txt"), "0x1\n")));
    // A table left by an import of another version of the plug-in is dropped first.
    Platform::Query leftover;
    // This table has the staging table's name but no column VALOR, so an import that reused it
    // could not store the field.
    leftover.setSql(QStringLiteral("CREATE TABLE TMP_TESTE (XLINHA NUMBER, OUTRA VARCHAR2(3))"));
    leftover.exec();
    runText(layout, writeFile(QStringLiteral("b.txt"), "007\n"));
    QCOMPARE(results(), QStringList{QStringLiteral("1|-|7|-|100")});
}

// The layout brings a statement that needs no field and would run by itself. The import refuses it
// nonetheless, before anything is applied, and names the record layout so that the operator knows
// which one to complete.
void tst_CollectorImport::recordLayoutWithoutFields()
{
    const double layout = addLayout(QStringLiteral("TEXTO"));
    addRecord(layout, QStringLiteral("TMP_VAZIO"), true, QStringLiteral("INSERT INTO torvi.RESULTADO (XLINHA) VALUES (1)"),
              QString(), {});
    try {
        runText(layout, writeFile(QStringLiteral("coleta.txt"), "ab\n"));
        QFAIL("the import went through");
    } catch (const Platform::Error &e) {
        QCOMPARE(e.message(), QStringLiteral(" - Erro no registro 1 - O layout de registro TMP_VAZIO não tem campos."));
    }
    QVERIFY(!tableExists(QStringLiteral("TMP_VAZIO")));
    QCOMPARE(results(), QStringList());
}

// Both record layouts read the same file. As text, "12" and "ab" are both good and TMP_PRIMEIRO is
// committed; as a number, "ab" fails in TMP_SEGUNDO at record 2. An error in a later layout
// therefore leaves the earlier ones imported, and importing the file again would apply those a
// second time.
void tst_CollectorImport::eachRecordLayoutIsItsOwnTransaction()
{
    const double layout = addLayout(QStringLiteral("TEXTO"));
    const QList<FieldSpec> text2{{QStringLiteral("TEXTO"), QStringLiteral("C"), 2, 1, QString()}};
    const QList<FieldSpec> number{{QStringLiteral("VALOR"), QStringLiteral("N"), 2, 1, QStringLiteral("99")}};
    addRecord(layout, QStringLiteral("TMP_PRIMEIRO"), true, QString(), QString(), text2);
    addRecord(layout, QStringLiteral("TMP_SEGUNDO"), true, QString(), QString(), number);
    try {
        runText(layout, writeFile(QStringLiteral("coleta.txt"), "12\nab\n"));
        QFAIL("the import went through");
    } catch (const Platform::Error &e) {
        QVERIFY2(e.message().startsWith(QLatin1StringView(" - Erro no registro 2 - ")), qPrintable(e.message()));
    }
    // The first record layout was committed; nothing of the second one stays.
    QCOMPARE(results(), (QStringList{QStringLiteral("1|12|-|-|100"), QStringLiteral("2|ab|-|-|100")}));
    QVERIFY(!tableExists(QStringLiteral("TMP_PRIMEIRO")));
    QVERIFY(!tableExists(QStringLiteral("TMP_SEGUNDO")));
    QVERIFY(!m_db->connection->inTransaction());
}

// The staging table's name is shared by all workstations, so two imports at once would mix or drop
// each other's rows. A lock on the name prevents this, and the second import is refused at once
// with a message instead of waiting.
void tst_CollectorImport::anotherSessionImportingTheSameTableIsRefused()
{
    const double layout = addLayout(QStringLiteral("TEXTO"));
    addRecord(layout, QStringLiteral("TMP_TESTE"), true, QString(), QString(),
              {{QStringLiteral("TEXTO"), QStringLiteral("C"), 2, 1, QString()}});
    const QString file = writeFile(QStringLiteral("coleta.txt"), "ab\n");
    {
        // Another workstation's session holds the table's lock.
        const QString other = m_db->open();
        Platform::Connection otherConnection(QStringLiteral("Outra_Estacao"));
        otherConnection.adopt(other);
        Platform::Query hold(otherConnection.alias());
        // Mode 6 of DBMS_LOCK is the exclusive one and the timeout is 0, so the request returns
        // immediately; the result 0 checked below means that the lock was granted.
        hold.setSql(QStringLiteral("SELECT SYS.DBMS_LOCK.REQUEST(:id, 6, 0) R FROM DUAL"));
        // Asked for in lower case while the layout says TMP_TESTE. The refusal below thus also
        // shows that both spellings give the same lock id.
        hold.setInteger(QStringLiteral("id"), Import::StagingTableLock::lockId(QStringLiteral("tmp_teste")));
        hold.open();
        QCOMPARE(hold.field(0).asInteger(), 0);
        try {
            runText(layout, file);
            QFAIL("the import went through");
        } catch (const Platform::Error &e) {
            QCOMPARE(e.message(), QStringLiteral("Outra estação está importando na tabela TMP_TESTE neste momento. "
                                                 "Aguarde o término dessa importação e importe o arquivo de novo."));
        }
        QCOMPARE(results(), QStringList());
        // Closed from the inside out: the statement, the connection using it, then the session
        // itself. The lock belongs to the session, and the import after this block needs it gone.
        hold.close();
        otherConnection.close();
        ErpDb::close(other);
    }
    // Its session gone, the lock went with it.
    runText(layout, file);
    QCOMPARE(results(), QStringList{QStringLiteral("1|ab|-|-|100")});
}

// Covers what happens between the button and the import: choosing the layout, choosing the file,
// checking it and confirming. Here importar is called, which does the choosing, and not
// ImportarArquivos. MISSING in an expected message stands for the chosen path, unknown until the
// test has its folder.
void tst_CollectorImport::dialogue_data()
{
    QTest::addColumn<double>("chamber");
    // Read by the test as steps: -2 leaves no collector layout at all, -1 and 0 leave the test's
    // own one, and 1 adds a second, which is what makes the lookup appear.
    QTest::addColumn<int>("layouts");      // collector layouts of company 1 besides the fixture's
    QTest::addColumn<QVariant>("lookup");  // the lookup's answer (null: cancelled); "new" the added layout
    QTest::addColumn<QString>("file");     // "" cancelled, "missing", "ok"
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<int>("rows");

    const QString confirm = QStringLiteral("confirm: Confirma importação de arquivo?");
    const QString done = QStringLiteral("info: Importação de arquivo Concluída!");
    using O = CollectorImport::Outcome;
    // The chamber is checked before the layout and the file, so neither is asked for.
    QTest::newRow("no chamber") << 0.0 << 0 << QVariant() << QStringLiteral("ok") << true << int(O::Stopped)
                                << QStringList{QStringLiteral("label: É necessário informar a câmara.")} << 0;
    QTest::newRow("one layout, no lookup") << kChamber << -1 << QVariant() << QStringLiteral("ok") << true
                                           << int(O::Done) << QStringList{confirm, done} << 1;
    QTest::newRow("no collector layout")
        << kChamber << -2 << QVariant() << QStringLiteral("ok") << true << int(O::Stopped)
        << QStringList{QStringLiteral("error: Não existe layout para importação de dados com origem \"Coletor de Dados\".")}
        << 0;
    QTest::newRow("several: the lookup's choice") << kChamber << 1 << QVariant(QStringLiteral("new"))
                                                  << QStringLiteral("ok") << true << int(O::Done)
                                                  << QStringList{QStringLiteral("lookup"), confirm, done} << 1;
    QTest::newRow("lookup cancelled before any choice")
        << kChamber << 1 << QVariant() << QStringLiteral("ok") << true << int(O::Stopped)
        << QStringList{QStringLiteral("lookup"),
                       QStringLiteral("error: Nenhum layout de importação foi escolhido. Escolha um layout na lista "
                                      "para importar o arquivo.")}
        << 0;
    // Cancelling the file dialog ends as Done and without a message, unlike cancelling the lookup,
    // which stops with an error.
    QTest::newRow("file dialog cancelled") << kChamber << -1 << QVariant() << QString() << true << int(O::Done)
                                           << QStringList() << 0;
    QTest::newRow("file missing") << kChamber << -1 << QVariant() << QStringLiteral("missing") << true
                                  << int(O::FileMissing) << QStringList{QStringLiteral("error: Arquivo \"MISSING\", não encontrado.")}
                                  << 0;
    // No file to read whole: refused before it is opened.
    const QString notAFile = QStringLiteral("error: \"MISSING\" não é um arquivo comum (é uma pasta, um dispositivo ou "
                                            "um pipe) e não foi importado. Escolha o arquivo que o coletor gravou.");
    QTest::newRow("named pipe") << kChamber << -1 << QVariant() << QStringLiteral("pipe") << true
                                << int(O::FileMissing) << QStringList{notAFile} << 0;
    // /dev/zero never ends, so an import that tried to read it whole would not return.
    QTest::newRow("endless device") << kChamber << -1 << QVariant() << QStringLiteral("/dev/zero") << true
                                    << int(O::FileMissing) << QStringList{notAFile} << 0;
    QTest::newRow("folder") << kChamber << -1 << QVariant() << QStringLiteral("folder") << true << int(O::FileMissing)
                            << QStringList{notAFile} << 0;
    // One byte over the limit is already refused. The size is rounded up for the message, 64 MB
    // and one byte becoming 65 MB, so it never reads as equal to the limit.
    QTest::newRow("larger than the limit")
        << kChamber << -1 << QVariant() << QStringLiteral("large") << true << int(O::FileMissing)
        << QStringList{QStringLiteral("error: O arquivo \"MISSING\" tem 65 MB, mais que os 64 MB que a importação do "
                                      "coletor aceita, e não foi importado. Divida-o em arquivos menores e importe cada um.")}
        << 0;
    QTest::newRow("not confirmed") << kChamber << -1 << QVariant() << QStringLiteral("ok") << false << int(O::Done)
                                   << QStringList{confirm} << 0;
}

void tst_CollectorImport::dialogue()
{
    QFETCH(double, chamber);
    QFETCH(int, layouts);
    QFETCH(QVariant, lookup);
    QFETCH(QString, file);
    QFETCH(bool, confirm);
    QFETCH(int, outcome);
    QFETCH(QStringList, said);
    QFETCH(int, rows);

    // The fixture's collector layout 1 is replaced by one of the test's.
    Platform::Query drop;
    // With another origin the fixture's layout is no longer offered, so the number of collector
    // layouts depends on this test alone.
    drop.setSql(QStringLiteral("UPDATE torvi_ven.LAYOUT_IMP SET ORIGEM = 'PV' WHERE ID_LAYOUT_IMP = 1"));
    drop.exec();
    double added = 0;
    if (layouts >= -1) {
        added = addLayout(QStringLiteral("TEXTO"));
        addRecord(added, QStringLiteral("TMP_TESTE"), true, QString(), QString(),
                  {{QStringLiteral("TEXTO"), QStringLiteral("C"), 2, 1, QString()}});
    }
    for (int i = 0; i < layouts; ++i)
        addLayout(QStringLiteral("TEXTO"));
    const QDir files(m_files->path());
    QString chosen;
    if (file == QLatin1StringView("ok")) {
        chosen = writeFile(QStringLiteral("c.txt"), "ab\n");
    } else if (file == QLatin1StringView("missing")) {
        chosen = files.filePath(QStringLiteral("nada.txt"));
    } else if (file == QLatin1StringView("pipe")) {
        chosen = files.filePath(QStringLiteral("coletor.txt"));
        // Nothing ever writes to this pipe, so merely opening it for reading would block the test.
        QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
    } else if (file == QLatin1StringView("folder")) {
        chosen = files.filePath(QStringLiteral("coletor"));
        QVERIFY(files.mkpath(chosen));
    } else if (file == QLatin1StringView("large")) {
        // Sparse: nothing of it is written.
        chosen = writeFile(QStringLiteral("grande.txt"), "ab\n");
        QFile large(chosen);
        // Resizing beyond the end lengthens the file, which reaches one byte over the limit
        // without using the disk space.
        QVERIFY(large.resize(Import::kLargestCollectorFileBytes + 1));
    } else {
        // Any other word is the path itself: /dev/zero, or empty for a cancelled file dialog.
        chosen = file;
    }
    for (QString &s : said)
        s.replace(QLatin1StringView("MISSING"), chosen);

    // The data rows are built before the layout exists, so they say "new" and the id is filled in
    // here. A null answer is passed on as it is and means that the lookup was cancelled.
    m_dialogue->layoutAnswer = lookup == QVariant(QStringLiteral("new")) ? QVariant(added) : lookup;
    m_dialogue->confirmAnswer = confirm;
    m_dialogue->fileAnswer = chosen;
    CollectorImport import(*m_dialogue, *m_dialogue);
    QCOMPARE(int(import.importar(1, chamber)), outcome);
    QCOMPARE(m_dialogue->said, said);
    QCOMPARE(results().size(), rows);
}

// The format is compared with its letter case, so "Texto" is not the text route. The import
// refuses it with a message quoting the format as stored, which lets the operator see the
// spelling, and leaves no conversion script behind.
void tst_CollectorImport::textInOtherLetterCaseTakesTheBinaryRoute()
{
    const double layout = addLayout(QStringLiteral("Texto"));
    addRecord(layout, QStringLiteral("TMP_TESTE"), true, QString(), QString(),
              {{QStringLiteral("TEXTO"), QStringLiteral("C"), 2, 1, QString()}});
    const QString file = writeFile(QStringLiteral("coleta.txt"), "ab\n");
    try {
        runText(layout, file);
        QFAIL("the import went through");
    } catch (const Platform::Error &e) {
        QVERIFY2(e.message().contains(QLatin1StringView("\"Texto\"")), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(QDir(m_files->path()).filePath(QStringLiteral("BatZip.bat"))));
    QCOMPARE(results(), QStringList());
}

// ---- The binary route

void tst_CollectorImport::binaryRoute()
{
    // Two record layouts read the same converted table. The first leaves out address 1012, whose
    // quantity is 0, and applies 2 rows; the second has no criterion and applies all 3. Adding
    // 1000 in the second turns 1011 into 2011 and 99999 into 100999, so the five rows have
    // different XLINHA and a fixed order.
    const double layout = addLayout(QStringLiteral("DBASE"));
    // CAMPO1 collector, CAMPO2 address code, CAMPO3 quantity, CAMPO4 label.
    addRecord(layout, QStringLiteral("COLETA"), false,
              QStringLiteral("INSERT INTO torvi.RESULTADO (XLINHA, TEXTO, VALOR, CAMARA) "
                             "VALUES (:CAMPO2, :CAMPO4, :CAMPO3, :ID_CAMARA)"),
              QStringLiteral("CAMPO3 <> 0"), {});
    addRecord(layout, QStringLiteral("COLETA"), false,
              QStringLiteral("INSERT INTO torvi.RESULTADO (XLINHA, TEXTO) VALUES (:CAMPO2 + 1000, :CAMPO1)"),
              QString(), {});
    const QString file = writeFile(QStringLiteral("COLETA.01.BIN"),
                                   ErpDb::binaryCollectorRecord("C01", 1011, 3, "31000000001") + ErpDb::binaryCollectorRecord("C01", 1012, 0, "")
                                       + ErpDb::binaryCollectorRecord("C02", 99999, -42, "31000000003"));
    runText(layout, file);

    QCOMPARE(results(), (QStringList{QStringLiteral("1011|31000000001|3|-|100"), QStringLiteral("2011|C01|-|-|-"),
                                     QStringLiteral("2012|C01|-|-|-"), QStringLiteral("99999|31000000003|-42|-|100"),
                                     QStringLiteral("100999|C02|-|-|-")}));
    // No message of its own; the converted table and the script are gone.
    QCOMPARE(m_dialogue->said, QStringList{QStringLiteral("confirm: Confirma importação de arquivo?")});
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files), QStringList{QStringLiteral("COLETA.01.BIN")});
    QVERIFY(!m_db->connection->inTransaction());
}

// The paths go into a shell script, so each row has characters that a shell would act on. A
// command that got through would create a file named SENTINELA, which the test would find.
void tst_CollectorImport::binaryRouteQuotesEveryPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks") << QStringLiteral("pasta com espaços") << QStringLiteral("coleta de hoje.bin");
    // The single quote would end a single-quoted text early, and the double quote a double-quoted
    // one.
    QTest::newRow("quotes") << QStringLiteral("it's \"here\"") << QStringLiteral("o'que \"é\".bin");
    // Double quotes alone would not do here: a shell still runs $(...) and backquotes and replaces
    // $HOME inside them.
    QTest::newRow("dollar and backquotes") << QStringLiteral("$(touch SENTINELA)") << QStringLiteral("`touch SENTINELA`$HOME.bin");
    // Unquoted, the semicolons would begin new commands and the # would turn the rest of the line
    // into a comment.
    QTest::newRow("semicolons") << QStringLiteral("a; touch SENTINELA;") << QStringLiteral("b;touch SENTINELA #.bin");
}

void tst_CollectorImport::binaryRouteQuotesEveryPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    const double layout = addLayout(QStringLiteral("DBASE"));
    addRecord(layout, QStringLiteral("COLETA"), false,
              QStringLiteral("INSERT INTO torvi.RESULTADO (XLINHA, TEXTO) VALUES (:CAMPO2, :CAMPO4)"), QString(), {});
    QVERIFY(QDir(m_files->path()).mkpath(folder));
    const QString file = writeFile(folder + u'/' + name, ErpDb::binaryCollectorRecord("C01", 7, 1, "31000000001"));

    // Whatever a name could run would run in the shell's folder or in the test's.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(m_files->path());
    runText(layout, file);
    QDir::setCurrent(cwd);

    QCOMPARE(results(), QStringList{QStringLiteral("7|31000000001|-|-|-")});
    // Hidden files and subfolders are searched too. The input must be the one file found, which
    // rules out a SENTINELA as well as a forgotten script or converted table.
    QDirIterator all(m_files->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (all.hasNext())
        files << QDir(m_files->path()).relativeFilePath(all.next());
    QCOMPARE(files, QStringList{folder + u'/' + name});
    QVERIFY(!QFile::exists(QStringLiteral("/SENTINELA")));
}

// Both faulty settings are refused before a script is written, each with a message of its own, so
// that a site can tell a wrong kind of path from a converter that is not there.
void tst_CollectorImport::binaryRouteWithoutConverter()
{
    const double layout = addLayout(QStringLiteral("DBASE"));
    addRecord(layout, QStringLiteral("COLETA"), false,
              QStringLiteral("INSERT INTO torvi.RESULTADO (XLINHA) VALUES (:CAMPO2)"), QString(), {});
    const QString file = writeFile(QStringLiteral("COLETA.BIN"), ErpDb::binaryCollectorRecord("C01", 7, 1, "x"));
    const QByteArray configured = qgetenv(Import::BinaryRoute::kConverterVariable);
    // The environment is shared by the whole process. The guard restores the setting also when a
    // failed check returns early, or the binary tests that follow would run without their
    // converter.
    const auto restore = qScopeGuard([&configured] { qputenv(Import::BinaryRoute::kConverterVariable, configured); });
    const QString missing = QDir(m_files->path()).filePath(QStringLiteral("nenhum/CONVXPF"));
    // A relative setting is never looked up on the PATH; a missing converter is named.
    for (const auto &[setting, said] :
         {std::pair{QStringLiteral("CONVXPF"), QStringLiteral("A configuração ENDERECAMENTO_CONVXPF (\"CONVXPF\") não é "
                                                             "um caminho absoluto")},
          std::pair{missing, QStringLiteral("O conversor CONVXPF \"%1\" não existe ou não pode ser executado").arg(missing)}}) {
        qputenv(Import::BinaryRoute::kConverterVariable, QFile::encodeName(setting));
        try {
            runText(layout, file);
            QFAIL("the import went through");
        } catch (const Platform::Error &e) {
            QVERIFY2(e.message().startsWith(said), qPrintable(e.message()));
        }
    }
    QCOMPARE(results(), QStringList());
    QVERIFY(!QFile::exists(QDir(m_files->path()).filePath(QStringLiteral("BatZip.bat"))));
}

void tst_CollectorImport::binaryRouteConversionTimesOut()
{
    const double layout = addLayout(QStringLiteral("DBASE"));
    addRecord(layout, QStringLiteral("COLETA"), false,
              QStringLiteral("INSERT INTO torvi.RESULTADO (XLINHA) VALUES (:CAMPO2)"), QString(), {});
    const QString file = writeFile(QStringLiteral("COLETA.BIN"), ErpDb::binaryCollectorRecord("C01", 7, 1, "x"));
    // A converter that never ends.
    QTemporaryDir slow;
    QFile fake(QDir(slow.path()).filePath(QStringLiteral("CONVXPF")));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    // Its second argument names this run's sleep apart from another run's of the suite (the
    // other engine's, at the same time): sleep adds the two.
    const QByteArray sleeping = "sleep 600 0." + QByteArray::number(QCoreApplication::applicationPid());
    // exec lets sleep take the place of the script's own shell, so the converter process itself
    // has the command line that is searched for at the end.
    fake.write("#!/bin/sh\nexec " + sleeping + "\n");
    // Closed before it is used, because Linux refuses to execute a file that is still open for
    // writing.
    fake.close();
    fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray configured = qgetenv(Import::BinaryRoute::kConverterVariable);
    qputenv(Import::BinaryRoute::kConverterVariable, QFile::encodeName(fake.fileName()));
    const auto restore = qScopeGuard([&configured] { qputenv(Import::BinaryRoute::kConverterVariable, configured); });

    // Built here and not through runText because the time limit has to be set on the object first.
    // The 2000 ms set below appear in the message as 2 seconds.
    CollectorImport import(*m_dialogue, *m_dialogue);
    import.setConversionTimeoutMs(2000);
    import.v_IdLayout = layout;
    import.v_NomeArquivo = file;
    try {
        import.ImportarArquivos(kChamber);
        QFAIL("the import went through");
    } catch (const Platform::Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("não terminou em 2 segundos e foi interrompida")),
                 qPrintable(e.message()));
    }
    QCOMPARE(results(), QStringList());
    // The converter was stopped with its shell.
    QProcess pgrep;
    // -f searches the whole command line and not just the program's name, since "sleep" alone
    // could match processes of others. Empty output means that nothing matched.
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), QString::fromLatin1(sleeping)});
    pgrep.waitForFinished();
    QCOMPARE(pgrep.readAllStandardOutput().trimmed(), QByteArray());
}

// Writes records by hand, converts them with CONVXPF and has an independent DBF reader print them,
// so a mistake shared by the converter and the import's own reading would still be noticed.
void tst_CollectorImport::converterOutputReadByAnotherReader()
{
    // Each field type, the widths, blanks and the largest numbers, read back by dbfread.
    QByteArray data;
    // Appends the lowest byte first: -999 in 4 bytes becomes 19 FC FF FF. Shifting the unsigned
    // form gives the two's complement bytes of a negative number without depending on how a signed
    // shift behaves.
    auto le = [&](qint64 value, int bytes) {
        for (int b = 0; b < bytes; ++b)
            data.append(char((quint64(value) >> (8 * b)) & 0xff));
    };
    // The numbers reach the limit of their fields' characters: -999 fills N4 with its sign, and 18
    // nines, or a minus and 17 nines, fill N18. The zero byte in "X\0Y" needs the explicit length
    // 3, since a plain literal would end at it; it is expected back as a blank. Leading blanks are
    // kept and trailing ones are not.
    const QList<std::tuple<QByteArray, qint64, qint64, QByteArray>> records = {
        {"ABC", 1, 999999999, "31000000001"},
        {"", 0, -99999999, ""},
        {QStringLiteral("ÇÃO ç").toLatin1(), -999, 999999999999999999LL, "12345678901234"}, // Latin-1
        {QByteArray("X\0Y", 3), 42, -99999999999999999LL, "  lead"},
    };
    for (const auto &[c5, n4, n18, c14] : records) {
        // Padded with blanks, or cut, to the exact width. A record is 5 + 4 + 8 + 14 = 31 bytes
        // with nothing between records, so one field of another length would shift all that
        // follow.
        data.append(c5.leftJustified(5, ' ', true));
        le(n4, 4);
        le(n18, 8);
        data.append(c14.leftJustified(14, ' ', true));
    }
    const QString input = writeFile(QStringLiteral("in.bin"), data);
    const QString output = QDir(m_files->path()).filePath(QStringLiteral("OUT.DBF"));
    QProcess convert;
    convert.start(buildBin() + QStringLiteral("/CONVXPF"), {QStringLiteral("/FD:C5,N4,N18,C14"), input, output});
    QVERIFY(convert.waitForFinished());
    QCOMPARE(convert.exitCode(), 0);

    QProcess reader;
    // Debian's own interpreter, with python3-dbfread from scripts/setup.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, dbfread\n"
                                 "t = dbfread.DBF(sys.argv[1], encoding='latin-1')\n"
                                 "print('|'.join('%s:%s:%d' % (f.name, f.type, f.length) for f in t.fields))\n"
                                 "for r in t: print('|'.join(repr(v) for v in r.values()))\n"),
                  output});
    QVERIFY(reader.waitForFinished());
    QCOMPARE(reader.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The converter names the fields by position, CAMPO1 to CAMPO4. These are the names the binary
    // layouts use in their criteria and parameters.
    QCOMPARE(lines, (QStringList{QStringLiteral("CAMPO1:C:5|CAMPO2:N:4|CAMPO3:N:18|CAMPO4:C:14"),
                                 QStringLiteral("'ABC'|1|999999999|'31000000001'"),
                                 QStringLiteral("''|0|-99999999|''"),
                                 QStringLiteral("'ÇÃO ç'|-999|999999999999999999|'12345678901234'"),
                                 QStringLiteral("'X Y'|42|-99999999999999999|'  lead'")}));

    // A number wider than its field, and a file that ends inside a record, are refused.
    QProcess wide;
    wide.start(buildBin() + QStringLiteral("/CONVXPF"), {QStringLiteral("/FD:C5,N2,N18,C14"), input, output});
    QVERIFY(wide.waitForFinished());
    QCOMPARE(wide.exitCode(), 3);
    // The first conversion had written this very path. A refused run must not leave that older
    // table, which could be taken for its result.
    QVERIFY(!QFile::exists(output));
}

// Goes through the real screen to show that its button reaches the import and that the progress
// bar, the messages and the mouse pointer are handled around it. Layout 1 is withdrawn first, so
// that a single layout remains and no lookup opens.
void tst_CollectorImport::theScreensHiddenButtonImports()
{
    Platform::Query other;
    other.setSql(QStringLiteral("UPDATE torvi_ven.LAYOUT_IMP SET ORIGEM = 'PV' WHERE ID_LAYOUT_IMP = 1"));
    other.exec();
    const double layout = addLayout(QStringLiteral("TEXTO"));
    addRecord(layout, QStringLiteral("TMP_TESTE"), false, QString(), QString(),
              {{QStringLiteral("TEXTO"), QStringLiteral("C"), 2, 1, QString()}});
    const QString file = writeFile(QStringLiteral("coleta.txt"), "aabbcc\nddeeff\n");

    auto dialogs = std::make_unique<Platform::ScriptedDialogs>();
    // install takes ownership of the dialogs, so this plain pointer is kept to prepare answers and
    // read messages. It must not be used after install(nullptr) below.
    Platform::ScriptedDialogs *answers = dialogs.get();
    Platform::StandardDialogs::install(std::move(dialogs));
    QStringList errors;
    // An exception in a button's handler does not come out of click(); the guard passes it to this
    // function. Without collecting it here a failed import would show up merely as missing rows.
    Platform::EventGuard::setHandler([&errors](const std::exception &e) { errors << Platform::EventGuard::messageOf(e); });
    {
        TF_EnderecamentoCaixa screen;
        // The scanner's port does not open here: its message is answered.
        TF_ImpressaoEtiquetasMensagem *port = screen.messageDialog();
        // Queued before the screen is shown, because the port's message holds up the code that
        // opens it and the click has to come from the event loop.
        QTimer::singleShot(0, port, [port] { QTest::mouseClick(port->SpeedButton1, Qt::LeftButton); });
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(screen.session().selectChamber(12));

        auto *btnImportar = screen.findChild<QToolButton *>(QStringLiteral("btnImportar"));
        QVERIFY(btnImportar && !btnImportar->isVisible());
        // Both answers are laid down before the click, since click() returns only after the import
        // has ended. It works on the hidden button as well, as long as that is enabled.
        answers->answerFile(file);
        answers->answerMessage(Platform::StandardDialogs::Answer::Yes);
        btnImportar->click();

        QCOMPARE(errors, QStringList());
        QCOMPARE(answers->messages(), (QStringList{QStringLiteral("Confirma importação de arquivo?"),
                                                   QStringLiteral("Importação de arquivo Concluída!")}));
        QVERIFY(!screen.ProgressBar1()->isVisible());
        // "aabbcc" and "ddeeff" give 6 / 2 = 3 records each, 6 in all, and the bar must have
        // reached its end before it was hidden.
        QCOMPARE(screen.ProgressBar1()->maximum(), 6);
        QCOMPARE(screen.ProgressBar1()->value(), 6);
        // Null means that no pointer shape set for the whole application, such as a waiting one,
        // was left behind.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        screen.done(QDialog::Rejected);
    }
    Platform::EventGuard::resetHandler();
    Platform::StandardDialogs::install(nullptr);
    QCOMPARE(results().size(), 6);
    QCOMPARE(results().first(), QStringLiteral("1|aa|-|-|100"));
}

// ---- Trying a file before importing it

void tst_CollectorImport::trial_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QList<FieldSpec>>("fields");
    QTest::addColumn<QString>("criterio");
    QTest::addColumn<QString>("sql");
    // Has the test put a unique index on TEXTO, so that the server refuses a repeated text at the
    // update and not at the conversion.
    QTest::addColumn<bool>("uniqueText");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("verdicts");
    // Imported after the trial when the operator asks; what the import gives then.
    QTest::addColumn<QStringList>("imported");

    const QList<FieldSpec> text2{{QStringLiteral("TEXTO"), QStringLiteral("C"), 2, 1, QString()}};
    const QList<FieldSpec> number3{{QStringLiteral("VALOR"), QStringLiteral("N"), 3, 1, QStringLiteral("999")}};
    const QString ok = QStringLiteral("Seria importado");

    // The row "antes" is in the table before the trial. It shows that undoing the trial takes back
    // no more than the trial's own work.
    QTest::newRow("every record would import, then imported")
        << QStringLiteral("TEXTO") << text2 << QString() << QString() << false << QByteArray("ab\ncd\n")
        << QStringList{QStringLiteral("TMP_TESTE 1 ") + ok, QStringLiteral("TMP_TESTE 2 ") + ok}
        << QStringList{QStringLiteral("0|antes|-|-|-"), QStringLiteral("1|ab|-|-|100"), QStringLiteral("2|cd|-|-|100")};
    // An import stops at its first error, whereas a trial goes on: record 3 still gets its verdict
    // after record 2 has failed.
    QTest::newRow("a record the server cannot convert, between good ones")
        << QStringLiteral("TEXTO") << number3 << QString() << QString() << false << QByteArray("007\n0x1\n012\n")
        << QStringList{QStringLiteral("TMP_TESTE 1 ") + ok, QStringLiteral("TMP_TESTE 2 Erro: %CONVERSION%"),
                       QStringLiteral("TMP_TESTE 3 ") + ok}
        << QStringList();
    QTest::newRow("the criterion leaves the first record out")
        << QStringLiteral("TEXTO") << text2 << QStringLiteral("XLINHA > 1") << QString() << false
        << QByteArray("ab\ncd\nef\n")
        << QStringList{QStringLiteral("TMP_TESTE 1 Fora do critério"), QStringLiteral("TMP_TESTE 2 ") + ok,
                       QStringLiteral("TMP_TESTE 3 ") + ok}
        << QStringList{QStringLiteral("0|antes|-|-|-"), QStringLiteral("2|cd|-|-|100"), QStringLiteral("3|ef|-|-|100")};
    // The third record repeats the first one's text: refused because the first one's
    // update ran in the trial too, and undone alone.
    QTest::newRow("the update refuses a record after the ones before it")
        << QStringLiteral("TEXTO") << text2 << QString() << QString() << true << QByteArray("ab\ncd\nab\n")
        << QStringList{QStringLiteral("TMP_TESTE 1 ") + ok, QStringLiteral("TMP_TESTE 2 ") + ok,
                       QStringLiteral("TMP_TESTE 3 Erro: %UNIQUE%")}
        << QStringList();
    // A COMMIT inside the layout's statement would make the trial's rows permanent, so the
    // statement is not run and the verdict says why. The check of RESULTADO afterwards would show
    // the row "ab" if it had been.
    QTest::newRow("an update that commits by itself is refused, not committed")
        << QStringLiteral("TEXTO") << text2 << QString()
        << QStringLiteral("BEGIN INSERT INTO torvi.RESULTADO (XLINHA, TEXTO) VALUES (:XLINHA, :TEXTO); COMMIT; END;")
        << false << QByteArray("ab\n")
        << QStringList{QStringLiteral("TMP_TESTE 1 Erro: O comando de atualização do layout grava (COMMIT) por conta "
                                      "própria, o que um experimento não pode desfazer; este registro não foi "
                                      "experimentado.")}
        << QStringList();
    QTest::newRow("a record layout without fields: every record")
        << QStringLiteral("TEXTO") << QList<FieldSpec>() << QString()
        << QStringLiteral("INSERT INTO torvi.RESULTADO (XLINHA) VALUES (1)") << false << QByteArray("ab\ncd\n")
        << QStringList{QStringLiteral("TMP_TESTE 1 Erro: O layout de registro TMP_TESTE não tem campos."),
                       QStringLiteral("TMP_TESTE 2 Erro: O layout de registro TMP_TESTE não tem campos.")}
        << QStringList();
    // The verdicts number the rows of the converted table, including those outside the criterion,
    // so the third record stays 3.
    QTest::newRow("binary: a row outside the criterion")
        << QStringLiteral("DBASE") << QList<FieldSpec>() << QStringLiteral("CAMPO3 <> 0")
        << QStringLiteral("INSERT INTO torvi.RESULTADO (XLINHA, TEXTO, VALOR, CAMARA) "
                          "VALUES (:CAMPO2, :CAMPO4, :CAMPO3, :ID_CAMARA)")
        << false
        << (ErpDb::binaryCollectorRecord("C01", 1011, 3, "31000000001") + ErpDb::binaryCollectorRecord("C01", 1012, 0, "")
            + ErpDb::binaryCollectorRecord("C02", 1013, -42, "31000000003"))
        << QStringList{QStringLiteral("COLETA 1 ") + ok, QStringLiteral("COLETA 2 Fora do critério"),
                       QStringLiteral("COLETA 3 ") + ok}
        << QStringList{QStringLiteral("0|antes|-|-|-"), QStringLiteral("1011|31000000001|3|-|100"),
                       QStringLiteral("1013|31000000003|-42|-|100")};
    QTest::newRow("binary: the update refuses a row")
        << QStringLiteral("DBASE") << QList<FieldSpec>() << QString()
        << QStringLiteral("INSERT INTO torvi.RESULTADO (XLINHA, TEXTO) VALUES (:CAMPO2, :CAMPO4)") << true
        << (ErpDb::binaryCollectorRecord("C01", 1, 1, "31000000001") + ErpDb::binaryCollectorRecord("C01", 2, 1, "31000000001"))
        << QStringList{QStringLiteral("COLETA 1 ") + ok, QStringLiteral("COLETA 2 Erro: %UNIQUE%")} << QStringList();
}

void tst_CollectorImport::trial()
{
    QFETCH(QString, formato);
    QFETCH(QList<FieldSpec>, fields);
    QFETCH(QString, criterio);
    QFETCH(QString, sql);
    QFETCH(bool, uniqueText);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, verdicts);
    QFETCH(QStringList, imported);

    // The route decides the record layout's name and the file's name; the verdict lines begin with
    // the former.
    const bool text = formato == QLatin1StringView("TEXTO");
    const double layout = addLayout(formato);
    addRecord(layout, text ? QStringLiteral("TMP_TESTE") : QStringLiteral("COLETA"), true, sql, criterio, fields);
    Platform::Query before;
    before.setSql(QStringLiteral("INSERT INTO torvi.RESULTADO (XLINHA, TEXTO) VALUES (0, 'antes')"));
    before.exec();
    if (uniqueText) {
        Platform::Query unique;
        unique.setSql(QStringLiteral("CREATE UNIQUE INDEX UX_RESULTADO_TEXTO ON torvi.RESULTADO (TEXTO)"));
        unique.exec();
    }
    const QString path = writeFile(text ? QStringLiteral("coleta.txt") : QStringLiteral("COLETA.BIN"), file);
    // Taken after all the setup, so that any difference found later comes from the trial alone.
    const QStringList database = tablesAndRows();

    m_dialogue->importAfterTrial = false;
    CollectorImport import(*m_dialogue, *m_dialogue);
    import.v_IdLayout = layout;
    import.v_NomeArquivo = path;
    import.ExperimentarArquivo(kChamber);

    // The database's own texts for the failures it found: each names the record's fault.
    QStringList got = verdictLines(m_dialogue->reviewed);
    // The engines word the same failure differently, so a known text is replaced by a mark:
    // "TMP_TESTE 3 Erro: ORA-00001: ..." is cut at the first ": " and becomes "TMP_TESTE 3 Erro:
    // %UNIQUE%". Any other text stays whole and fails the comparison visibly.
    for (QString &line : got) {
        // SQLite's words, or the server's code as the dialect gives it.
        if (line.contains(QLatin1StringView("UNIQUE constraint failed")) || line.contains(QLatin1StringView("ORA-00001")))
            line = line.section(QStringLiteral(": "), 0, 0) + QStringLiteral(": %UNIQUE%");
        if (line.contains(QLatin1StringView("ORA-01722")))
            line = line.section(QStringLiteral(": "), 0, 0) + QStringLiteral(": %CONVERSION%");
    }
    QCOMPARE(got, verdicts);
    // The trial's summary is the only thing said: no confirmation is asked, as nothing is kept.
    QCOMPARE(m_dialogue->said, QStringList{QStringLiteral("trial: ") + m_dialogue->reviewed.summary()});
    // Nothing of the trial stays: no row, no staging table, no transaction, no converted table.
    QCOMPARE(tablesAndRows(), database);
    QCOMPARE(results(), QStringList{QStringLiteral("0|antes|-|-|-")});
    QVERIFY(!m_db->connection->inTransaction());
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    QVERIFY(!m_dialogue->visible);

    // The rows with an error in their verdicts have no list here and end with the trial.
    if (imported.isEmpty())
        return;
    // The operator imports from the verdicts: the route as an import runs it, unasked.
    m_dialogue->said.clear();
    m_dialogue->importAfterTrial = true;
    import.ExperimentarArquivo(kChamber);
    QCOMPARE(results(), imported);
    // A second trial runs first and adds its summary. The text route then adds its closing
    // message, making 2, while the binary route has none of its own, leaving 1.
    QCOMPARE(m_dialogue->said.size(), text ? 2 : 1);
    if (text)
        QCOMPARE(m_dialogue->said.last(), QStringLiteral("info: Importação de arquivo Concluída!"));
    QVERIFY(!tableExists(QStringLiteral("TMP_TESTE")));
}

void tst_CollectorImport::theScreensTrialShowsEachVerdict_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("answerImport");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("importEnabled");
    QTest::addColumn<int>("imported");

    // The four cells of a verdict: record layout, number, verdict and message. The last is empty
    // for a good record, hence the closing bar.
    const QStringList good{QStringLiteral("TMP_TESTE|1|Seria importado|"), QStringLiteral("TMP_TESTE|2|Seria importado|"),
                           QStringLiteral("TMP_TESTE|3|Seria importado|")};
    QTest::newRow("cancelled") << QByteArray("001\n002\n003\n") << false << good << true << 0;
    QTest::newRow("imported") << QByteArray("001\n002\n003\n") << true << good << true << 3;
    // The operator would want to import here too, but the button is disabled because of the error,
    // so the test presses Cancel and nothing is imported.
    QTest::newRow("an error: no import offered")
        << QByteArray("001\n0x2\n003\n") << true
        << QStringList{good.at(0), QStringLiteral("TMP_TESTE|2|Erro|%ERROR%"), good.at(2)} << false << 0;
}

// The trial seen from the screen: the hidden button opens the dialog with the verdicts, and what
// is pressed there decides whether the import follows. Everything needed to answer the dialog is
// set up before the click, which does not return until the dialog is closed.
void tst_CollectorImport::theScreensTrialShowsEachVerdict()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, answerImport);
    QFETCH(QStringList, rows);
    QFETCH(bool, importEnabled);
    QFETCH(int, imported);

    Platform::Query other;
    other.setSql(QStringLiteral("UPDATE torvi_ven.LAYOUT_IMP SET ORIGEM = 'PV' WHERE ID_LAYOUT_IMP = 1"));
    other.exec();
    const double layout = addLayout(QStringLiteral("TEXTO"));
    addRecord(layout, QStringLiteral("TMP_TESTE"), true, QString(), QString(),
              {{QStringLiteral("VALOR"), QStringLiteral("N"), 3, 1, QStringLiteral("999")}});
    const QString path = writeFile(QStringLiteral("coleta.txt"), file);

    auto dialogs = std::make_unique<Platform::ScriptedDialogs>();
    Platform::ScriptedDialogs *answers = dialogs.get();
    Platform::StandardDialogs::install(std::move(dialogs));
    QStringList errors;
    Platform::EventGuard::setHandler([&errors](const std::exception &e) { errors << Platform::EventGuard::messageOf(e); });
    QStringList shown;
    QString summary;
    bool enabled = false;
    {
        TF_EnderecamentoCaixa screen;
        TF_ImpressaoEtiquetasMensagem *port = screen.messageDialog();
        QTimer::singleShot(0, port, [port] { QTest::mouseClick(port->SpeedButton1, Qt::LeftButton); });
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(screen.session().selectChamber(12));

        auto *btnExperimentar = screen.findChild<QToolButton *>(QStringLiteral("btnExperimentar"));
        QVERIFY(btnExperimentar && !btnExperimentar->isVisible());
        answers->answerFile(path);
        // The verdicts, read and answered once they are shown.
        QTimer poll;
        poll.setInterval(20);
        // Runs inside the dialog's own event loop while click() below is still waiting. Until the
        // trial's dialog is the active modal window and visible it returns and tries again 20 ms
        // later, so the trial may take as long as it needs.
        connect(&poll, &QTimer::timeout, &poll, [&] {
            auto *dialog = qobject_cast<Addressing::TrialDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the dialog is read and answered, so that a further tick cannot
            // collect the rows twice.
            poll.stop();
            summary = dialog->summary()->text();
            for (int row = 0; row < dialog->verdicts()->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < dialog->verdicts()->columnCount(); ++column)
                    cells << dialog->verdicts()->item(row, column)->text();
                if (cells.last().contains(QLatin1StringView("ORA-01722")))
                    cells.last() = QStringLiteral("%ERROR%");
                shown << cells.join(u'|');
            }
            enabled = dialog->importButton()->isEnabled();
            // With TRIAL_SCREENSHOT set, each data row saves a picture under that prefix and its
            // own name, blanks and colons replaced: /tmp/t gives
            // /tmp/t-an_error__no_import_offered.png.
            if (const QByteArray shot = qgetenv("TRIAL_SCREENSHOT"); !shot.isEmpty())
                dialog->grab().save(QString::fromLocal8Bit(shot) + u'-' + QString::fromLatin1(QTest::currentDataTag())
                                        .replace(u' ', u'_').replace(u':', u'_')
                                    + QStringLiteral(".png"));
            QTest::mouseClick(answerImport && enabled ? dialog->importButton() : dialog->cancelButton(),
                              Qt::LeftButton);
        });
        poll.start();
        btnExperimentar->click();
        // Stops the timer also when no dialog ever came up, in which case the lists below are
        // empty and the comparison fails.
        poll.stop();

        QCOMPARE(errors, QStringList());
        QCOMPARE(shown, rows);
        QCOMPARE(enabled, importEnabled);
        // Three records in all: 3 good and 0 with an error, or 2 and 1 when the import is not
        // offered.
        QVERIFY2(summary.startsWith(QStringLiteral("%1 registros seriam importados, 0 fora do critério, %2 com erro.")
                                        .arg(importEnabled ? 3 : 2)
                                        .arg(importEnabled ? 0 : 1)),
                 qPrintable(summary));
        // No confirmation besides the verdicts; the import's own message when it ran.
        QCOMPARE(answers->messages(), imported ? QStringList{QStringLiteral("Importação de arquivo Concluída!")}
                                               : QStringList());
        QVERIFY(!screen.ProgressBar1()->isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        screen.done(QDialog::Rejected);
    }
    Platform::EventGuard::resetHandler();
    Platform::StandardDialogs::install(nullptr);
    QCOMPARE(results().size(), imported);
    QVERIFY(!tableExists(QStringLiteral("TMP_TESTE")));
}

// Creates a full QApplication, which the screen tests need for their widgets.
QTEST_MAIN(tst_CollectorImport)
#include "tst_collectorimport.moc"
