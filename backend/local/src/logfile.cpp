/*
 * Writes Qt's log messages to a file, each with its UTC time and level, and moves the file aside
 * when it gets too large. Installing points the message handler at one log, which is not owned and
 * has to outlive its use. Open the log first, since lines are dropped while the file is closed.
 */
#include "logfile.h"

#include <QDateTime>
#include <QMutexLocker>

namespace tidelark::backend {

namespace {
LogFile *g_log = nullptr;

void handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    static const char *levels[] = {"debug", "warning", "critical", "fatal", "info"};
    const QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + ' '
                            + levels[qBound(0, int(type), 4)] + ' ' + message.toUtf8() + '\n';
    if (g_log)
        g_log->write(line);
    if (type == QtFatalMsg)
        abort();
}
} // namespace

LogFile::LogFile(QString path, qint64 maxBytes)
    : m_path(std::move(path))
    , m_maxBytes(maxBytes)
{
}

bool LogFile::open(QString *error)
{
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::Append | QIODevice::WriteOnly)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    return true;
}

void LogFile::write(const QByteArray &line)
{
    QMutexLocker lock(&m_mutex);
    if (!m_file.isOpen())
        return;
    // With a limit of 100, a file of 90 bytes and a line of 15 rotate first. A limit of 0 or less
    // turns rotation off.
    if (m_maxBytes > 0 && m_file.size() + line.size() > m_maxBytes)
        rotate();
    m_file.write(line);
    m_file.flush();
}

void LogFile::rotate()
{
    // The write method calls this with m_mutex held. The older copy must go first because
    // QFile::rename does not overwrite an existing file.
    m_file.close();
    QFile::remove(m_path + QLatin1String(".1"));
    QFile::rename(m_path, m_path + QLatin1String(".1"));
    m_file.open(QIODevice::Append | QIODevice::WriteOnly);
}

void LogFile::install(LogFile *log)
{
    g_log = log;
    qInstallMessageHandler(handler);
}

} // namespace tidelark::backend
