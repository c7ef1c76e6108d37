/*
 * Gives the auth handlers their tools for one request: reading its body, token and redirect
 * target, issuing sessions and flow states, sending link mail and shaping answers. A sign-in goes
 * through issueSession, which writes the rows and lets sessionObject sign the token. A PKCE flow
 * is checked by pkceFields, stored by createFlowState and finished by completeFlow, which hands
 * back the code. Helpers that fail after a first write rely on the caller answering with an error
 * status, so that AuthApi::handle rolls back. Mail times and the dummy hash are kept in the
 * services and outlast the request.
 */
#include "authcall.h"

#include "server.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

namespace {

// count must be a multiple of 4, because the generator fills whole 32-bit words: 24 bytes take 6
// words, while a count of 10 would fill 8 bytes and leave 2 uninitialized.
QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(out.data()), count / 4);
    return out;
}

QString sha224Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha224).toHex());
}

// A redirect target in its re-encoded form, or nothing when it is not a plain address: no
// backslashes, blanks or control characters (browsers and Qt read those differently), no user-info.
std::optional<QString> normalizedRedirect(const QString &target)
{
    for (const QChar c : target)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == u'\\' || c.isSpace()
            || c.category() == QChar::Other_Control)
            return std::nullopt;
    // Strict mode makes QUrl reject malformed input instead of repairing it. A scheme is required,
    // so a relative target such as /home is refused; app schemes pass here and still have to get
    // through redirectAllowed.
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    if ((url.scheme() == u"http"_s || url.scheme() == u"https"_s) && url.host().isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

// Glob match of the allow list: "*" stays inside one label or segment, "**" spans anything.
bool globMatch(const QString &pattern, const QString &text)
{
    QString re = u"^"_s;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Two stars are tested before one and the second is skipped; otherwise ** would become two
        // single-star groups and stop at a dot or slash.
        if (c == u'*' && i + 1 < pattern.size() && pattern[i + 1] == u'*') {
            re += u".*"_s;
            ++i;
        } else if (c == u'*') {
            re += u"[^./]*"_s;
        } else if (c == u'?') {
            re += u"[^./]"_s;
        } else {
            re += QRegularExpression::escape(QString(c));
        }
    }
    return QRegularExpression(re + u'$').match(text).hasMatch();
}

} // namespace

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString randomToken()
{
    return QString::fromLatin1(base64Url(randomBytes(24)));
}

QString sha256Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool validEmail(const QString &email)
{
    static const QRegularExpression re(u"^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"_s);
    return email.size() <= 255 && !email.contains(QChar(0)) && re.match(email).hasMatch();
}

// Query parameters have to go in front of an existing fragment, or they would become part of it,
// so the fragment is cut off and put back. Adding e=1 to /p?x=1#f gives /p?x=1&e=1#f in query mode
// and /p?x=1#f&e=1 in fragment mode.
QString appendParams(const QString &url, const QList<QPair<QString, QString>> &params, bool fragment)
{
    QString out = url;
    if (fragment) {
        out += out.contains(u'#') ? u'&' : u'#';
    } else {
        const qsizetype hash = out.indexOf(u'#');
        QString tail;
        if (hash >= 0) {
            tail = out.mid(hash);
            out = out.left(hash);
        }
        out += out.contains(u'?') ? u'&' : u'?';
        out += QString::fromUtf8(formEncode(params));
        return out + tail;
    }
    return out + QString::fromUtf8(formEncode(params));
}

bool AuthCall::newErrorShape() const
{
    // A plain byte comparison orders these dates correctly because year, month and day have a
    // fixed width. An empty value sorts first and gets the older shape.
    return request.header("x-supabase-api-version") >= "2024-01-01";
}

