/*
 * Holds numbered locks for one session by keeping a locked file open for each number. request
 * polls until the lock is free or the time is up, and release or the destructor lets go by closing
 * the file. An open that fails is also reported as a timeout.
 */
#include "userlocks.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ErpDb::Internal {

namespace {

constexpr int kGranted = 0;
constexpr int kTimeout = 1;
constexpr int kAlreadyOwned = 4;
constexpr int kNotOwned = 4;

} // namespace

UserLocks::~UserLocks()
{
    for (const int fd : std::as_const(m_held))
        ::close(fd);
}

int UserLocks::request(const QString &folder, qint64 id, int timeoutSeconds)
{
    // flock treats a second open of the same file as a rival, even within one process, so without
    // this test a session would wait for itself.
    if (m_held.contains(id))
        return kAlreadyOwned;
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QString::number(id)));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return kTimeout;
    const QDeadlineTimer deadline(qint64(std::max(timeoutSeconds, 0)) * 1000);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || deadline.hasExpired()) {
            ::close(fd);
            return kTimeout;
        }
        QThread::msleep(50);
    }
    m_held.insert(id, fd);
    return kGranted;
}

int UserLocks::release(qint64 id)
{
    const auto it = m_held.find(id);
    if (it == m_held.end())
        return kNotOwned;
    ::close(it.value()); // closing the file lets the lock go
    m_held.erase(it);
    return kGranted;
}

} // namespace ErpDb::Internal
