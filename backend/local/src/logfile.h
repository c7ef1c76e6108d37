#pragma once

#include <QFile>
#include <QMutex>
#include <QString>

namespace tidelark::backend {

// The server's log: appended to, and moved aside to "<path>.1" (replacing the older one)
// once it passes maxBytes, so it never grows without bound.
class LogFile
{
public:
    LogFile(QString path, qint64 maxBytes);

    bool open(QString *error);
    void write(const QByteArray &line);

    // Sends Qt's messages here from now on.
    static void install(LogFile *log);

private:
    void rotate();

    QString m_path;
    qint64 m_maxBytes;
    QFile m_file;
    QMutex m_mutex;
};

} // namespace tidelark::backend
