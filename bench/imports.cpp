/*
 * Times two collector imports, one text and one binary, made from boxes of the plant whose
 * expedido is 0. importFiles writes both files to a temporary folder and runs each through
 * CollectorImport, with a TimedImport that answers for the operator and notes when each stage
 * begins. The speed comes from the whole import's time, and the stage marks split that time
 * further. The text route runs first, so the binary one finds the plant as it left it.
 */
#include "bench/imports.h"

#include "bench/common.h"
#include "erpdb/collectorsamples.h"
#include "import/collectorimport.h"
#include "import/progress.h"
#include "platform/operatormessages.h"
#include "sql/errors.h"
#include "sql/query.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <tuple>

namespace Bench {

namespace {

// The import's messages and dialogue, answered: Yes to the confirmation; what went
// wrong; the time at which each stage of a route began (a stage sets its range:
// staging, then applying).
class TimedImport : public Platform::OperatorMessages, public Import::ImportDialogue, public Import::Progress
{
public:
    // Kept by reference, since the clock is started only after this object exists; stage times
    // count from that start.
    explicit TimedImport(QElapsedTimer &clock) : m_clock(clock) {}
    void labelMessage(const QString &text) override { said << text; }
    void panelMessage(const QString &text) override { said << text; }
    void messageBox(Platform::StandardDialogs::Icon icon, const QString &text) override
    {
        if (icon != Platform::StandardDialogs::Icon::Information)
            said << text;
    }
    bool confirm(const QString &) override { return true; }
    void accepted() override {}
    // Left empty, like chooseFile: importFiles sets the layout and the file on the import itself.
    QVariant chooseLayout(const QString &) override { return {}; }
    QString chooseFile() override { return {}; }
    // The object is its own progress, so the import's stages reach setRange below.
    Import::Progress &progress() override { return *this; }
    bool reviewTrial(const Import::TrialReport &) override { return false; }
    void show() override {}
    void setRange(int) override { stages << m_clock.nsecsElapsed(); }
    void step() override {}
    void hide() override {}

    QStringList said;
    QList<qint64> stages;

private:
    QElapsedTimer &m_clock;
};

double layoutId(const QString &formato)
{
    Platform::Query q;
    // The text file breaks its lines, so a TEXTO layout counts only with a record whose
    // quebra_linha is 1; other formats take any record. The join may repeat a layout, and MIN
    // brings the matches down to the lowest id.
    q.setSql(QStringLiteral("SELECT MIN(l.id_layout_imp) FROM torvi_ven.layout_imp l, torvi_ven.layout_imp_registro r "
                            "WHERE r.id_layout_imp = l.id_layout_imp AND l.origem = 'CO' AND l.codigo_empresa = 1 "
                            "AND l.formato = :formato AND (l.formato <> 'TEXTO' OR r.quebra_linha = 1)"));
    q.setText(QStringLiteral("formato"), formato);
    q.open();
    return q.field(0).asFloat();
}

} // namespace

void importFiles(const QString &plantName, int textRecords, int binaryRecords)
{
    // Numbers of 11 characters only, so that each text line has one width: 11, then 14 for the
    // date and time, then 7, before the line break.
    Platform::Query boxes;
    boxes.setSql(QStringLiteral("SELECT numero_caixa FROM torvi_pcp.lote_entrada WHERE expedido = 0 "
                                "AND length(numero_caixa) = 11 ORDER BY id_lote_entrada"));
    boxes.open();
    QList<QByteArray> numbers;
    for (; !boxes.eof(); boxes.next())
        numbers << boxes.field(0).asString().toLatin1();
    boxes.close();
    Platform::Query chamber;
    chamber.setSql(QStringLiteral("SELECT id_camara FROM torvi_mat.camara WHERE codigo_camara = 1"));
    chamber.open();
    const double idCamara = chamber.field(0).asFloat();
    chamber.close();

    QTemporaryDir folder;
    QByteArray text;
    const QByteArray readAt = QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")).toLatin1();
    // With fewer boxes than records the numbers start over: with 1000 boxes, record 1000 has the
    // first box again. The last field runs from 0001000 to 0009999 and repeats after 9000 records.
    for (int i = 0; i < textRecords; ++i)
        text += numbers.at(i % numbers.size()) + readAt + QByteArray::number(1000 + i % 9000).rightJustified(7, '0')
                + "\r\n";
    QByteArray binary;
    for (int i = 0; i < binaryRecords; ++i)
        binary += ErpDb::binaryCollectorRecord("COL01", 1011, 1, numbers.at(i % numbers.size()));
    const QString textFile = folder.filePath(QStringLiteral("CAIXAS.TXT"));
    const QString binaryFile = folder.filePath(QStringLiteral("COLETA.BIN"));
    // The contents go by pointer, which spares a copy of each. A short write is an error too, and
    // each file closes at the end of its turn, before the import opens it.
    for (const auto &[path, content] : {std::pair{textFile, &text}, std::pair{binaryFile, &binary}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*content) != content->size())
            throw Platform::Error(QStringLiteral("não foi possível gravar %1").arg(path));
    }

    for (const auto &[route, formato, path, records] :
         {std::tuple{QStringLiteral("texto"), QStringLiteral("TEXTO"), textFile, textRecords},
          std::tuple{QStringLiteral("binária"), QStringLiteral("DBASE"), binaryFile, binaryRecords}}) {
        QElapsedTimer clock;
        TimedImport dialogue(clock);
        Import::CollectorImport import(dialogue, dialogue);
        import.v_IdLayout = layoutId(formato);
        import.v_NomeArquivo = path;
        // Started after the layout is looked up, so that query stays out of the time.
        clock.start();
        import.ImportarArquivos(idCamara);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        // A rate over all the file's records, whatever the import did with each. More is better
        // here, so a ratio above 1 in the comparison favours PostgreSQL.
        recordFigure(QStringLiteral("importação %1, %2 registros").arg(route, QLocale::c().toString(records)),
                     records / seconds, QStringLiteral("registros/s"));
        out() << "planta " << plantName << ", importação " << route << ", " << QLocale::c().toString(records)
              << " registros: " << QString::number(seconds, 'f', 2) << " s, "
              << QLocale::c().toString(qRound64(records / seconds)) << " registros/s";
        // Text: staging from the first stage, applying from the second; binary: applying only.
        if (dialogue.stages.size() == 2) {
            // With 40,000 records, stages at 0.2 s and 4.2 s and 5 s in all, staging took 4 s, or
            // 10,000 records/s. The application then shows 1.00 s, which includes the 0.2 s before
            // the first stage.
            const double staged = double(dialogue.stages[1] - dialogue.stages[0]) / 1e9;
            out() << " (gravação na tabela de trabalho " << QLocale::c().toString(qRound64(records / staged))
                  << " registros/s, aplicação " << QString::number(seconds - staged, 'f', 2) << " s)";
        } else if (dialogue.stages.size() == 1) {
            // The single mark is where applying began, so its distance from the start is the work
            // done before it. With no stage, or more than two, the line gets no split.
            out() << " (conversão e leitura da tabela " << QString::number(double(dialogue.stages[0]) / 1e9, 'f', 2)
                  << " s)";
        }
        out() << '\n';
        for (const QString &text : std::as_const(dialogue.said))
            out() << "    mensagem: " << text << '\n';
        out().flush();
    }
}

} // namespace Bench
