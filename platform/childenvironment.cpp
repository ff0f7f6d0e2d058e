/*
 * Copies this process's environment without the variables whose names contain PASSWORD, PASSWD or
 * SECRET.
 */
#include "childenvironment.h"

namespace Platform {

QProcessEnvironment environmentWithoutSecrets()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so remove() doesn't disturb the loop.
    for (const QString &name : environment.keys()) {
        for (const char *secret : {"PASSWORD", "PASSWD", "SECRET"}) {
            if (name.contains(QLatin1StringView(secret), Qt::CaseInsensitive)) {
                environment.remove(name);
                break;
            }
        }
    }
    return environment;
}

} // namespace Platform
