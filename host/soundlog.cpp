/*
 * Catches the log lines of one category and keeps them until take() empties the list. The filter
 * turns the category's info level on, and the handler stores those lines and passes the others to
 * the handler that was there before.
 */
#include "soundlog.h"

#include <QLoggingCategory>
#include <QMutex>

namespace Host::SoundLog {

namespace {

constexpr char kCategory[] = "enderecamentocaixa.sound";

QMutex mutex;
QStringList played;
QLoggingCategory::CategoryFilter previousFilter = nullptr;
QtMessageHandler previousHandler = nullptr;

void filter(QLoggingCategory *category)
{
    // The earlier filter goes first, so that its rules can't turn the category off again.
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), kCategory) == 0)
        category->setEnabled(QtInfoMsg, true);
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtInfoMsg && qstrcmp(context.category, kCategory) == 0) {
        const QMutexLocker lock(&mutex);
        played.append(text);
        return;
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

void install()
{
    previousHandler = qInstallMessageHandler(handler);
    previousFilter = QLoggingCategory::installFilter(filter);
}

QStringList take()
{
    const QMutexLocker lock(&mutex);
    return std::exchange(played, {});
}

} // namespace Host::SoundLog
