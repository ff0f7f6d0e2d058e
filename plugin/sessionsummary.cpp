/*
 * Gathers the texts that describe the current session. User and company come from the database and
 * are guarded one by one, so a failure in one leaves the other readable; language and parameters
 * come from the data module's own objects.
 */
#include "sessionsummary.h"

#include "session/handover.h"
#include "session/silangdispatcher.h"
#include "session/tdatamodule_library.h"

#include "services/utorvi.h"

#include "platform/connection.h"
#include "platform/eventguard.h"

#include <functional>

namespace Plugin {

namespace {

// The placeholder shows what it cannot read rather than refusing to open.
QString readOrExplain(const std::function<QString()> &read)
{
    try {
        return read();
    } catch (const std::exception &failure) {
        return QStringLiteral("(indisponível: %1)").arg(Platform::EventGuard::messageOf(failure));
    }
}

QString sessionCompany()
{
    const double empresa = U_TORVI::F_EmpresaAtual().toDouble();
    // Company 0 makes F_NomeEmpresa answer "<Todas>", so the result is "0 - <Todas>"; an empty
    // name leaves the number alone.
    const QString name = U_TORVI::F_NomeEmpresa(empresa);
    return name.isEmpty() ? QString::number(empresa) : QStringLiteral("%1 - %2").arg(empresa).arg(name);
}

} // namespace

SessionSummary summarise(const TDataModule_Library &dataModule)
{
    const TsiLangDispatcher &dispatcher = *dataModule.siLangDispatcher_Main;
    SessionSummary summary;
    summary.user = readOrExplain(U_TORVI::F_UsuarioBanco);
    summary.company = readOrExplain(sessionCompany);
    // A language outside the list has an empty name, so 7 gives "7 " and trimming leaves "7".
    summary.language = QStringLiteral("%1 %2").arg(dispatcher.ActiveLanguage()).arg(dispatcher.LangName()).trimmed();
    // The parameters pass through displayableLines because the list can hold the logon password.
    summary.params = Session::displayableLines(dataModule.Database1->params());
    return summary;
}

} // namespace Plugin