Reply AuthCall::error(int status, const QString &code, const QString &message, const QJsonObject &extra) const
{
    // extra goes in first so that the standard keys win over a key of the same name. In the new
    // shape code holds the error name, in the old one the HTTP status.
    QJsonObject body = extra;
    if (newErrorShape()) {
        body.insert(u"code"_s, code);
        body.insert(u"message"_s, message);
    } else {
        body.insert(u"code"_s, status);
        body.insert(u"error_code"_s, code);
        body.insert(u"msg"_s, message);
    }
    Reply r = Reply::json(status, body);
    r.setHeader("x-sb-error-code", code.toUtf8());
    if (newErrorShape())
        r.setHeader("X-Supabase-Api-Version", "2024-01-01");
    return r;
}

Reply AuthCall::oauthError(const QString &code, const QString &description) const
{
    return Reply::json(400, QJsonObject{{u"error"_s, code}, {u"error_description"_s, description}});
}

Reply AuthCall::ok(const QJsonObject &body, int status) const
{
    Reply r = Reply::json(status, body);
    if (newErrorShape())
        r.setHeader("X-Supabase-Api-Version", "2024-01-01");
    return r;
}

Reply AuthCall::internal(const DbResult &r) const
{
    // A lost connection is told apart as a temporary 503; other database errors are logged in
    // detail while the client gets only a general message.
    if (r.connectionLost())
        return error(503, u"unexpected_failure"_s, u"Database is unavailable"_s);
    qWarning("auth database error %s: %s", qPrintable(r.sqlState), qPrintable(r.message));
    return error(500, u"unexpected_failure"_s, u"Database error"_s);
}

QJsonObject AuthCall::body() const
{
    // Malformed JSON or a body that is not an object gives an empty object, so handlers see
    // missing fields rather than a parse error.
    return QJsonDocument::fromJson(request.body).object();
}

// A bcrypt hash of nothing anyone knows: unknown addresses are compared against it, so
// they take as long to refuse as a wrong password.
QString AuthCall::dummyHash()
{
    // Computed once and kept, because each bcrypt run is slow on purpose. It uses the configured
    // cost, since the time of a comparison depends on it. While the cached value is empty, the
    // next call tries again.
    if (services.dummyHash.isEmpty()) {
        const DbResult r = q(u"select extensions.crypt(?, extensions.gen_salt('bf', ?::int)) as hash"_s,
                             {QString::fromLatin1(randomBytes(16).toHex()), config().bcryptCost});
        services.dummyHash = r.text(u"hash").toUtf8();
    }
    return QString::fromUtf8(services.dummyHash);
}

Reply AuthCall::rateLimited() const
{
    return error(429, u"over_request_rate_limit"_s, u"Request rate limit reached"_s);
}

QJsonObject AuthCall::userJson(const QString &id)
{
    const DbResult r = q(u"select auth.user_json(?::uuid)::text as user_json"_s, {id});
    return QJsonDocument::fromJson(r.text(u"user_json").toUtf8()).object();
}

// Expects a target already normalized by redirectTarget, because it is compared as text with the
// site address and the patterns.
bool AuthCall::redirectAllowed(const QString &target) const
{
    const QUrl url(target);
    if (target == config().siteUrl)
        return true;
    const QUrl site(config().siteUrl);
    // port() is -1 when the address names none, so a site without a port does not match the same
    // host written with :443. The host test keeps two addresses without a host from counting as
    // one origin.
    if (url.scheme() == site.scheme() && url.host() == site.host() && url.port() == site.port()
        && !url.host().isEmpty())
        return true;
    if ((url.scheme() == u"http"_s || url.scheme() == u"https"_s)
        && (url.host() == u"127.0.0.1"_s || url.host() == u"::1"_s || url.host() == u"localhost"_s))
        return true;
    for (const QString &pattern : config().redirectAllowList)
        if (globMatch(pattern.trimmed(), target))
            return true;
    return false;
}

