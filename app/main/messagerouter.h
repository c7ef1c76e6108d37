#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>

/// Sorts the Qt messages of a run. QML and JavaScript errors get the "❌ ROOT ERROR:" line;
/// warnings of Qt Multimedia and Qt Network are written once per cause, with their category,
/// so a missing sound server or a dead link does not bury them; everything else is left to
/// Qt's own printing.
class MessageRouter
{
public:
    enum class Kind {
        ScriptError,  ///< a QML or JavaScript warning or worse
        OncePerCause, ///< a multimedia or network warning or worse
        Ordinary,     ///< anything else, debug output included
    };

    /// category is the logging category's name; file the source named by the message.
    [[nodiscard]] static Kind kindOf(QtMsgType type, QStringView category, QStringView file);

    /// Writes this component's line for the message, if any. True when Qt's own handler should
    /// print the message as well.
    bool route(QtMsgType type, const QMessageLogContext &context, const QString &message);

private:
    QSet<QString> m_seen;
};
