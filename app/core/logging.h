#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Debug-console lines: "[Tag] message". There are no levels and no log file.
using LogSink = std::function<void(const QString &line)>;

// Writes one line as given (the caller includes the bracketed tag).
void logLine(const QString &line);

// Writes tag + message, where tag is the component's constant such as "[Playback] ".
inline void logTagged(QStringView tag, const QString &message)
{
    logLine(tag.toString() + message);
}

// Replaces the sink and returns the previous one; an empty sink restores the console.
LogSink setLogSink(LogSink sink);

// Captures every line written while it lives (tests); forwards nothing to the console.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] const QStringList &lines() const { return m_lines; }
    [[nodiscard]] bool contains(const QString &line) const { return m_lines.contains(line); }
    [[nodiscard]] qsizetype count(const QString &line) const { return m_lines.count(line); }
    [[nodiscard]] QStringList matching(const QString &prefix) const;
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
    LogSink m_previous;
};