// redirect_to from the header or the query (never the JSON body); else the site address.
QString AuthCall::redirectTarget() const
{
    // The header wins over the query. A target that is empty, malformed or not allowed falls back
    // to the site address without an error.
    QString target = QString::fromUtf8(request.header("redirect_to"));
    if (target.isEmpty())
        target = request.queryValue(u"redirect_to"_s);
    // Checked and answered in the re-encoded form, never the text as it came.
    const auto normalized = normalizedRedirect(target);
    return (normalized && redirectAllowed(*normalized)) ? *normalized : config().siteUrl;
}

// A provider sign-in waiting for its consent: provider, challenge, redirect target, code.
DbResult AuthCall::openProviderFlow(const QString &state)
{
    // The row stays locked until the transaction ends, so two answers to the same consent wait for
    // each other. A null user_id marks a flow not yet tied to a user, which is how createFlowState
    // stores an empty userId.
    return q(u"select provider_type, code_challenge, redirect_to, auth_code from auth.flow_state "
             "where id = ?::uuid and user_id is null and authentication_method = 'oauth' for update"_s,
             {state});
}

// Both PKCE fields or neither; the challenge must look like one.
std::optional<Reply> AuthCall::pkceFields(const QJsonObject &b, QString *challenge, QString *method) const
{
    *challenge = b.value(u"code_challenge"_s).toString();
    *method = b.value(u"code_challenge_method"_s).toString().toLower();
    if (challenge->isEmpty() && method->isEmpty())
        return std::nullopt;
    if (challenge->isEmpty() || method->isEmpty())
        return error(400, u"validation_failed"_s, u"PKCE flow requires code_challenge_method and code_challenge"_s);
    if (*method != u"s256"_s && *method != u"plain"_s)
        return error(400, u"validation_failed"_s, u"Invalid code_challenge_method"_s);
    static const QRegularExpression re(u"^[A-Za-z0-9._~-]{43,128}$"_s);
    if (!re.match(*challenge).hasMatch())
        return error(400, u"validation_failed"_s, u"code challenge does not match previously saved code verifier"_s);
    return std::nullopt;
}

std::optional<Reply> AuthCall::checkPassword(const QString &password) const
{
    // bcrypt uses only the first 72 bytes, so this limit counts UTF-8 bytes while the minimum
    // below counts UTF-16 units. A password of 40 é characters is 80 bytes and is refused here.
    if (password.toUtf8().size() > 72)
        return error(400, u"validation_failed"_s, u"Password cannot be longer than 72 characters"_s);
    if (password.size() < config().minPasswordLength) {
        return error(422, u"weak_password"_s,
                     u"Password should be at least %1 characters."_s.arg(config().minPasswordLength),
                     QJsonObject{{u"weak_password"_s, QJsonObject{{u"reasons"_s, QJsonArray{u"length"_s}}}}});
    }
    return std::nullopt;
}

// Per-address mail window, counted for every address asked about so that known and
// unknown addresses answer the same way.
std::optional<Reply> AuthCall::mailWindow(const QString &email, const QString &kind)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 windowMs = config().mailIntervalSecs * 1000;
    const QString key = kind + u'\n' + email;
    const qint64 last = services.lastMailTo.value(key, -1);
    if (last >= 0 && windowMs > 0 && now - last < windowMs) {
        // Rounded up, so the client is not told to come back too early: with a 60-second window
        // and 58,500 ms gone, 1,500 ms remain and (1,500 + 999) / 1000 gives 2.
        const qint64 wait = (windowMs - (now - last) + 999) / 1000;
        return error(429, u"over_email_send_rate_limit"_s,
                     u"For security purposes, you can only request this after %1 seconds."_s.arg(wait));
    }
    // Kept in memory rather than in the database, so the window holds even if the request is
    // rolled back. A refused request does not get here and so does not extend the wait.
    services.lastMailTo.insert(key, now);
    return std::nullopt;
}

// A mail link token: an unguessable secret bound to the address (prefixed for PKCE flows).
QString AuthCall::linkToken(const QString &email, bool pkce)
{
    // The hash gives 56 hex characters, 61 with the prefix. sendConfirmation stores the token with
    // its prefix, so the link has to carry it unchanged.
    const QString token = sha224Hex(email + QString::fromLatin1(randomBytes(32).toHex()));
    return pkce ? u"pkce_"_s + token : token;
}

