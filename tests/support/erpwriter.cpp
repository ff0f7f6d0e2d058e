// A second workstation for the concurrency test: moves box 12345678902 between
// chambers 100 and 200, recording each move in another schema in the same
// transaction. "hold" stops inside its transaction until it is killed.
#include "erpdb/embeddeddatabase.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/query.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

using namespace Platform;

namespace {

// Sends the transfer and then the record as two statements, without opening or committing a
// transaction itself: both callers start one first, so the two writes belong to one unit. step
// ends up in the row's chave, which tells the moves of one tag apart.
void move(int chamber, const QString &tag, int step)
{
    Query transfer;
    transfer.setSql(QStringLiteral("BEGIN torvi_pcp.pkg_enderecamento_caixa.transferir_caixa_camara(:camara, :caixa); END;"));
    transfer.setFloat(QStringLiteral("camara"), chamber);
    transfer.setText(QStringLiteral("caixa"), QStringLiteral("12345678902"));
    transfer.exec();
    Query record;
    record.setSql(QStringLiteral("INSERT INTO torvi_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, "
                                 "especie, documento, descricao_erro) VALUES (1, SYSDATE, :chave, 'MOV', :tag, :camara)"));
    record.setInteger(QStringLiteral("chave"), step);
    record.setText(QStringLiteral("tag"), tag);
    // The chamber goes in as text here, since it fills descricao_erro, while the procedure above
    // takes it as a number.
    record.setText(QStringLiteral("camara"), QString::number(chamber));
    record.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: erpwriter FOLDER|postgresql://USER@HOST:PORT/DATABASE TAG COUNT|hold\n");
        return 64;
    }
    try {
        ErpDb::OpenOptions options;
        // An argument that serverFromUrl does not take as a server address is used as the folder
        // of an embedded database.
        if (const auto server = ErpDb::serverFromUrl(args.at(1)))
            options.server = *server; // the password in PGPASSWORD
        else
            options.folder = args.at(1);
        options.connectionName = QStringLiteral("writer");
        options.createIfMissing = false;
        ErpDb::open(options);
        Connection connection(QStringLiteral("Data_Base"));
        // Adopts by the name given in the options, so the open above has to come first.
        connection.adopt(options.connectionName);
        const QString tag = args.at(2);
        if (args.at(3) == QLatin1StringView("hold")) {
            connection.startTransaction();
            move(200, tag, 0);
            std::printf("holding\n");
            // The loop below never returns and piped output is buffered, so without the flush the
            // waiting test would not see "holding". The line comes after move, when both
            // statements have already run.
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        }
        // A COUNT that is not a number converts to 0: no move is made and "done 0" is printed.
        const int count = args.at(3).toInt();
        for (int i = 0; i < count; ++i) {
            TransactionGuard guard(connection);
            // Even steps go to 200 and odd ones to 100: a COUNT of 3 moves to 200, 100, 200. The
            // commit is reached only if both statements ran without throwing.
            move(i % 2 ? 100 : 200, tag, i);
            guard.commit();
        }
        std::printf("done %d\n", count);
        return 0;
    } catch (const Error &e) {
        std::fprintf(stderr, "erpwriter: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
}
