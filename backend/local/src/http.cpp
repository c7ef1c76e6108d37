/*
 * Converts between raw HTTP text and the Request and Reply values that handlers work with: looking
 * up query pairs, building replies, and decoding or encoding form data. Pairs stay in a list, so
 * their order and repeated keys survive both parseQueryString() and formEncode().
 */
#include "http.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

// Tells a key without a value from an absent key; queryValue() gives an empty string for both.
bool Request::hasQuery(const QString &key) const
{
    for (const auto &p : query)
        if (p.first == key)
            return true;
    return false;
}

QString Request::queryValue(const QString &key) const
{
    for (const auto &p : query)
        if (p.first == key)
            return p.second;
    return {};
}

void Reply::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &h : headers) {
        // Names match in any case, so a second Content-Type replaces the first, which keeps its
        // spelling and place.
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    }
    headers.append({name, value});
}

Reply Reply::json(int status, const QJsonObject &object)
{
    return json(status, QJsonDocument(object));
}

Reply Reply::json(int status, const QJsonDocument &document)
{
    return raw(status, document.toJson(QJsonDocument::Compact), "application/json; charset=utf-8");
}

Reply Reply::raw(int status, const QByteArray &body, const QByteArray &contentType)
{
    Reply r;
    r.status = status;
    r.body = body;
    if (!contentType.isEmpty())
        r.setHeader("Content-Type", contentType);
    return r;
}

Reply Reply::empty(int status)
{
    Reply r;
    r.status = status;
    return r;
}

Reply Reply::redirect(int status, const QString &location)
{
    Reply r;
    r.status = status;
    r.setHeader("Location", location.toUtf8());
    return r;
}

QString percentDecode(const QByteArray &raw)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

QList<QPair<QString, QString>> parseQueryString(const QByteArray &raw)
{
    QList<QPair<QString, QString>> out;
    const auto parts = raw.split('&');
    for (QByteArray part : parts) {
        if (part.isEmpty())
            continue;
        // Blanks must be put in before percent-decoding, or an encoded plus would be lost too:
        // a%2Bb+c becomes "a+b c".
        part.replace('+', ' ');
        const qsizetype eq = part.indexOf('=');
        // Only the first = separates, so a=b=c gives the key a and the value b=c.
        if (eq < 0)
            out.append({percentDecode(part), QString()});
        else
            out.append({percentDecode(part.left(eq)), percentDecode(part.mid(eq + 1))});
    }
    return out;
}

QByteArray formEncode(const QList<QPair<QString, QString>> &pairs)
{
    QByteArray out;
    for (const auto &p : pairs) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(p.first) + '=' + QUrl::toPercentEncoding(p.second);
    }
    return out;
}

QString htmlEscape(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace tidelark::backend