QString AuthCall::verifyLink(const QString &token, const QString &type, const QString &redirect) const
{
    return config().externalUrl + u"/auth/v1/verify?"_s
           + QString::fromUtf8(formEncode({{u"token"_s, token}, {u"type"_s, type}, {u"redirect_to"_s, redirect}}));
}

bool AuthCall::createFlowState(const QString &userId, const QString &challenge, const QString &method,
                               const QString &providerType, const QString &authMethod, const QString &redirect,
                               QString *id)
{
    // id is filled in before the insert, so it names a stored row only when this returns true. The
    // auth code is created here too, but it counts as issued only once completeFlow stamps it.
    const QString flowId = newUuid();
    if (id)
        *id = flowId;
    return q(u"insert into auth.flow_state (id, user_id, auth_code, code_challenge_method, code_challenge, "
             "provider_type, authentication_method, redirect_to) values (?::uuid, ?::uuid, ?, ?, ?, ?, ?, ?)"_s,
             {flowId, userId.isEmpty() ? sqlNull() : QVariant(userId), newUuid(), method, challenge, providerType,
              authMethod, redirect})
        .ok;
}

// A new session with its first refresh token; the answer of every successful sign-in.
std::optional<QJsonObject> AuthCall::issueSession(const QString &userId, const QString &amrMethod,
                                                  const QString &provider)
{
    const QString sessionId = newUuid();
    if (!q(u"insert into auth.sessions (id, user_id) values (?::uuid, ?::uuid)"_s, {sessionId, userId}).ok)
        return std::nullopt;
    // Only the SHA-256 hash goes into the table; the plain token leaves in the returned object and
    // cannot be read back later.
    const QString refresh = randomToken();
    if (!q(u"insert into auth.refresh_tokens (token, user_id, session_id) values (?, ?::uuid, ?::uuid)"_s,
           {sha256Hex(refresh), userId, sessionId})
             .ok)
        return std::nullopt;
    // Done before sessionObject reads the user, so that the answer is built from the updated row.
    q(u"update auth.users set last_sign_in_at = now() where id = ?::uuid"_s, {userId});
    return sessionObject(userId, sessionId, refresh, amrMethod, provider);
}

QJsonObject AuthCall::sessionObject(const QString &userId, const QString &sessionId, const QString &refresh,
                                    const QString &amrMethod, const QString &provider)
{
    // The profile claims are copied from the user as it is now and stay in the token until it
    // expires, whatever changes later. With now at 1000 and a lifetime of 3600 seconds, exp and
    // expires_at are both 4600.
    const QJsonObject user = userJson(userId);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 exp = now + config().jwtExpSecs;
    QJsonObject amr{{u"method"_s, amrMethod}, {u"timestamp"_s, double(now)}};
    if (!provider.isEmpty())
        amr.insert(u"provider"_s, provider);
    const QJsonObject claims{{u"iss"_s, QString(config().externalUrl + u"/auth/v1"_s)},
                             {u"sub"_s, userId},
                             {u"aud"_s, u"authenticated"_s},
                             {u"exp"_s, double(exp)},
                             {u"iat"_s, double(now)},
                             {u"email"_s, user.value(u"email"_s).toString()},
                             {u"phone"_s, user.value(u"phone"_s).toString()},
                             {u"app_metadata"_s, user.value(u"app_metadata"_s)},
                             {u"user_metadata"_s, user.value(u"user_metadata"_s)},
                             {u"role"_s, u"authenticated"_s},
                             {u"aal"_s, u"aal1"_s},
                             {u"amr"_s, QJsonArray{amr}},
                             {u"session_id"_s, sessionId},
                             {u"is_anonymous"_s, false}};
    return QJsonObject{{u"access_token"_s, QString::fromLatin1(services.jwt.sign(claims))},
                       {u"token_type"_s, u"bearer"_s},
                       {u"expires_in"_s, double(config().jwtExpSecs)},
                       {u"expires_at"_s, double(exp)},
                       {u"refresh_token"_s, refresh},
                       {u"user"_s, user}};
}

