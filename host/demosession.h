#pragma once

#include "sessionscript.h"

#include <QString>

namespace Host {

// The session the host runs offscreen when given no script: picked from the
// database it opened, so that it works on any demo plant and on a demo database
// that earlier runs have changed.
struct DemoSession
{
    QString script;      // as a script file would hold it
    QString description; // one line for the person watching
};

// The showcase chamber (the one holding most of the showcase boxes, 35…) and a
// collective address of it with room; two boxes in stock in no chamber, the first
// read twice; a cancelled box; a label no box has; then the company's collector
// files, written into samplesFolder with other boxes in stock, imported into the
// chamber (the text layout's, then the binary one's). Throws Platform::Error when
// the database has none of them.
DemoSession demoSession(const QString &alias, int company, const QString &samplesFolder);

} // namespace Host
