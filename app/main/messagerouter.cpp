/*
 * Sorts each Qt message by severity, category and source file, then either writes its own log line
 * or leaves the printing to the caller, as the returned bool says. Repeats are recognised by the
 * causes remembered in the router, so one instance must see the whole run.
 */
#include "main/messagerouter.h"

#include "core/logging.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

bool isScriptSource(QStringView file)
{
    return file.endsWith(u".qml") || file.endsWith(u".js") || file.endsWith(u".mjs");
}

// Numbers (positions, handles, error codes) and addresses differ between repeats of one
// cause; without them the same failure counts once however often it comes back.
QString causeOf(QStringView category, const QString &message)
{
    // Hex is tried before plain digits, or 0x1f would become #x#f. "Error 5 at 0x1f" and "Error 6
    // at 0x2a" both give "Error # at #".
    static const QRegularExpression variable(uR"(\b[a-z]+://\S+|\b0x[0-9a-fA-F]+\b|\d+)"_s);
    return category.toString() + u'|' + QString(message).replace(variable, u"#"_s);
}

} // namespace

MessageRouter::Kind MessageRouter::kindOf(QtMsgType type, QStringView category, QStringView file)
{
    // Tested before the category, so console.log output from a .qml file stays Ordinary.
    if (type == QtDebugMsg || type == QtInfoMsg)
        return Kind::Ordinary;
    if (category == u"qml" || category == u"js" || category.startsWith(u"qt.qml") || isScriptSource(file))
        return Kind::ScriptError;
    if (category.startsWith(u"qt.multimedia") || category.startsWith(u"qt.network"))
        return Kind::OncePerCause;
    return Kind::Ordinary;
}

bool MessageRouter::route(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString category = QString::fromUtf8(context.category ? context.category : "default");
    const QString file = context.file ? QString::fromUtf8(context.file) : QString();
    switch (kindOf(type, category, file)) {
    case Kind::ScriptError: {
        const QString where = file.isEmpty() ? QString() : u" ("_s + file + u':' + QString::number(context.line) + u')';
        logLine(u"❌ ROOT ERROR: "_s + message + where);
        return true;
    }
    case Kind::OncePerCause:
        if (!m_seen.contains(causeOf(category, message))) {
            m_seen.insert(causeOf(category, message));
            logLine(u"⚠️ ["_s + category + u"] "_s + message);
        }
        // False for the first message too: its line is already written above.
        return false;
    case Kind::Ordinary: break;
    }
    return true;
}