// The user token of a protected endpoint, with its session still alive.
std::optional<Reply> AuthCall::bearer(Bearer *out)
{
    const QByteArray auth = request.header("authorization").trimmed();
    // The scheme is matched in any letter case, but mid(7) cuts the token from the original text,
    // because the token itself is case-sensitive.
    if (!auth.toLower().startsWith("bearer ") || auth.mid(7).trimmed().isEmpty())
        return error(401, u"no_authorization"_s, u"This endpoint requires a valid Bearer token"_s);
    QJsonObject claims;
    const Jwt::Error e = services.jwt.verify(auth.mid(7).trimmed(), &claims, QDateTime::currentSecsSinceEpoch());
    if (e != Jwt::Error::None)
        return error(403, u"bad_jwt"_s,
                     u"invalid JWT: unable to parse or verify signature, %1"_s.arg(Jwt::describe(e)));
    const QString sub = claims.value(u"sub"_s).toString();
    // Checked before the lookup because a malformed value would make the ::uuid cast fail in SQL
    // instead of simply finding no row.
    if (sub.isEmpty() || QUuid::fromString(sub).isNull())
        return error(403, u"bad_jwt"_s, u"invalid claim: missing sub claim"_s);
    if (claims.value(u"aud"_s).toString() != u"authenticated"_s)
        return error(403, u"bad_jwt"_s, u"invalid claim: audience is not authenticated"_s);
    const QString sessionId = claims.value(u"session_id"_s).toString();
    if (q(u"select 1 from auth.users where id = ?::uuid"_s, {sub}).isEmpty())
        return error(403, u"user_not_found"_s, u"User from sub claim in JWT does not exist"_s);
    // A good signature is not enough: once the session row is gone the token is refused, even
    // before it expires. The row must also belong to the same user.
    if (QUuid::fromString(sessionId).isNull()
        || q(u"select 1 from auth.sessions where id = ?::uuid and user_id = ?::uuid"_s, {sessionId, sub}).isEmpty())
        return error(403, u"session_not_found"_s, u"Session from session_id claim in JWT does not exist"_s);
    out->userId = sub;
    out->sessionId = sessionId;
    out->claims = claims;
    return std::nullopt;
}

void AuthCall::sendMail(const QString &to, const QString &kind, const QString &link)
{
    static const QHash<QString, QPair<QString, QString>> texts{
        {u"confirmation"_s, {u"Confirm your signup"_s, u"Follow this link to confirm your e-mail address:"_s}},
        {u"recovery"_s, {u"Reset your password"_s, u"Follow this link to reset the password for your account:"_s}},
        {u"email_change_new"_s,
         {u"Confirm change of e-mail address"_s, u"Follow this link to confirm this new address for your account:"_s}},
        {u"email_change_current"_s,
         {u"Confirm change of e-mail address"_s,
          u"Follow this link to confirm moving your account to a new address:"_s}},
        {u"provider_link"_s,
         {u"Confirm your sign-in"_s,
          u"Someone asked to sign in to your account through a provider. If it was you, follow this link:"_s}}};
    // A kind missing from the table gives empty texts and the mail is still handed over, without a
    // subject, so a new kind needs an entry above.
    const auto t = texts.value(kind);
    services.mailbox.deliver(to, kind, t.first, t.second + u"\n\n"_s + link + u"\n"_s, {link});
    q(u"insert into auth.mail_log (recipient, kind) values (?, ?)"_s, {to, kind});
}

