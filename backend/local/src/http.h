#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

namespace tidelark::backend {

// One decoded HTTP request, independent of the HTTP library.
struct Request
{
    QByteArray method;                     // upper case: GET, POST, ...
    QString path;                          // percent-decoded path
    QByteArray rawPath;                    // as received (before decoding)
    QList<QPair<QString, QString>> query;  // decoded, '+' read as a blank
    QHash<QByteArray, QByteArray> headers; // lower-case names; repeated headers joined by ","
    QByteArray body;
    QHostAddress remote;

    QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
    bool hasQuery(const QString &key) const;
    QString queryValue(const QString &key) const; // first value, or empty
    // Every loopback address is one client: 127.0.0.2 is the same machine as 127.0.0.1.
    QString remoteKey() const { return remote.isLoopback() ? QStringLiteral("loopback") : remote.toString(); }
};

struct Reply
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    void setHeader(const QByteArray &name, const QByteArray &value);
    static Reply json(int status, const QJsonObject &object);
    static Reply json(int status, const QJsonDocument &document);
    static Reply raw(int status, const QByteArray &body, const QByteArray &contentType);
    static Reply empty(int status);
    static Reply redirect(int status, const QString &location);
};

// Query-string decoding the way PostgREST and the auth server read it: '+' is a blank.
QList<QPair<QString, QString>> parseQueryString(const QByteArray &raw);
QString percentDecode(const QByteArray &raw);
// Form-encoded bodies use the same rules.
inline QList<QPair<QString, QString>> parseForm(const QByteArray &raw)
{
    return parseQueryString(raw);
}
QByteArray formEncode(const QList<QPair<QString, QString>> &pairs);
QString htmlEscape(const QString &text);

} // namespace tidelark::backend
