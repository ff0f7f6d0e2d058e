#pragma once

// The host program's environment in a test: offscreen, and nothing of the user's
// (no display, settings, password or logging rules); its settings and data under
// the test's folder. Extra "NAME=value" pairs come last.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

inline QProcessEnvironment hostEnvironment(const QString &folder, const QStringList &extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "ERP_PASSWORD", "ERPDB_DEMO_PASSWORD",
                             "ERPDB_DEMO_PASSWORD_OPERADOR", "QT_LOGGING_RULES", "TORVI_ROLE_PASSWORD"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(folder).filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(folder).filePath(QStringLiteral("data")));
    for (const QString &pair : extra)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return env;
}

// What a host run said and how it ended.
struct HostOutcome
{
    int exitCode = -1; // -2 when it crashed
    QStringList out;
    QString err;
};

// Waits for a host started by the test (three minutes at most) and reads what it said.
inline HostOutcome finishHost(QProcess &host)
{
    HostOutcome run;
    if (!host.waitForStarted() || !host.waitForFinished(180000)) {
        host.kill();
        run.err = QStringLiteral("the host did not run to its end");
        return run;
    }
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -2;
    run.out = QString::fromUtf8(host.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(host.readAllStandardError());
    return run;
}