// Confirmation mail for a sign-up (with a PKCE flow state when the client sent a challenge).
bool AuthCall::sendConfirmation(const QString &userId, const QString &email, const QString &challenge,
                                const QString &method, const QString &redirect)
{
    const bool pkce = !challenge.isEmpty();
    const QString token = linkToken(email, pkce);
    if (pkce && !createFlowState(userId, challenge, method, u"email"_s, u"email/signup"_s, redirect))
        return false;
    if (!q(u"update auth.users set confirmation_token = ?, confirmation_sent_at = now() where id = ?::uuid"_s,
           {token, userId})
             .ok)
        return false;
    // Sent last, so that no link goes out for a token or flow state that could not be stored.
    // Storing a new token overwrites the user's previous one.
    sendMail(email, u"confirmation"_s, verifyLink(token, u"signup"_s, redirect));
    return true;
}

Reply AuthCall::errorRedirect(const QString &redirect, bool pkce, int status, const QString &code,
                              const QString &description)
{
    QString oauth;
    switch (status) {
    case 400: oauth = u"invalid_request"_s; break;
    case 401: oauth = u"unauthorized_client"_s; break;
    case 403: oauth = u"access_denied"_s; break;
    case 500: oauth = u"server_error"_s; break;
    case 503: oauth = u"temporarily_unavailable"_s; break;
    default: break;
    }
    QList<QPair<QString, QString>> params;
    // A status outside the table, such as 422, leaves out the error parameter, and error_code
    // alone names the failure.
    if (!oauth.isEmpty())
        params << qMakePair(u"error"_s, oauth);
    params << qMakePair(u"error_code"_s, code) << qMakePair(u"error_description"_s, description);
    // The redirect is a 303 even for a failure, so AuthApi::handle commits what the handler wrote
    // before it.
    return linkRedirect(redirect, params, pkce);
}

Reply AuthCall::linkRedirect(const QString &redirect, const QList<QPair<QString, QString>> &params, bool pkce)
{
    // PKCE flows get the parameters twice, in the query and in the fragment; other flows get the
    // fragment only. The sb marker is added to the fragment copy alone. For /cb with e=1 and PKCE
    // the target begins /cb?e=1#e=1.
    QString target = redirect;
    if (pkce)
        target = appendParams(target, params, false);
    auto fragment = params;
    fragment << qMakePair(u"sb"_s, QString());
    return Reply::redirect(303, appendParams(target, fragment, true));
}

Reply AuthCall::sessionRedirect(const QString &redirect, const QJsonObject &session, const QString &type, int status,
                                const QString &providerToken)
{
    QList<QPair<QString, QString>> params{
        {u"access_token"_s, session.value(u"access_token"_s).toString()},
        {u"expires_at"_s, QString::number(session.value(u"expires_at"_s).toInteger())},
        {u"expires_in"_s, QString::number(session.value(u"expires_in"_s).toInteger())}};
    if (!providerToken.isEmpty())
        params << qMakePair(u"provider_token"_s, providerToken);
    params << qMakePair(u"refresh_token"_s, session.value(u"refresh_token"_s).toString())
           << qMakePair(u"token_type"_s, u"bearer"_s);
    if (!type.isEmpty())
        params << qMakePair(u"type"_s, type);
    params << qMakePair(u"sb"_s, QString());
    // The tokens travel in the fragment because browsers do not send that part to the server.
    return Reply::redirect(status, appendParams(redirect, params, true));
}

// Marks the newest flow state of this kind for the user as completed; its code goes back.
std::optional<QString> AuthCall::completeFlow(const QString &userId, const QString &authMethod)
{
    // Taking the newest matters when a user started several flows: the older ones stay untouched.
    // A failed query and a missing row both give an empty result, so the caller cannot tell them
    // apart.
    const DbResult r = q(u"update auth.flow_state set auth_code_issued_at = now(), updated_at = now() "
                         "where id = (select id from auth.flow_state where user_id = ?::uuid "
                         "and authentication_method = ? order by created_at desc limit 1) returning auth_code"_s,
                         {userId, authMethod});
    if (!r.ok || r.isEmpty())
        return std::nullopt;
    return r.text(u"auth_code");
}

} // namespace tidelark::backend
