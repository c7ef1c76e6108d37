#include "callbacklink.h"

#include <QHash>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

QList<QPair<QString, QString>> formItems(QString encoded)
{
    encoded.replace(u'+', u"%20"_s);
    return QUrlQuery(encoded).queryItems(QUrl::FullyDecoded);
}

CallbackLink invalid(const QString &why)
{
    CallbackLink link;
    link.kind = CallbackLink::Kind::Invalid;
    link.message = why;
    return link;
}

} // namespace

CallbackLink CallbackLink::parse(const QUrl &url)
{
    QHash<QString, QString> params;
    for (const auto &[key, value] : formItems(url.fragment(QUrl::FullyEncoded)))
        params.insert(key, value);
    for (const auto &[key, value] : formItems(url.query(QUrl::FullyEncoded)))
        params.insert(key, value);

    CallbackLink link;
    link.type = params.value(u"type"_s);
    if (params.contains(u"error"_s) || params.contains(u"error_description"_s) || params.contains(u"error_code"_s)) {
        const QString description = params.value(u"error_description"_s).trimmed();
        link.kind = Kind::Error;
        link.message = description.isEmpty() ? u"The sign-in link reported an error"_s : description;
        link.errorCode = params.value(u"error_code"_s, params.value(u"error"_s));
        return link;
    }
    if (params.contains(u"code"_s)) {
        link.code = params.value(u"code"_s).trimmed();
        if (link.code.isEmpty())
            return invalid(u"The sign-in link carries an empty code"_s);
        link.kind = Kind::Code;
        return link;
    }
    if (params.contains(u"access_token"_s)) {
        link.accessToken = params.value(u"access_token"_s);
        link.refreshToken = params.value(u"refresh_token"_s);
        link.tokenType = params.value(u"token_type"_s);
        bool ok = false;
        link.expiresIn = params.value(u"expires_in"_s).toLongLong(&ok);
        if (link.accessToken.isEmpty() || link.refreshToken.isEmpty() || !ok || link.expiresIn <= 0
            || link.tokenType.isEmpty())
            return invalid(u"The sign-in link does not hold a valid session"_s);
        const qint64 expiresAt = params.value(u"expires_at"_s).toLongLong(&ok);
        if (ok && expiresAt > 0)
            link.expiresAt = expiresAt;
        link.kind = Kind::Tokens;
        return link;
    }
    return invalid(u"The sign-in link holds neither a code nor a session"_s);
}
