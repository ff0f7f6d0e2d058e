#include "sessionsummary.h"

#include "session/datamodule.h"
#include "session/handover.h"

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
    const QString name = U_TORVI::F_NomeEmpresa(empresa);
    return name.isEmpty() ? QString::number(empresa) : QStringLiteral("%1 - %2").arg(empresa).arg(name);
}

} // namespace

SessionSummary summarise(const Session::DataModule &dataModule)
{
    SessionSummary summary;
    summary.user = readOrExplain(U_TORVI::F_UsuarioBanco);
    summary.company = readOrExplain(sessionCompany);
    summary.language = QStringLiteral("%1 %2").arg(dataModule.language()).arg(dataModule.languageName()).trimmed();
    summary.params = Session::displayableLines(dataModule.database1().params());
    return summary;
}

} // namespace Plugin
