#include "frame.h"

#include "globals.h"
#include "libraryapplication.h"
#include "screenfactory.h"

#include "forms/base/tf_single_form5.h"
#include "services/utorvi.h"
#include "session/handover.h"
#include "session/silangdispatcher.h"

#include "sql/connection.h"
#include "platform/eventguard.h"
#include "platform/standarddialogs.h"

#include <QGlobalStatic>
#include <QLoggingCategory>

#include <memory>

// Off unless asked for (QT_LOGGING_RULES="enderecamentocaixa.info=true"): what each
// export did, for the host's and the tests' eyes. Secrets never appear in it.
Q_LOGGING_CATEGORY(lcExports, "enderecamentocaixa", QtWarningMsg)

namespace Plugin {

namespace {

Q_GLOBAL_STATIC(LocalClock, localClock)

QDateTime localNow()
{
    const LocalClock clock = *localClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

// Dates are naive local wall-clock times, as day numbers are: compared as such,
// a change of daylight saving time between the two readings counts for nothing.
qint64 wallClockMsecs(const QDateTime &dateTime)
{
    return QDateTime(dateTime.date(), dateTime.time(), Qt::UTC).toMSecsSinceEpoch();
}

// Exactly three hours apart is still accepted (0.125 of a day).
bool clocksAgree(const QDateTime &server, const QDateTime &local)
{
    constexpr qint64 threeHours = 3 * 60 * 60 * 1000;
    const qint64 apart = wallClockMsecs(server) - wallClockMsecs(local);
    return apart <= threeHours && apart >= -threeHours;
}

void translateThroughErrorDialog(const std::exception &E)
{
    if (F_Erro) {
        F_Erro->Translate(E);
        return;
    }
    Platform::StandardDialogs::instance().message(nullptr, Platform::StandardDialogs::Icon::Error,
                                                  Platform::EventGuard::messageOf(E),
                                                  Platform::StandardDialogs::Buttons::Ok);
}

} // namespace

void setLocalClock(LocalClock clock)
{
    *localClock() = std::move(clock);
}

void DBSync(const QString &hostConnectionName)
{
    // 1. The library's application object stands for its window.
    LibraryApplication::ensure();
    // 2.
    Platform::EventGuard::setHandler(translateThroughErrorDialog);
    Platform::Connection &Database1 = *DataModule_Library->Database1;
    // 3. Closing closes the queries on it and never the host's connection.
    Database1.close();
    // 4.
    Database1.adopt(hostConnectionName);
    // 5.
    const QString handedOver = Session::Pr_CarregaParametrosSessao(Database1.alias());
    // 6. The parameter list can only change while the connection is closed.
    Database1.close();
    // 7.
    Database1.setParams(Session::linesOf(handedOver));
    // 8.
    Database1.adopt(hostConnectionName);
    // 9.
    TsiLangDispatcher &dispatcher = *DataModule_Library->siLangDispatcher_Main;
    dispatcher.setActiveLanguage(Session::languageOf(Database1));

    qCInfo(lcExports).noquote() << "DBSync: adopted" << hostConnectionName << "language" << dispatcher.ActiveLanguage();
    for (const QString &line : Session::displayableLines(Database1.params()))
        qCInfo(lcExports).noquote() << "DBSync: parameter" << line;
}

void Ex_F_EnderecamentoCaixa(bool modal)
{
    LibraryApplication &application = LibraryApplication::ensure();
    TF_Single_Form5 *screen = createAddressingScreen(nullptr);
    application.adoptScreen(screen);
    if (!modal) {
        screen->show();
        qCInfo(lcExports) << "Ex_F_EnderecamentoCaixa: modeless screen shown";
        return;
    }

    // Freed whatever happens, a failure to read the server's clock included.
    const std::unique_ptr<TF_Single_Form5> owned(screen);
    const QDateTime server = U_TORVI::F_DataHoraServidor();
    const QDateTime local = localNow();
    if (!clocksAgree(server, local)) {
        Platform::StandardDialogs::instance().message(nullptr, Platform::StandardDialogs::Icon::Warning,
                                                      QCoreApplication::translate("Plugin", kClockWarning),
                                                      Platform::StandardDialogs::Buttons::Ok);
        qCInfo(lcExports) << "Ex_F_EnderecamentoCaixa: clocks too far apart, screen freed unseen";
        return;
    }
    qCInfo(lcExports) << "Ex_F_EnderecamentoCaixa: modal screen shown";
    screen->exec(); // the screen has no result: closing it is its only outcome
    qCInfo(lcExports) << "Ex_F_EnderecamentoCaixa: modal screen closed and freed";
}

void LibExit()
{
    const bool freed = LibraryApplication::release();
    qCInfo(lcExports) << (freed ? "LibExit: freed" : "LibExit: nothing to free");
}

} // namespace Plugin
