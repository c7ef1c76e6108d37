/*
 * Sends each log line to one process-wide sink, or to stderr (and the Windows debugger) while none
 * is set. setLogSink() swaps the sink and hands back the old one. LogCapture relies on that to
 * restore it, so nested captures must end in reverse order.
 */
#include "logging.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

void consoleSink(const QString &line)
{
#ifdef Q_OS_WIN
    OutputDebugStringW(reinterpret_cast<const wchar_t *>((line + u'\n').utf16()));
#endif
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

LogSink &currentSink()
{
    static LogSink sink;
    return sink;
}

} // namespace

void logLine(const QString &line)
{
    const LogSink &sink = currentSink();
    if (sink)
        sink(line);
    else
        consoleSink(line);
}

LogSink setLogSink(LogSink sink)
{
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture()
{
    // The sink holds this, so it must be replaced before the capture dies, as the destructor does.
    m_previous = setLogSink([this](const QString &line) { m_lines.append(line); });
}

LogCapture::~LogCapture()
{
    setLogSink(std::move(m_previous));
}

QStringList LogCapture::matching(const QString &prefix) const
{
    QStringList out;
    for (const QString &line : m_lines) {
        if (line.startsWith(prefix))
            out.append(line);
    }
    return out;
}
