// The auth API: the hosted auth server's (GoTrue's) wire protocol.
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

// The plain 36-character form goes into JSON answers, the consent address and the ?::uuid
// parameters alike, so one spelling is used throughout.
QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray randomBytes(int count)
{
    // The buffer starts uninitialised and is filled in whole 32-bit words, so count must be a
    // multiple of four. The callers' 16, 24 and 32 give 4, 6 and 8 words; a count of 30 would fill
    // 28 bytes and leave the last two unset.
    QByteArray out(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(out.data()), count / 4);
    return out;
}

// Used for refresh tokens and provider links. 24 bytes divide evenly by three, so their base64
// text is 32 characters and needs no padding. The plain text goes to the client only; the tables
// get its sha256Hex.
QString randomToken()
{
    return QString::fromLatin1(base64Url(randomBytes(24)));
}

// The digest, 64 lower-case hex digits, under which refresh tokens and provider links are stored
// and looked up. Changing it would orphan the stored rows and would also change the provider
// subjects cut from it.
QString sha256Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString sha224Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha224).toHex());
}

bool validEmail(const QString &email)
{
    static const QRegularExpression re(u"^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"_s);
    return email.size() <= 255 && !email.contains(QChar(0)) && re.match(email).hasMatch();
}

// Walks arrays and objects recursively and looks at object keys as well as values. Numbers,
// booleans and null hold no text and count as free of NUL.
bool containsNul(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().contains(QChar(0));
    if (value.isArray()) {
        for (const auto &v : value.toArray())
            if (containsNul(v))
                return true;
    }
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key().contains(QChar(0)) || containsNul(it.value()))
                return true;
    }
    return false;
}

// A redirect target in its re-encoded form, or nothing when it is not a plain address: no
// backslashes, blanks or control characters (browsers and Qt read those differently), no user-info.
std::optional<QString> normalizedRedirect(const QString &target)
{
    for (const QChar c : target)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == u'\\' || c.isSpace() || c.category() == QChar::Other_Control)
            return std::nullopt;
    // Strict mode refuses malformed addresses where the default mode would try to repair them. An
    // empty target is not a valid QUrl either, so it also yields nothing.
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    // Only web addresses need a host. An application's own scheme may come without one and goes on
    // to the checks in redirectAllowed.
    if ((url.scheme() == u"http"_s || url.scheme() == u"https"_s) && url.host().isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

// Adds form-encoded parameters to the query or to the fragment. With code=5 added, "/x?y=1#z"
// becomes "/x?y=1&code=5#z" as a query and "/x?y=1#z&code=5" as a fragment. A caller that wants
// both calls it twice, as errorRedirect does.
QString appendParams(const QString &url, const QList<QPair<QString, QString>> &params, bool fragment)
{
    QString out = url;
    if (fragment) {
        out += out.contains(u'#') ? u'&' : u'#';
    } else {
        // The query has to end before the '#', so an existing fragment is cut off, kept in tail
        // and put back last. Appended at the very end, the parameters would become part of the
        // fragment.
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

// Glob match of the allow list: "*" stays inside one label or segment, "**" spans anything.
bool globMatch(const QString &pattern, const QString &text)
{
    QString re = u"^"_s;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // The double star is tested first, and the extra step of i skips its second character.
        // Tested the other way round, "**" would be read as two single stars and never cross a
        // slash or a dot.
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

// Helpers shared by the auth handlers; a friend of Server so handlers stay short.
class AuthOps
{
public:
    // Keeps references only, so an AuthOps must not outlive the server or the request. Handlers
    // make their own on the stack, and finishProviderSignIn borrows its caller's.
    explicit AuthOps(Server &s, const Request &r) : server(s), request(r) {}

    Server &server;
    const Request &request;

    // A plain text comparison works because year-month-day dates sort in time order. An empty
    // value sorts below the date and so selects the older shape.
    bool newErrorShape() const { return request.header("x-supabase-api-version") >= "2024-01-01"; }

    // Builds the error in one of two shapes. The newer one has a textual code and a message; the
    // older one has the HTTP status as code, with the text in error_code and msg. extra is copied
    // in first, so the standard fields win when a key appears in both. The status also matters
    // beyond the client: handleAuth rolls the request back for 400 and above.
    Reply error(int status, const QString &code, const QString &message, const QJsonObject &extra = {}) const
    {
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
        // Sent in both shapes, so the textual code can be read without knowing which body was
        // chosen.
        r.setHeader("x-sb-error-code", code.toUtf8());
        if (newErrorShape())
            r.setHeader("X-Supabase-Api-Version", "2024-01-01");
        return r;
    }

    Reply oauthError(const QString &code, const QString &description) const
    {
        return Reply::json(400, QJsonObject{{u"error"_s, code}, {u"error_description"_s, description}});
    }

    Reply ok(const QJsonObject &body, int status = 200) const
    {
        Reply r = Reply::json(status, body);
        if (newErrorShape())
            r.setHeader("X-Supabase-Api-Version", "2024-01-01");
        return r;
    }

    // Turns a failed statement into a reply. A lost connection gives 503, anything else 500. The
    // SQL state and message go to the log only, while the client gets a fixed text.
    Reply internal(const DbResult &r) const
    {
        if (r.connectionLost())
            return error(503, u"unexpected_failure"_s, u"Database is unavailable"_s);
        qWarning("auth database error %s: %s", qPrintable(r.sqlState), qPrintable(r.message));
        return error(500, u"unexpected_failure"_s, u"Database error"_s);
    }

    // Runs on the same connection on which handleAuth opened its transaction, so whatever a helper
    // writes through here lasts only if that transaction is committed. A failure shows in the
    // result's ok and is not raised, so a caller that depends on the statement has to look at it.
    DbResult q(const QString &sql, const QVariantList &params = {}) { return server.m_authDb->exec(sql, params); }

    // A body that is not a JSON object gives an empty object, so callers see missing fields
    // instead of a parse error. Handlers that answer bad_json parse the body themselves.
    QJsonObject body() const { return QJsonDocument::fromJson(request.body).object(); }

    // True means refuse. The count is kept per bucket and remote key; recovery, resending and user
    // updates all name the bucket "otp" and so draw on the same one.
    bool limited(const QString &bucket) { return !server.m_limiter.allow(bucket, request.remoteKey()); }

    // A bcrypt hash of nothing anyone knows: unknown addresses are compared against it, so
    // they take as long to refuse as a wrong password.
    QString dummyHash()
    {
        // Made on first need and then kept in the server. It uses the same cost setting as real
        // password hashes, since bcrypt's running time depends on the cost; with another cost the
        // two cases would take different times. The 16 random bytes become 32 hex digits, well
        // under bcrypt's 72-byte limit.
        if (server.m_dummyHash.isEmpty()) {
            const DbResult r = q(u"select extensions.crypt(?, extensions.gen_salt('bf', ?::int))"_s,
                                 {QString::fromLatin1(randomBytes(16).toHex()), server.m_config.bcryptCost});
            server.m_dummyHash = r.text().toUtf8();
        }
        return QString::fromUtf8(server.m_dummyHash);
    }

    Reply rateLimited() const
    {
        return error(429, u"over_request_rate_limit"_s, u"Request rate limit reached"_s);
    }

    // The database function decides the shape of the user object, and it is read afresh at each
    // call, so changes made earlier in the same transaction are included. Text that does not parse
    // gives an empty object.
    QJsonObject userJson(const QString &id)
    {
        const DbResult r = q(u"select auth.user_json(?::uuid)::text"_s, {id});
        return QJsonDocument::fromJson(r.text().toUtf8()).object();
    }

    // Decides whether a target may receive codes and tokens. The tests run from narrow to wide:
    // the site address itself, its origin, loopback web addresses, then the configured patterns.
    // The target is expected in the form normalizedRedirect returns, so that the text tested is
    // the text used.
    bool redirectAllowed(const QString &target) const
    {
        const QUrl url(target);
        if (target == server.m_config.siteUrl)
            return true;
        const QUrl site(server.m_config.siteUrl);
        // Scheme, host and port must all agree, with any path. QUrl reports -1 for a port that is
        // not written, so an explicit default port does not equal a missing one. The host must not
        // be empty, or two hostless addresses with the same scheme would count as one origin.
        if (url.scheme() == site.scheme() && url.host() == site.host() && url.port() == site.port()
            && !url.host().isEmpty())
            return true;
        // Loopback is accepted with any port and path, so a program that listens on a changing
        // local port needs no entry in the allow list.
        if ((url.scheme() == u"http"_s || url.scheme() == u"https"_s)
            && (url.host() == u"127.0.0.1"_s || url.host() == u"::1"_s || url.host() == u"localhost"_s))
            return true;
        for (const QString &pattern : server.m_config.redirectAllowList)
            if (globMatch(pattern.trimmed(), target))
                return true;
        return false;
    }

    // redirect_to from the header or the query (never the JSON body); else the site address.
    QString redirectTarget() const
    {
        // The header wins and the query is read only when it is empty. Links made by verifyLink
        // carry the target in the query, so authVerify tests it again when the link is opened.
        QString target = QString::fromUtf8(request.header("redirect_to"));
        if (target.isEmpty())
            target = request.queryValue(u"redirect_to"_s);
        // Checked and answered in the re-encoded form, never the text as it came.
        const auto normalized = normalizedRedirect(target);
        // A refused or missing target is not an error: the flow goes on with the site address, and
        // the caller is not told about the change.
        return (normalized && redirectAllowed(*normalized)) ? *normalized : server.m_config.siteUrl;
    }

    // A provider sign-in waiting for its consent: provider, challenge, redirect target, code.
    DbResult openProviderFlow(const QString &state)
    {
        // An open flow has no user yet. Finishing it sets user_id or deletes the row, so a state
        // can be completed once. The row lock lasts until the transaction ends: a second decision
        // on the same state waits and then finds nothing. Callers read the columns by position:
        // provider, challenge, redirect and code are 0 to 3.
        return q(u"select provider_type, code_challenge, redirect_to, auth_code from auth.flow_state "
                 "where id = ?::uuid and user_id is null and authentication_method = 'oauth' for update"_s,
                 {state});
    }

    // Both PKCE fields or neither; the challenge must look like one.
    std::optional<Reply> pkceFields(const QJsonObject &b, QString *challenge, QString *method) const
    {
        *challenge = b.value(u"code_challenge"_s).toString();
        *method = b.value(u"code_challenge_method"_s).toString().toLower();
        // No reply means no error, not that PKCE is in use. Callers tell the two apart by whether
        // the challenge came back empty.
        if (challenge->isEmpty() && method->isEmpty())
            return std::nullopt;
        if (challenge->isEmpty() || method->isEmpty())
            return error(400, u"validation_failed"_s,
                         u"PKCE flow requires code_challenge_method and code_challenge"_s);
        if (*method != u"s256"_s && *method != u"plain"_s)
            return error(400, u"validation_failed"_s, u"Invalid code_challenge_method"_s);
        // The unreserved characters and the length of 43 to 128 are the PKCE rule. An S256
        // challenge is exactly 43 long: 32 digest bytes in base64 without padding.
        static const QRegularExpression re(u"^[A-Za-z0-9._~-]{43,128}$"_s);
        if (!re.match(*challenge).hasMatch())
            return error(400, u"validation_failed"_s, u"code challenge does not match previously saved code verifier"_s);
        return std::nullopt;
    }

    // Returns the refusal, or nothing when the password may be stored. Sign-up and password change
    // both call it before any hashing.
    std::optional<Reply> checkPassword(const QString &password) const
    {
        // bcrypt uses no more than 72 bytes, so two longer passwords with the same beginning would
        // match each other. The limit is therefore taken on the UTF-8 bytes: 40 letters "é" are 80
        // bytes and are refused.
        if (password.toUtf8().size() > 72)
            return error(400, u"validation_failed"_s, u"Password cannot be longer than 72 characters"_s);
        // The minimum counts UTF-16 units, not bytes, so "é" counts as one here although it takes
        // two bytes above. A character outside the basic plane, such as an emoji, counts as two.
        if (password.size() < server.m_config.minPasswordLength) {
            return error(422, u"weak_password"_s,
                         u"Password should be at least %1 characters."_s.arg(server.m_config.minPasswordLength),
                         QJsonObject{{u"weak_password"_s, QJsonObject{{u"reasons"_s, QJsonArray{u"length"_s}}}}});
        }
        return std::nullopt;
    }

    // Per-address mail window, counted for every address asked about so that known and
    // unknown addresses answer the same way.
    std::optional<Reply> mailWindow(const QString &email, const QString &kind)
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 windowMs = server.m_config.mailIntervalSecs * 1000;
        // Each kind of mail has its own window for an address. The newline keeps kind and address
        // apart, since validEmail lets no blank into an address.
        const QString key = kind + u'\n' + email;
        const qint64 last = server.m_lastMailTo.value(key, -1);
        // A value of -1 means no mail has been recorded yet, and an interval of zero switches the
        // window off.
        if (last >= 0 && windowMs > 0 && now - last < windowMs) {
            // Rounds up to full seconds. With a 60-second window and 59.5 seconds gone, 500 ms
            // remain, and (500 + 999) / 1000 gives 1; plain division would tell the user to wait 0
            // seconds.
            const qint64 wait = (windowMs - (now - last) + 999) / 1000;
            return error(429, u"over_email_send_rate_limit"_s,
                         u"For security purposes, you can only request this after %1 seconds."_s.arg(wait));
        }
        // Only an accepted request is recorded, so asking again too early does not lengthen the
        // wait. The entry lives in the server object and not in a table, so it remains even when
        // the request is rolled back afterwards.
        server.m_lastMailTo.insert(key, now);
        return std::nullopt;
    }

    // A mail link token: an unguessable secret bound to the address (prefixed for PKCE flows).
    static QString linkToken(const QString &email, bool pkce)
    {
        const QString token = sha224Hex(email + QString::fromLatin1(randomBytes(32).toHex()));
        // authVerify sees from the prefix alone that it has to answer with a code instead of a
        // session. The prefix is stored as part of the token, so lookups compare the whole text,
        // prefix included.
        return pkce ? u"pkce_"_s + token : token;
    }

    // The type chooses the branch in authVerify, and with it the column the token is looked up in,
    // so it must fit the place where the caller stored the token. The values are form-encoded,
    // which keeps a redirect with its own query in one parameter.
    QString verifyLink(const QString &token, const QString &type, const QString &redirect) const
    {
        return server.m_config.externalUrl + u"/auth/v1/verify?"_s
            + QString::fromUtf8(formEncode({{u"token"_s, token}, {u"type"_s, type}, {u"redirect_to"_s, redirect}}));
    }

    // Saves what a later code exchange needs: the challenge, the method and the code itself. For
    // mail flows authMethod must equal the flowMethod that authVerify passes to completeFlow, or
    // the state is not found when the link is opened. The id handed out is valid only when true is
    // returned.
    bool createFlowState(const QString &userId, const QString &challenge, const QString &method,
                         const QString &providerType, const QString &authMethod, const QString &redirect,
                         QString *id = nullptr)
    {
        const QString flowId = newUuid();
        if (id)
            *id = flowId;
        // An empty user id is stored as null, which marks a provider flow whose user is not known
        // yet; openProviderFlow looks for exactly that. The code exists from the start, but
        // auth_code_issued_at is not set here, and authToken accepts no code without it.
        return q(u"insert into auth.flow_state (id, user_id, auth_code, code_challenge_method, code_challenge, "
                 "provider_type, authentication_method, redirect_to) values (?::uuid, ?::uuid, ?, ?, ?, ?, ?, ?)"_s,
                 {flowId, userId.isEmpty() ? sqlNull() : QVariant(userId), newUuid(), method, challenge,
                  providerType, authMethod, redirect})
            .ok;
    }

    // A new session with its first refresh token; the answer of every successful sign-in.
    std::optional<QJsonObject> issueSession(const QString &userId, const QString &amrMethod,
                                            const QString &provider = {})
    {
        // The session row comes first because the refresh token row names it. If either insert
        // fails, nothing is returned and callers turn that into a server error.
        const QString sessionId = newUuid();
        if (!q(u"insert into auth.sessions (id, user_id) values (?::uuid, ?::uuid)"_s, {sessionId, userId}).ok)
            return std::nullopt;
        // Only the digest is stored. The plain token exists in this call and in the answer, so it
        // cannot be read back later; the refresh grant mints another one when a client has lost
        // its answer.
        const QString refresh = randomToken();
        if (!q(u"insert into auth.refresh_tokens (token, user_id, session_id) values (?, ?::uuid, ?::uuid)"_s,
               {sha256Hex(refresh), userId, sessionId})
                 .ok)
            return std::nullopt;
        // Done before sessionObject reads the user, so the answer is built from the updated row.
        q(u"update auth.users set last_sign_in_at = now() where id = ?::uuid"_s, {userId});
        return sessionObject(userId, sessionId, refresh, amrMethod, provider);
    }

    // Builds the token answer for sign-ins and refreshes alike and writes nothing itself. refresh
    // must be the plain token, not its digest, since it goes to the client as it is.
    QJsonObject sessionObject(const QString &userId, const QString &sessionId, const QString &refresh,
                              const QString &amrMethod, const QString &provider = {})
    {
        const QJsonObject user = userJson(userId);
        // One clock reading serves iat, the amr timestamp and the expiry, so they always agree.
        // With a lifetime of 3600 seconds, expires_at is exactly iat + 3600.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 exp = now + server.m_config.jwtExpSecs;
        QJsonObject amr{{u"method"_s, amrMethod}, {u"timestamp"_s, double(now)}};
        if (!provider.isEmpty())
            amr.insert(u"provider"_s, provider);
        // bearer() depends on sub, aud and session_id: without a valid value in each of them the
        // token is refused at every protected endpoint. The e-mail address and metadata are copies
        // from the moment of issue and stay as they are until the next refresh.
        const QJsonObject claims{{u"iss"_s, QString(server.m_config.externalUrl + u"/auth/v1"_s)},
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
        return QJsonObject{{u"access_token"_s, QString::fromLatin1(server.m_jwt.sign(claims))},
                           {u"token_type"_s, u"bearer"_s},
                           {u"expires_in"_s, double(server.m_config.jwtExpSecs)},
                           {u"expires_at"_s, double(exp)},
                           {u"refresh_token"_s, refresh},
                           {u"user"_s, user}};
    }

    // What bearer() learned about the caller. The fields are filled only when it returns no error
    // reply.
    struct Bearer {
        QString userId;
        QString sessionId;
        QJsonObject claims;
    };

    // The user token of a protected endpoint, with its session still alive.
    std::optional<Reply> bearer(Bearer *out)
    {
        // The checks go from cheap to costly: header form, signature and time, claims, then the
        // database. A missing token gives 401, while one that was sent but cannot be used gives
        // 403.
        const QByteArray auth = request.header("authorization").trimmed();
        // The scheme is compared in lower case, so "Bearer" and "bearer" both work. It is seven
        // characters long with its blank, hence mid(7).
        if (!auth.toLower().startsWith("bearer ") || auth.mid(7).trimmed().isEmpty())
            return error(401, u"no_authorization"_s, u"This endpoint requires a valid Bearer token"_s);
        QJsonObject claims;
        const Jwt::Error e = server.m_jwt.verify(auth.mid(7).trimmed(), &claims, QDateTime::currentSecsSinceEpoch());
        if (e != Jwt::Error::None)
            return error(403, u"bad_jwt"_s,
                         u"invalid JWT: unable to parse or verify signature, %1"_s.arg(Jwt::describe(e)));
        const QString sub = claims.value(u"sub"_s).toString();
        // Checked before the value is cast with ?::uuid in the query. Text that is no UUID would
        // make the statement fail instead of returning no row.
        if (sub.isEmpty() || QUuid::fromString(sub).isNull())
            return error(403, u"bad_jwt"_s, u"invalid claim: missing sub claim"_s);
        if (claims.value(u"aud"_s).toString() != u"authenticated"_s)
            return error(403, u"bad_jwt"_s, u"invalid claim: audience is not authenticated"_s);
        const QString sessionId = claims.value(u"session_id"_s).toString();
        if (q(u"select 1 from auth.users where id = ?::uuid"_s, {sub}).isEmpty())
            return error(403, u"user_not_found"_s, u"User from sub claim in JWT does not exist"_s);
        // This lookup lets a logout take effect at once: when the session row is gone, a signed
        // token that has not expired yet is refused as well. The session must also belong to the
        // user named in sub.
        if (QUuid::fromString(sessionId).isNull()
            || q(u"select 1 from auth.sessions where id = ?::uuid and user_id = ?::uuid"_s, {sessionId, sub}).isEmpty())
            return error(403, u"session_not_found"_s, u"Session from session_id claim in JWT does not exist"_s);
        out->userId = sub;
        out->sessionId = sessionId;
        out->claims = claims;
        return std::nullopt;
    }

    void sendMail(const QString &to, const QString &kind, const QString &link)
    {
        // The kind is also the label in the mailbox and in mail_log. It must be one of the keys in
        // this table: for an unknown kind, QHash returns empty texts and the mail would go out
        // with no subject and only the link.
        static const QHash<QString, QPair<QString, QString>> texts{
            {u"confirmation"_s, {u"Confirm your signup"_s, u"Follow this link to confirm your e-mail address:"_s}},
            {u"recovery"_s, {u"Reset your password"_s, u"Follow this link to reset the password for your account:"_s}},
            {u"email_change_new"_s, {u"Confirm change of e-mail address"_s,
                                     u"Follow this link to confirm this new address for your account:"_s}},
            {u"email_change_current"_s, {u"Confirm change of e-mail address"_s,
                                         u"Follow this link to confirm moving your account to a new address:"_s}},
            {u"provider_link"_s, {u"Confirm your sign-in"_s,
                                  u"Someone asked to sign in to your account through a provider. If it was you, follow this link:"_s}}};
        const auto t = texts.value(kind);
        server.m_mailbox.deliver(to, kind, t.first, t.second + u"\n\n"_s + link + u"\n"_s, {link});
        q(u"insert into auth.mail_log (recipient, kind) values (?, ?)"_s, {to, kind});
    }

    // Confirmation mail for a sign-up (with a PKCE flow state when the client sent a challenge).
    bool sendConfirmation(const QString &userId, const QString &email, const QString &challenge,
                          const QString &method, const QString &redirect)
    {
        // A client that sent a challenge gets a flow state under "email/signup", the name
        // authVerify looks for after a sign-up link. The new token replaces the one stored before,
        // so only the newest confirmation link works. The mail goes last, after both writes have
        // succeeded, so no link is sent whose token was not stored.
        const bool pkce = !challenge.isEmpty();
        const QString token = linkToken(email, pkce);
        if (pkce && !createFlowState(userId, challenge, method, u"email"_s, u"email/signup"_s, redirect))
            return false;
        if (!q(u"update auth.users set confirmation_token = ?, confirmation_sent_at = now() where id = ?::uuid"_s,
               {token, userId})
                 .ok)
            return false;
        sendMail(email, u"confirmation"_s, verifyLink(token, u"signup"_s, redirect));
        return true;
    }

    // Reports a failure to the application by sending the browser back to it. The status passed in
    // only chooses the error word; the reply itself is a 303. handleAuth therefore commits, and
    // whatever the handler wrote before this point is kept.
    Reply errorRedirect(const QString &redirect, bool pkce, int status, const QString &code,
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
        // A status without a matching word, such as 404 or 422, sends only error_code and
        // error_description.
        if (!oauth.isEmpty())
            params << qMakePair(u"error"_s, oauth);
        params << qMakePair(u"error_code"_s, code) << qMakePair(u"error_description"_s, description);
        QString target = redirect;
        // PKCE clients get the parameters in the query as well as in the fragment, because a
        // server reading the redirect sees only the query. The empty sb entry goes into the
        // fragment alone.
        if (pkce)
            target = appendParams(target, params, false);
        auto fragment = params;
        fragment << qMakePair(u"sb"_s, QString());
        return Reply::redirect(303, appendParams(target, fragment, true));
    }

    // Hands a finished session to the application in the address fragment, which browsers do not
    // send to the server in the request. The type is left out when empty, as in provider sign-ins,
    // and the provider token likewise.
    Reply sessionRedirect(const QString &redirect, const QJsonObject &session, const QString &type, int status = 303,
                          const QString &providerToken = {})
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
        return Reply::redirect(status, appendParams(redirect, params, true));
    }

    // Marks the newest flow state of this kind for the user as completed; its code goes back.
    std::optional<QString> completeFlow(const QString &userId, const QString &authMethod)
    {
        // Only the newest state of that kind is completed, so older attempts by the same user keep
        // no usable code. Setting auth_code_issued_at makes the code valid and starts the lifetime
        // that authToken measures. Nothing is returned when the user has no such state.
        const DbResult r = q(u"update auth.flow_state set auth_code_issued_at = now(), updated_at = now() "
                             "where id = (select id from auth.flow_state where user_id = ?::uuid "
                             "and authentication_method = ? order by created_at desc limit 1) returning auth_code"_s,
                             {userId, authMethod});
        if (!r.ok || r.isEmpty())
            return std::nullopt;
        return r.text();
    }
};

// Entry point of the auth routes. The key check and the NUL check come before the database is
// touched; then one transaction is opened and the handler for path and method runs inside it.
// Whether its writes last is decided here by the reply's status, so handlers undo their work by
// returning an error. A handler that wants its writes kept in spite of an error sets the x-sb-keep
// header.
Reply Server::handleAuth(const Request &request, const QString &subPath)
{
    AuthOps ops(*this, request);
    // Browser-opened routes need no key.
    static const QSet<QString> open{u"/verify"_s, u"/callback"_s, u"/authorize"_s, u"/_consent"_s,
                                    u"/_consent/confirm"_s, u"/.well-known/jwks.json"_s};
    if (!open.contains(subPath)) {
        if (auto denied = checkApiKey(request))
            return *denied;
    }
    // NUL cannot be stored or compared: such input is refused before it reaches the database.
    {
        bool nul = false;
        for (const auto &[k, v] : request.query)
            nul = nul || k.contains(QChar(0)) || v.contains(QChar(0));
        // A form body has to be parsed first, since a NUL arrives there percent-encoded and shows
        // up only after decoding.
        if (request.header("content-type").contains("application/x-www-form-urlencoded")) {
            for (const auto &[k, v] : parseForm(request.body))
                nul = nul || k.contains(QChar(0)) || v.contains(QChar(0));
        }
        // A body that is not JSON gives an empty document and passes as an empty object. Reporting
        // it is left to the handlers.
        const QJsonDocument body = QJsonDocument::fromJson(request.body);
        nul = nul || containsNul(body.isArray() ? QJsonValue(body.array()) : QJsonValue(body.object()));
        if (nul) {
            // The answer follows the route: a password sign-in gets the same reply as a wrong
            // password, and a NUL in the address is reported as a bad address.
            const QJsonObject b = body.object();
            if (subPath == u"/token"_s && request.queryValue(u"grant_type"_s) == u"password"_s)
                return ops.error(400, u"invalid_credentials"_s, u"Invalid login credentials"_s);
            if (b.value(u"email"_s).toString().contains(QChar(0)))
                return ops.error(400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
            return ops.error(400, u"validation_failed"_s, u"Input may not contain NUL characters"_s);
        }
    }
    // The stand-in providers exist only when enabled.
    if (!m_config.localProviders && (subPath == u"/_consent"_s || subPath == u"/_consent/confirm"_s))
        return Reply::raw(404, "Not found", "text/plain; charset=utf-8");
    QString dbError;
    // The connection must be open before the transaction object below is made, since that starts
    // on it straight away.
    if (!m_authDb->ensureOpen(&dbError))
        return ops.error(503, u"unexpected_failure"_s, u"Database is unavailable"_s);
    const QByteArray &m = request.method;
    Reply reply;
    bool known = true;
    // Each auth request is one transaction on the auth connection, rolled back unless committed.
    Transaction tx(*m_authDb);
    if (!tx.active())
        return ops.error(503, u"unexpected_failure"_s, u"Database is unavailable"_s);
    // Path and method must both fit, so a known path with another method ends in the 404 too. The
    // identity routes do not collide, because the prefix test applies to DELETE only. mid(17)
    // drops "/user/identities/", which is 17 characters long, and leaves the id.
    if (subPath == u"/signup"_s && m == "POST")
        reply = authSignup(request);
    else if (subPath == u"/token"_s && m == "POST")
        reply = authToken(request);
    else if (subPath == u"/logout"_s && m == "POST")
        reply = authLogout(request);
    else if (subPath == u"/recover"_s && m == "POST")
        reply = authRecover(request);
    else if (subPath == u"/resend"_s && m == "POST")
        reply = authResend(request);
    else if (subPath == u"/verify"_s && m == "GET")
        reply = authVerify(request);
    else if (subPath == u"/user"_s && m == "GET")
        reply = authGetUser(request);
    else if (subPath == u"/user"_s && m == "PUT")
        reply = authUpdateUser(request);
    else if (subPath.startsWith(u"/user/identities/"_s) && m == "DELETE")
        reply = authUnlinkIdentity(request, subPath.mid(17));
    else if (subPath == u"/user/identities/authorize"_s && m == "GET")
        reply = ops.error(404, u"manual_linking_disabled"_s, u"Manual linking is disabled"_s);
    else if (subPath == u"/authorize"_s && m == "GET")
        reply = authAuthorize(request);
    else if (subPath == u"/_consent"_s && m == "GET")
        reply = authConsentPage(request);
    else if (subPath == u"/_consent"_s && m == "POST")
        reply = authConsentDecision(request);
    else if (subPath == u"/_consent/confirm"_s && m == "GET")
        reply = authConsentConfirm(request);
    else if (subPath == u"/settings"_s && m == "GET")
        reply = authSettings();
    else if (subPath == u"/health"_s && m == "GET")
        reply = Reply::json(200, QJsonObject{{u"name"_s, u"GoTrue"_s}, {u"description"_s, u"Tidelark local auth"_s}});
    else if (subPath == u"/.well-known/jwks.json"_s && m == "GET")
        reply = Reply::json(200, QJsonObject{{u"keys"_s, QJsonArray{}}});
    else
        known = false;
    if (!known)
        return ops.error(404, u"not_found"_s, u"Not found"_s);
    // Failed requests leave nothing behind, except the sessions a reused refresh token revokes.
    if (reply.status < 400 || reply.status == 303 || reply.headers.contains({"x-sb-keep", "1"}))
        tx.commit();
    // The marker is meant for this function alone, so it is taken out before the reply leaves.
    reply.headers.removeAll({"x-sb-keep", "1"});
    return reply;
}

// Both providers follow localProviders, the same setting authAuthorize tests, so a client that
// reads this is not offered a provider that would be refused.
Reply Server::authSettings() const
{
    return Reply::json(200, QJsonObject{{u"external"_s, QJsonObject{{u"email"_s, true}, {u"google"_s, m_config.localProviders},
                                                                    {u"apple"_s, m_config.localProviders}, {u"phone"_s, false}}},
                                        {u"disable_signup"_s, m_config.disableSignup},
                                        {u"mailer_autoconfirm"_s, m_config.autoconfirm},
                                        {u"phone_autoconfirm"_s, false},
                                        {u"sms_provider"_s, u""_s}});
}

// A taken address ends in one of three ways: an open refusal with autoconfirm, a look-alike answer
// when confirmed, or a new link when not. A free address gets a user and an email identity,
// followed by a session with autoconfirm or a confirmation mail without it.
Reply Server::authSignup(const Request &request)
{
    AuthOps ops(*this, request);
    // Counted before anything is parsed or hashed, so refused requests cost little.
    if (ops.limited(u"signup"_s))
        return ops.rateLimited();
    if (m_config.disableSignup)
        return ops.error(422, u"signup_disabled"_s, u"Signups not allowed for this instance"_s);
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject())
        return ops.error(400, u"bad_json"_s, u"Could not parse request body as JSON"_s);
    const QJsonObject b = doc.object();
    const QString email = b.value(u"email"_s).toString().trimmed().toLower();
    const QString password = b.value(u"password"_s).toString();
    if (email.isEmpty() || !validEmail(email))
        return ops.error(400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
    if (password.isEmpty())
        return ops.error(400, u"validation_failed"_s, u"Signup requires a valid password"_s);
    if (auto e = ops.checkPassword(password))
        return *e;
    QString challenge, method;
    if (auto e = ops.pkceFields(b, &challenge, &method))
        return *e;
    const QJsonObject data = b.value(u"data"_s).toObject();
    const QString redirect = ops.redirectTarget();

    // The second column says whether the address is confirmed, which decides between the
    // look-alike answer and a new link.
    const DbResult existing = ops.q(u"select id, email_confirmed_at is not null from auth.users where lower(email) = ?"_s,
                                    {email});
    if (!existing.ok)
        return ops.internal(existing);
    if (!existing.isEmpty()) {
        const QString id = existing.text(0, 0);
        const bool confirmed = existing.value(0, 1).toBool();
        // With autoconfirm a new sign-up is answered with a session, which a taken address must
        // not get. No look-alike answer is possible then, so this mode says openly that the
        // account exists.
        if (m_config.autoconfirm)
            return ops.error(422, u"user_already_exists"_s, u"User already registered"_s);
        if (confirmed) {
            // Same answer shape as a new sign-up, so addresses cannot be probed.
            const QString ts = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
            // The id is freshly made and belongs to no row. Nothing is written and no mail is
            // sent.
            return ops.ok(QJsonObject{{u"id"_s, newUuid()}, {u"aud"_s, u"authenticated"_s},
                                      {u"role"_s, u"authenticated"_s}, {u"email"_s, email}, {u"phone"_s, u""_s},
                                      {u"confirmation_sent_at"_s, ts},
                                      {u"app_metadata"_s, QJsonObject{{u"provider"_s, u"email"_s},
                                                                      {u"providers"_s, QJsonArray{u"email"_s}}}},
                                      {u"user_metadata"_s, data}, {u"identities"_s, QJsonArray{}},
                                      {u"created_at"_s, ts}, {u"updated_at"_s, ts}, {u"is_anonymous"_s, false}});
        }
        // The account exists but was never confirmed. Only a fresh link goes out; the password and
        // data of this second attempt are not stored, so the first ones remain in force.
        if (auto e = ops.mailWindow(email, u"confirmation"_s))
            return *e;
        if (!ops.sendConfirmation(id, email, challenge, method, redirect))
            return ops.error(500, u"unexpected_failure"_s, u"Error sending confirmation email"_s);
        return ops.ok(ops.userJson(id));
    }

    const QString id = newUuid();
    const QString meta = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    // The password is hashed inside the database with a new salt and the configured cost.
    // email_confirmed_at stays null unless autoconfirm is on, and a null there is what makes the
    // password grant answer email_not_confirmed.
    DbResult r = ops.q(u"insert into auth.users (id, email, encrypted_password, raw_app_meta_data, raw_user_meta_data, "
                       "email_confirmed_at) values (?::uuid, ?, extensions.crypt(?, extensions.gen_salt('bf', ?::int)), "
                       "'{\"provider\":\"email\",\"providers\":[\"email\"]}'::jsonb, ?::jsonb, "
                       "case when ?::boolean then now() end)"_s,
                       {id, email, password, m_config.bcryptCost, meta, m_config.autoconfirm ? u"true"_s : u"false"_s});
    if (!r.ok)
        return ops.internal(r);
    // The client's data goes in first and the server's fields afterwards, so a client cannot set
    // its own sub, email or email_verified in the identity by putting them into data. For the
    // email provider the user id also serves as provider_id.
    QJsonObject identityData = data;
    identityData.insert(u"sub"_s, id);
    identityData.insert(u"email"_s, email);
    identityData.insert(u"email_verified"_s, m_config.autoconfirm);
    identityData.insert(u"phone_verified"_s, false);
    r = ops.q(u"insert into auth.identities (provider_id, user_id, identity_data, provider) "
              "values (?, ?::uuid, ?::jsonb, 'email')"_s,
              {id, id, QString::fromUtf8(QJsonDocument(identityData).toJson(QJsonDocument::Compact))});
    if (!r.ok)
        return ops.internal(r);
    if (m_config.autoconfirm) {
        const auto session = ops.issueSession(id, u"password"_s);
        if (!session)
            return ops.error(500, u"unexpected_failure"_s, u"Could not create a session"_s);
        return ops.ok(*session);
    }
    // A refusal here is a 429, so the user and identity inserted above are rolled back and the
    // address stays free for a later attempt. The same holds for the 500 below.
    if (auto e = ops.mailWindow(email, u"confirmation"_s))
        return *e;
    if (!ops.sendConfirmation(id, email, challenge, method, redirect))
        return ops.error(500, u"unexpected_failure"_s, u"Error sending confirmation email"_s);
    return ops.ok(ops.userJson(id));
}

// Three grants share this route: a password, a refresh token, or a PKCE code with its verifier.
// Each ends in the same session object, but only the password and PKCE grants open a new session;
// a refresh stays in the old one.
Reply Server::authToken(const Request &request)
{
    AuthOps ops(*this, request);
    if (ops.limited(u"token"_s))
        return ops.rateLimited();
    const QString grant = request.queryValue(u"grant_type"_s);
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject())
        return ops.error(400, u"bad_json"_s, u"Could not parse request body as JSON"_s);
    const QJsonObject b = doc.object();

    if (grant == u"password"_s) {
        const QString email = b.value(u"email"_s).toString().trimmed().toLower();
        const QString password = b.value(u"password"_s).toString();
        // Failed guesses count per account as well, whichever address they come from.
        if (m_limiter.exceeded(u"account"_s, email))
            return ops.rateLimited();
        // Accounts without an address store an empty one, so the last condition keeps an empty
        // input from finding them. A null banned_until becomes false through coalesce.
        const DbResult r = ops.q(u"select id, encrypted_password, email_confirmed_at is not null, "
                                 "coalesce(banned_until > now(), false) from auth.users where lower(email) = ? and email <> ''"_s,
                                 {email});
        if (!r.ok)
            return ops.internal(r);
        // Unknown address, no password and wrong password answer alike, after one bcrypt round each.
        const QString stored = r.isEmpty() ? QString() : r.text(0, 1);
        // crypt() takes salt and cost from its second argument, so hashing the right password
        // against the stored hash gives that same hash again.
        const DbResult check = ops.q(u"select extensions.crypt(?, ?)"_s, {password, stored.isEmpty() ? ops.dummyHash() : stored});
        // The stored hash must not be empty: when the dummy hash was used, a match must never
        // count. The comparison takes constant time, so it does not show how many leading
        // characters agreed.
        const bool match = !stored.isEmpty() && check.ok && constantTimeEquals(check.text().toUtf8(), stored.toUtf8());
        if (r.isEmpty() || !match || email.isEmpty()) {
            // Only failures are counted, so signing in correctly does not use up the account's
            // allowance.
            m_limiter.count(u"account"_s, email);
            return ops.error(400, u"invalid_credentials"_s, u"Invalid login credentials"_s);
        }
        // Whether an account is unconfirmed or banned is told only after the password has matched.
        // Moved further up, these replies would tell anyone which addresses have an account.
        if (!r.value(0, 2).toBool())
            return ops.error(400, u"email_not_confirmed"_s, u"Email not confirmed"_s);
        if (r.value(0, 3).toBool())
            return ops.error(400, u"user_banned"_s, u"User is banned"_s);
        const auto session = ops.issueSession(r.text(0, 0), u"password"_s);
        if (!session)
            return ops.error(500, u"unexpected_failure"_s, u"Could not create a session"_s);
        ops.q(u"update auth.identities set last_sign_in_at = now() where user_id = ?::uuid and provider = 'email'"_s,
              {r.text(0, 0)});
        return ops.ok(*session);
    }

    if (grant == u"refresh_token"_s) {
        const QString token = b.value(u"refresh_token"_s).toString();
        // Tokens from randomToken are 32 characters long, so much shorter text is refused without
        // a query.
        if (token.size() < 12)
            return ops.error(400, u"validation_failed"_s, u"Refresh token is not valid"_s);
        const QString hash = sha256Hex(token);
        // The join makes tokens of a deleted session unfindable. The row lock puts two refreshes
        // with the same token in order: the second waits and then sees it revoked. The last column
        // is the number of seconds since the session was last refreshed or, if it never was, since
        // the token row changed.
        const DbResult r = ops.q(u"select t.id, t.user_id, t.session_id, t.revoked, "
                                 "extract(epoch from now() - coalesce(s.refreshed_at, t.updated_at)) "
                                 "from auth.refresh_tokens t join auth.sessions s on s.id = t.session_id "
                                 "where t.token = ? for update of t"_s,
                                 {hash});
        if (!r.ok)
            return ops.internal(r);
        if (r.isEmpty())
            return ops.error(400, u"refresh_token_not_found"_s, u"Invalid Refresh Token: Refresh Token Not Found"_s);
        const QString userId = r.text(0, 1);
        const QString sessionId = r.text(0, 2);
        if (r.value(0, 3).toBool()) {
            // A retired token: tolerated when it is the parent of the active one or the reuse
            // window is still open (the client lost the previous answer); the active token is
            // handed out again. Anything else revokes the whole session.
            const DbResult active = ops.q(u"select token, parent from auth.refresh_tokens "
                                          "where session_id = ?::uuid and not revoked order by id desc limit 1"_s,
                                          {sessionId});
            // The active token names this one as its parent, so this was the last token exchanged
            // and the answer may have been lost on the way. This is tolerated however long ago it
            // was.
            const bool isParent = !active.isEmpty() && active.text(0, 1) == hash;
            const bool inWindow = r.value(0, 4).toDouble() < double(m_config.refreshReuseSecs);
            // With a reuse window of 10 seconds, a token two generations old is still accepted 3
            // seconds after the last refresh, but 5 minutes later it ends the session. With no
            // active token left there is nothing to continue, so the session ends as well.
            if (active.isEmpty() || (!isParent && !inWindow)) {
                ops.q(u"delete from auth.sessions where id = ?::uuid"_s, {sessionId});
                Reply e = ops.error(400, u"refresh_token_already_used"_s, u"Invalid Refresh Token: Already Used"_s);
                // Without this marker the 400 would roll back the deletion just made, and the
                // session would live on.
                e.setHeader("x-sb-keep", "1");
                return e;
            }
            // Only the digest of the active token is stored, so a second child is minted beside it;
            // the active one stays valid for whichever client holds it.
            const QString fresh = randomToken();
            // The new child names the retired token as its parent, so a client that loses this
            // answer too can try again with the same token. refreshed_at is left alone, so such
            // retries do not keep the reuse window open.
            ops.q(u"insert into auth.refresh_tokens (token, user_id, session_id, parent) values (?, ?::uuid, ?::uuid, ?)"_s,
                  {sha256Hex(fresh), userId, sessionId, hash});
            return ops.ok(ops.sessionObject(userId, sessionId, fresh, u"token_refresh"_s));
        }
        const QString fresh = randomToken();
        // The normal exchange retires the old token and then adds its child. Both happen in one
        // transaction: if the insert fails, the error rolls the revocation back and the client's
        // old token still works.
        DbResult w = ops.q(u"update auth.refresh_tokens set revoked = true, updated_at = now() where token = ?"_s, {hash});
        if (!w.ok)
            return ops.internal(w);
        w = ops.q(u"insert into auth.refresh_tokens (token, user_id, session_id, parent) values (?, ?::uuid, ?::uuid, ?)"_s,
                  {sha256Hex(fresh), userId, sessionId, hash});
        if (!w.ok)
            return ops.internal(w);
        // Starts the reuse window that is checked when a retired token comes back.
        ops.q(u"update auth.sessions set refreshed_at = now(), updated_at = now() where id = ?::uuid"_s, {sessionId});
        return ops.ok(ops.sessionObject(userId, sessionId, fresh, u"token_refresh"_s));
    }

    if (grant == u"pkce"_s) {
        const QString code = b.value(u"auth_code"_s).toString();
        const QString verifier = b.value(u"code_verifier"_s).toString();
        if (code.isEmpty() || verifier.isEmpty())
            return ops.error(400, u"validation_failed"_s,
                             u"invalid request: both auth code and code verifier should be non-empty"_s);
        // A code counts only once it was issued to a known user, that is after the mail link was
        // followed or the provider consent was finished. Codes of flows still waiting look the
        // same as unknown ones.
        const DbResult r = ops.q(u"select id, user_id, code_challenge, code_challenge_method, authentication_method, "
                                 "provider_type, extract(epoch from now() - coalesce(auth_code_issued_at, created_at)) "
                                 "from auth.flow_state where auth_code = ? and auth_code_issued_at is not null "
                                 "and user_id is not null"_s,
                                 {code});
        if (!r.ok)
            return ops.internal(r);
        if (r.isEmpty())
            return ops.error(404, u"flow_state_not_found"_s, u"invalid flow state, no valid flow state found"_s);
        // The age runs from the issue of the code, not from the start of the flow, so time spent
        // waiting for the mail does not count.
        if (r.value(0, 6).toDouble() > double(m_config.flowStateExpirySecs)) {
            ops.q(u"delete from auth.flow_state where id = ?::uuid"_s, {r.text(0, 0)});
            Reply e = ops.error(422, u"flow_state_expired"_s, u"Flow state has expired"_s);
            // Keeps the deletion of the expired flow although the reply is an error.
            e.setHeader("x-sb-keep", "1");
            return e;
        }
        const QString challenge = r.text(0, 2);
        const QString method = r.text(0, 3).toLower();
        // For s256 the challenge is the base64url text of the verifier's SHA-256 digest; any other
        // stored method compares the verifier itself. pkceFields lets in only s256 and plain.
        const QByteArray computed = method == u"s256"_s
            ? base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256))
            : verifier.toUtf8();
        // A wrong verifier leaves the flow in place, since the delete comes only afterwards, so
        // the right client can still redeem its code.
        if (challenge.isEmpty() || !constantTimeEquals(computed, challenge.toUtf8()))
            return ops.error(400, u"bad_code_verifier"_s,
                             u"code challenge does not match previously saved code verifier"_s);
        // Removing the row makes the code usable once. If the session below cannot be created, the
        // 500 brings the row back.
        ops.q(u"delete from auth.flow_state where id = ?::uuid"_s, {r.text(0, 0)});
        const QString authMethod = r.text(0, 4);
        // A sign-up link, stored as "email/signup", falls into the last case and is reported as
        // otp. The provider name is passed on for oauth alone, because provider_type holds "email"
        // or "recovery" in the other flows.
        const QString amr = authMethod == u"oauth"_s ? u"oauth"_s
            : authMethod == u"recovery"_s            ? u"recovery"_s
            : authMethod == u"email_change"_s        ? u"email_change"_s
                                                     : u"otp"_s;
        const auto session = ops.issueSession(r.text(0, 1), amr,
                                              authMethod == u"oauth"_s ? r.text(0, 5) : QString());
        if (!session)
            return ops.error(500, u"unexpected_failure"_s, u"Could not create a session"_s);
        return ops.ok(*session);
    }
    return ops.error(400, u"invalid_credentials"_s, u"unsupported_grant_type"_s);
}

Reply Server::authLogout(const Request &request)
{
    AuthOps ops(*this, request);
    AuthOps::Bearer who;
    if (auto e = ops.bearer(&who))
        return *e;
    // A missing scope means global. An empty one, as in "scope=", counts as given and is refused
    // as unsupported.
    const QString scope = request.hasQuery(u"scope"_s) ? request.queryValue(u"scope"_s) : u"global"_s;
    DbResult r;
    // Only session rows are deleted. That is enough to end access: bearer() looks for the session,
    // and the refresh grant joins it.
    if (scope == u"local"_s)
        r = ops.q(u"delete from auth.sessions where id = ?::uuid"_s, {who.sessionId});
    else if (scope == u"global"_s)
        r = ops.q(u"delete from auth.sessions where user_id = ?::uuid"_s, {who.userId});
    else if (scope == u"others"_s)
        r = ops.q(u"delete from auth.sessions where user_id = ?::uuid and id <> ?::uuid"_s, {who.userId, who.sessionId});
    else
        return ops.error(400, u"validation_failed"_s, u"Unsupported logout scope \"%1\""_s.arg(scope));
    if (!r.ok)
        return ops.internal(r);
    return Reply::empty(204);
}

// Sends a recovery link if the address has an account. The reply is the same empty object either
// way, and the steps that can refuse a request come before the lookup, so a refusal says nothing
// about the account.
Reply Server::authRecover(const Request &request)
{
    AuthOps ops(*this, request);
    if (ops.limited(u"otp"_s))
        return ops.rateLimited();
    const QJsonObject b = ops.body();
    const QString email = b.value(u"email"_s).toString().trimmed().toLower();
    if (!validEmail(email))
        return ops.error(400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
    QString challenge, method;
    if (auto e = ops.pkceFields(b, &challenge, &method))
        return *e;
    // Recorded before the account is looked up, so asking twice gives the same 429 for a known and
    // an unknown address.
    if (auto e = ops.mailWindow(email, u"recovery"_s))
        return *e;
    const QString redirect = ops.redirectTarget();
    const DbResult user = ops.q(u"select id from auth.users where lower(email) = ?"_s, {email});
    if (!user.ok)
        return ops.internal(user);
    if (!user.isEmpty()) {
        const QString id = user.text();
        const bool pkce = !challenge.isEmpty();
        const QString token = AuthOps::linkToken(email, pkce);
        if (pkce)
            ops.createFlowState(id, challenge, method, u"recovery"_s, u"recovery"_s, redirect);
        // Overwrites an earlier token, so only the newest recovery link works. recovery_sent_at
        // starts the lifetime that authVerify checks.
        ops.q(u"update auth.users set recovery_token = ?, recovery_sent_at = now() where id = ?::uuid"_s, {token, id});
        ops.sendMail(email, u"recovery"_s, ops.verifyLink(token, u"recovery"_s, redirect));
    }
    return ops.ok(QJsonObject{});
}

// Sends a sign-up or address-change link again. Whether there was anything to send is not shown:
// the reply is an empty object in both cases.
Reply Server::authResend(const Request &request)
{
    AuthOps ops(*this, request);
    if (ops.limited(u"otp"_s))
        return ops.rateLimited();
    const QJsonObject b = ops.body();
    const QString type = b.value(u"type"_s).toString();
    const QString email = b.value(u"email"_s).toString().trimmed().toLower();
    if (type != u"signup"_s && type != u"email_change"_s)
        return ops.error(400, u"validation_failed"_s, u"Missing one of these types: signup, email_change, sms, phone_change"_s);
    if (!validEmail(email))
        return ops.error(400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
    QString challenge, method;
    if (auto e = ops.pkceFields(b, &challenge, &method))
        return *e;
    // The sign-up case uses the same kind as authSignup, so a resend right after signing up has to
    // wait for that window.
    if (auto e = ops.mailWindow(email, type == u"signup"_s ? u"confirmation"_s : u"email_change"_s))
        return *e;
    const QString redirect = ops.redirectTarget();
    if (type == u"signup"_s) {
        // Confirmed accounts are left out, so they get no further confirmation mail.
        const DbResult u = ops.q(u"select id from auth.users where lower(email) = ? and email_confirmed_at is null"_s,
                                 {email});
        if (!u.isEmpty())
            ops.sendConfirmation(u.text(), email, challenge, method, redirect);
    } else {
        // The request names the current address, while the mail goes to the new one. The stored
        // token is sent again, not replaced. It is empty once the new address has confirmed, and
        // then nothing is sent.
        const DbResult u = ops.q(u"select id, email_change, email_change_token_new from auth.users "
                                 "where lower(email) = ? and coalesce(email_change, '') <> ''"_s,
                                 {email});
        if (!u.isEmpty() && !u.text(0, 2).isEmpty())
            ops.sendMail(u.text(0, 1), u"email_change_new"_s,
                         ops.verifyLink(u.text(0, 2), u"email_change"_s, redirect));
    }
    return ops.ok(QJsonObject{});
}

// Opened from a mail link. The type chooses the token column; a valid token is used up and its
// effect applied. Then the browser goes back to the application with a code for PKCE flows or with
// a whole session otherwise. Most failures past the token lookup also travel as redirects, since a
// person is looking at the browser.
Reply Server::authVerify(const Request &request)
{
    AuthOps ops(*this, request);
    const QString token = request.queryValue(u"token"_s);
    QString type = request.queryValue(u"type"_s);
    if (token.isEmpty() || type.isEmpty())
        return ops.error(400, u"validation_failed"_s, u"Verify requires a token or a token hash"_s);
    if (ops.limited(u"verify"_s))
        return ops.rateLimited();
    const QString redirect = ops.redirectTarget();
    const bool pkce = token.startsWith(u"pkce_"_s);
    auto expired = [&] {
        return ops.errorRedirect(redirect, pkce, 403, u"otp_expired"_s, u"Email link is invalid or has expired"_s);
    };
    const qint64 expiry = m_config.otpExpirySecs;

    QString userId;
    QString flowMethod;
    QString sessionType = type;
    if (type == u"signup"_s || type == u"email"_s || type == u"invite"_s) {
        // Checking and using up the token are one statement, so a second click finds no row. The
        // lifetime is part of the condition: with 3600 seconds, a link sent 61 minutes ago updates
        // nothing. An empty column means no link is pending and must never match. coalesce keeps
        // the first confirmation time.
        const DbResult r = ops.q(u"update auth.users set email_confirmed_at = coalesce(email_confirmed_at, now()), "
                                 "confirmation_token = '', updated_at = now(), "
                                 "raw_user_meta_data = raw_user_meta_data || '{\"email_verified\": true}'::jsonb "
                                 "where confirmation_token = ? and confirmation_token <> '' "
                                 "and confirmation_sent_at > now() - make_interval(secs => ?::int) returning id"_s,
                                 {token, expiry});
        if (!r.ok)
            return ops.internal(r);
        if (r.isEmpty())
            return expired();
        userId = r.text();
        ops.q(u"update auth.identities set identity_data = identity_data || '{\"email_verified\": true}'::jsonb "
              "where user_id = ?::uuid and provider = 'email'"_s,
              {userId});
        // Must be the same text sendConfirmation gave to createFlowState, as completeFlow searches
        // by it. The session type becomes signup for the email and invite links too.
        flowMethod = u"email/signup"_s;
        sessionType = u"signup"_s;
    } else if (type == u"recovery"_s || type == u"magiclink"_s) {
        // Following this link proves access to the mailbox, so an address not yet confirmed
        // becomes confirmed here as well.
        const DbResult r = ops.q(u"update auth.users set recovery_token = '', "
                                 "email_confirmed_at = coalesce(email_confirmed_at, now()), updated_at = now() "
                                 "where recovery_token = ? and recovery_token <> '' "
                                 "and recovery_sent_at > now() - make_interval(secs => ?::int) returning id"_s,
                                 {token, expiry});
        if (!r.ok)
            return ops.internal(r);
        if (r.isEmpty())
            return expired();
        userId = r.text();
        flowMethod = u"recovery"_s;
    } else if (type == u"email_change"_s) {
        // Either of the two mailed tokens finds the row, and the second column tells which one it
        // was. The lock makes two links opened at once run one after the other, so the second sees
        // the status the first one wrote.
        const DbResult r = ops.q(u"select id, email_change_token_new = ?, email_change_confirm_status, email_change "
                                 "from auth.users where (email_change_token_new = ? or email_change_token_current = ?) "
                                 "and ? <> '' and email_change_sent_at > now() - make_interval(secs => ?::int) "
                                 "for update"_s,
                                 {token, token, token, token, expiry});
        if (!r.ok)
            return ops.internal(r);
        if (r.isEmpty())
            return expired();
        userId = r.text(0, 0);
        const bool isNew = r.value(0, 1).toBool();
        const int status = r.value(0, 2).toInt();
        // The status counts confirmations. At 0 this link is the first: its token is cleared, the
        // status becomes 1 and the address stays as it is. At 1 this is the last link needed.
        // authUpdateUser stores 1 from the start when there is no old address, so a single link is
        // enough then.
        if (status == 0) {
            // The first of the two links: remember it and ask for the other one.
            ops.q(isNew ? u"update auth.users set email_change_token_new = '', email_change_confirm_status = 1 where id = ?::uuid"_s
                        : u"update auth.users set email_change_token_current = '', email_change_confirm_status = 1 where id = ?::uuid"_s,
                  {userId});
            const QList<QPair<QString, QString>> message{
                {u"message"_s, u"Confirmation link accepted. Please proceed to confirm link sent to the other email"_s}};
            QString target = redirect;
            if (pkce)
                target = appendParams(target, message, false);
            auto fragment = message;
            fragment << qMakePair(u"sb"_s, QString());
            return Reply::redirect(303, appendParams(target, fragment, true));
        }
        const QString newEmail = r.text(0, 3);
        // The address was free when the change was asked for, but another account may have taken
        // it since.
        const DbResult clash = ops.q(u"select 1 from auth.users where lower(email) = lower(?) and id <> ?::uuid"_s,
                                     {newEmail, userId});
        if (!clash.isEmpty())
            return ops.errorRedirect(redirect, pkce, 422, u"email_exists"_s,
                                     u"A user with this email address has already been registered"_s);
        // All assignments in an UPDATE read the old row, so email receives the pending address
        // although email_change is emptied in the same statement. Both tokens go too, which ends
        // the change.
        ops.q(u"update auth.users set email = lower(email_change), email_change = '', email_change_token_new = '', "
              "email_change_token_current = '', email_change_confirm_status = 0, updated_at = now(), "
              "email_confirmed_at = now() where id = ?::uuid"_s,
              {userId});
        // The inner select reads the address the statement above has just written, so the order of
        // the two matters.
        ops.q(u"update auth.identities set identity_data = identity_data || jsonb_build_object('email', "
              "(select email from auth.users where id = ?::uuid)), updated_at = now() "
              "where user_id = ?::uuid and provider = 'email'"_s,
              {userId, userId});
        flowMethod = u"email_change"_s;
    } else {
        return ops.error(400, u"validation_failed"_s, u"Verify requires a verification type"_s);
    }

    // A PKCE client gets only a code and opens its session later through authToken with the
    // verifier, so no token appears in the address. If no flow state is found, the reply is still
    // a 303 and is committed, so the link remains used.
    if (pkce) {
        const auto code = ops.completeFlow(userId, flowMethod);
        if (!code)
            return ops.errorRedirect(redirect, true, 404, u"flow_state_not_found"_s,
                                     u"invalid flow state, no valid flow state found"_s);
        return Reply::redirect(303, appendParams(redirect, {{u"code"_s, *code}}, false));
    }
    // A recovery keeps its own method name in the token; the other link types are recorded as otp.
    const auto session = ops.issueSession(userId, type == u"recovery"_s ? u"recovery"_s : u"otp"_s);
    if (!session)
        return ops.errorRedirect(redirect, false, 500, u"unexpected_failure"_s, u"Could not create a session"_s);
    return ops.sessionRedirect(redirect, *session, sessionType);
}

Reply Server::authGetUser(const Request &request)
{
    AuthOps ops(*this, request);
    AuthOps::Bearer who;
    if (auto e = ops.bearer(&who))
        return *e;
    // Read from the database and not from the token's claims, so changes made since the token was
    // issued are visible.
    return ops.ok(ops.userJson(who.userId));
}

// Applies data, password and address in that order within one transaction. A refusal in a later
// part also undoes the earlier ones: a valid password sent with a taken address changes nothing.
Reply Server::authUpdateUser(const Request &request)
{
    AuthOps ops(*this, request);
    if (ops.limited(u"otp"_s))
        return ops.rateLimited();
    AuthOps::Bearer who;
    if (auto e = ops.bearer(&who))
        return *e;
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject())
        return ops.error(400, u"bad_json"_s, u"Could not parse request body as JSON"_s);
    const QJsonObject b = doc.object();
    // Refused as a whole instead of being ignored, because users may not edit these fields of
    // their own account.
    if (b.contains(u"app_metadata"_s))
        return ops.error(403, u"not_admin"_s, u"User not allowed"_s);
    const QString redirect = ops.redirectTarget();

    if (b.contains(u"data"_s)) {
        // Anything that is not an object becomes an empty one, and merging that changes no key.
        const QString data = QString::fromUtf8(QJsonDocument(b.value(u"data"_s).toObject()).toJson(QJsonDocument::Compact));
        // Key-by-key merge; a null value removes the key.
        const DbResult r = ops.q(u"update auth.users set raw_user_meta_data = coalesce((select jsonb_object_agg(k, v) "
                                 "from jsonb_each(raw_user_meta_data || ?::jsonb) e(k, v) where v <> 'null'::jsonb), '{}'), "
                                 "updated_at = now() where id = ?::uuid"_s,
                                 {data, who.userId});
        if (!r.ok)
            return ops.internal(r);
    }

    if (b.contains(u"password"_s)) {
        const QString password = b.value(u"password"_s).toString();
        if (auto e = ops.checkPassword(password))
            return *e;
        // Hashing the new password with the old hash's salt and cost gives the old hash exactly
        // when the two are the same. An account without a password yields false through coalesce.
        const DbResult same = ops.q(u"select coalesce(encrypted_password = extensions.crypt(?, encrypted_password), false) "
                                    "from auth.users where id = ?::uuid"_s,
                                    {password, who.userId});
        if (same.value(0, 0).toBool())
            return ops.error(422, u"same_password"_s, u"New password should be different from the old password."_s);
        // Links mailed earlier stop working along with the old password. This has to stay ahead of
        // the address part below, or it would wipe the change tokens which that part stores in the
        // same request.
        DbResult r = ops.q(u"update auth.users set encrypted_password = extensions.crypt(?, extensions.gen_salt('bf', ?::int)), "
                           "confirmation_token = '', recovery_token = '', email_change_token_new = '', "
                           "email_change_token_current = '', email_change = '', updated_at = now() where id = ?::uuid"_s,
                           {password, m_config.bcryptCost, who.userId});
        if (!r.ok)
            return ops.internal(r);
        // Other sessions end; the one making the change stays.
        ops.q(u"delete from auth.sessions where user_id = ?::uuid and id <> ?::uuid"_s, {who.userId, who.sessionId});
    }

    if (b.contains(u"email"_s)) {
        const QString email = b.value(u"email"_s).toString().trimmed().toLower();
        if (!validEmail(email))
            return ops.error(400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
        const DbResult current = ops.q(u"select email from auth.users where id = ?::uuid"_s, {who.userId});
        const QString oldEmail = current.text();
        // Sending the address the account already has is no change: no mail goes out and no window
        // is used.
        if (email != oldEmail) {
            const DbResult taken = ops.q(u"select 1 from auth.users where lower(email) = ? and id <> ?::uuid"_s,
                                         {email, who.userId});
            if (!taken.isEmpty())
                return ops.error(422, u"email_exists"_s, u"A user with this email address has already been registered"_s);
            QString challenge, method;
            if (auto e = ops.pkceFields(b, &challenge, &method))
                return *e;
            if (auto e = ops.mailWindow(email, u"email_change"_s))
                return *e;
            const bool pkce = !challenge.isEmpty();
            // The two links carry different tokens, so authVerify can tell which mailbox has
            // answered.
            const QString tokenNew = AuthOps::linkToken(email, pkce);
            const QString tokenCurrent = AuthOps::linkToken(oldEmail, pkce);
            if (pkce)
                ops.createFlowState(who.userId, challenge, method, u"email"_s, u"email_change"_s, redirect);
            const bool both = !oldEmail.isEmpty();
            // With an old address both links are needed and the status starts at 0. Without one,
            // the token for the current address stays empty and the status starts at 1, so the new
            // address's link completes the change. The account keeps its old address until then.
            DbResult r = ops.q(u"update auth.users set email_change = ?, email_change_token_new = ?, "
                               "email_change_token_current = ?, email_change_confirm_status = ?::int, "
                               "email_change_sent_at = now(), updated_at = now() where id = ?::uuid"_s,
                               {email, tokenNew, both ? tokenCurrent : QString(), both ? 0 : 1, who.userId});
            if (!r.ok)
                return ops.internal(r);
            ops.sendMail(email, u"email_change_new"_s, ops.verifyLink(tokenNew, u"email_change"_s, redirect));
            if (both)
                ops.sendMail(oldEmail, u"email_change_current"_s,
                             ops.verifyLink(tokenCurrent, u"email_change"_s, redirect));
        }
    }
    return ops.ok(ops.userJson(who.userId));
}

Reply Server::authUnlinkIdentity(const Request &request, const QString &identityId)
{
    AuthOps ops(*this, request);
    AuthOps::Bearer who;
    if (auto e = ops.bearer(&who))
        return *e;
    if (QUuid::fromString(identityId).isNull())
        return ops.error(404, u"validation_failed"_s, u"identity_id must be an UUID"_s);
    // The last identity must stay, since the account would otherwise have no way to sign in
    // listed. The count comes before the delete, so even an unknown id gets this answer when only
    // one identity is left.
    const DbResult count = ops.q(u"select count(*) from auth.identities where user_id = ?::uuid"_s, {who.userId});
    if (count.value(0, 0).toInt() <= 1)
        return ops.error(422, u"single_identity_not_deletable"_s, u"User must have at least 1 identity after unlinking"_s);
    // The user condition keeps callers to their own identities; somebody else's id is answered
    // like one that does not exist.
    const DbResult r = ops.q(u"delete from auth.identities where id = ?::uuid and user_id = ?::uuid returning provider"_s,
                             {identityId, who.userId});
    if (!r.ok)
        return ops.internal(r);
    if (r.isEmpty())
        return ops.error(422, u"identity_not_found"_s, u"Identity doesn't exist"_s);
    ops.q(u"select auth.refresh_providers(?::uuid)"_s, {who.userId});
    // If the main provider is no longer in the providers list, the oldest remaining identity takes
    // its place. With providers ["email"] and provider "google", provider becomes "email"; if it
    // is still listed, nothing changes.
    ops.q(u"update auth.users u set raw_app_meta_data = u.raw_app_meta_data || jsonb_build_object('provider', "
          "(select i.provider from auth.identities i where i.user_id = u.id order by i.created_at limit 1)) "
          "where u.id = ?::uuid and not (u.raw_app_meta_data->'providers') @> to_jsonb(u.raw_app_meta_data->>'provider')"_s,
          {who.userId});
    return ops.ok(QJsonObject{});
}

// Starts a provider sign-in by storing a flow without a user and sending the browser to the
// consent page. The flow's id serves as the state that ties page, decision and mail link together.
// The redirect target is checked now and kept in the row, so later steps do not take it from the
// browser.
Reply Server::authAuthorize(const Request &request)
{
    AuthOps ops(*this, request);
    const QString provider = request.queryValue(u"provider"_s).toLower();
    if (provider != u"google"_s && provider != u"apple"_s)
        return ops.error(400, u"validation_failed"_s, u"Unsupported provider: provider %1 could not be found"_s.arg(provider));
    if (!m_config.localProviders)
        return ops.error(400, u"validation_failed"_s, u"Unsupported provider: provider is not enabled"_s);
    // The query values are put into an object so that pkceFields can apply the same rules as for
    // JSON bodies.
    QJsonObject pkceBody{{u"code_challenge"_s, request.queryValue(u"code_challenge"_s)},
                         {u"code_challenge_method"_s, request.queryValue(u"code_challenge_method"_s)}};
    QString challenge, method;
    if (auto e = ops.pkceFields(pkceBody, &challenge, &method))
        return *e;
    QString flowId;
    if (!ops.createFlowState(QString(), challenge, method, provider, u"oauth"_s, ops.redirectTarget(), &flowId))
        return ops.error(500, u"unexpected_failure"_s, u"Could not start the sign-in"_s);
    const QString consent = m_config.externalUrl + u"/auth/v1/_consent?state="_s + flowId;
    // A client that opens the browser itself asks for the address as JSON instead of a redirect.
    if (request.queryValue(u"skip_http_redirect"_s) == u"true"_s)
        return ops.ok(QJsonObject{{u"url"_s, consent}});
    return Reply::redirect(302, consent);
}

Reply Server::authConsentPage(const Request &request)
{
    AuthOps ops(*this, request);
    const QString state = request.queryValue(u"state"_s);
    // Checked before the ?::uuid cast, where malformed text would end in a database error and not
    // in an empty result.
    if (QUuid::fromString(state).isNull())
        return Reply::raw(400, "Unknown sign-in request", "text/plain; charset=utf-8");
    // Only shows the page, so the row is neither locked nor changed; reloading it is fine.
    // authConsentDecision looks again, under a lock.
    const DbResult r = ops.q(u"select provider_type from auth.flow_state where id = ?::uuid and user_id is null "
                             "and authentication_method = 'oauth'"_s,
                             {state});
    if (r.isEmpty())
        return Reply::raw(404, "This sign-in request is unknown or already finished.", "text/plain; charset=utf-8");
    const QString provider = r.text();
    const QString label = provider == u"apple"_s ? u"Apple"_s : u"Google"_s;
    // The four values are filled in by a single arg() call, so a placeholder inside one value is
    // not expanded by the next. The percent sign in the style is followed by no digit and stays as
    // it is.
    const QString html =
        u"<!doctype html><html><head><meta charset=\"utf-8\"><title>Sign in with %1 (local)</title>"
        "<style>body{font-family:sans-serif;max-width:30em;margin:4em auto}input{width:100%;padding:.4em;margin:.3em 0 1em}"
        "button{padding:.6em 1.4em;margin-right:1em}</style></head><body>"
        "<h1>Sign in with %1</h1><p>This local stand-in for %1 lets you choose the account to sign in with. "
        "An address that already has an account is confirmed through a link mailed to it.</p>"
        "<form method=\"post\" action=\"/auth/v1/_consent\">"
        "<input type=\"hidden\" name=\"state\" value=\"%2\">"
        "<label>E-mail<input name=\"email\" value=\"%3\"></label>"
        "<label>Name<input name=\"name\" value=\"%4\"></label>"
        "<button name=\"decision\" value=\"approve\">Approve</button>"
        "<button name=\"decision\" value=\"cancel\">Cancel</button></form></body></html>"_s
            .arg(label, state, htmlEscape(u"%1.user@example.com"_s.arg(provider)), htmlEscape(label + u" User"_s));
    return Reply::raw(200, html.toUtf8(), "text/html; charset=utf-8");
}

namespace {

// Escapes title and text itself, so callers pass plain text; text escaped beforehand would show
// its entities.
Reply textPage(int status, const QString &title, const QString &text)
{
    const QString html = u"<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                         "<style>body{font-family:sans-serif;max-width:30em;margin:4em auto}</style></head>"
                         "<body><h1>%1</h1><p>%2</p></body></html>"_s.arg(htmlEscape(title), htmlEscape(text));
    return Reply::raw(status, html.toUtf8(), "text/html; charset=utf-8");
}

} // namespace

// Handles the posted consent form. Cancelling deletes the flow and reports the error to the
// application. Approving an address that no account has signs in at once, while for a known one a
// link is mailed and the flow stays open until authConsentConfirm picks it up.
Reply Server::authConsentDecision(const Request &request)
{
    AuthOps ops(*this, request);
    QHash<QString, QString> form;
    for (const auto &[k, v] : parseForm(request.body))
        form.insert(k, v);
    const QString state = form.value(u"state"_s);
    if (QUuid::fromString(state).isNull())
        return Reply::raw(400, "Unknown sign-in request", "text/plain; charset=utf-8");
    const DbResult flow = ops.openProviderFlow(state);
    if (flow.isEmpty())
        return Reply::raw(404, "This sign-in request is unknown or already finished.", "text/plain; charset=utf-8");
    const QString provider = flow.text(0, 0);
    const QString redirect = flow.text(0, 2).isEmpty() ? m_config.siteUrl : flow.text(0, 2);
    // Anything but "approve" counts as cancelling, a missing field included. The flow is deleted,
    // so the page cannot be submitted a second time.
    if (form.value(u"decision"_s) != u"approve"_s) {
        ops.q(u"delete from auth.flow_state where id = ?::uuid"_s, {state});
        QList<QPair<QString, QString>> params{{u"error"_s, u"access_denied"_s},
                                              {u"error_code"_s, u"access_denied"_s},
                                              {u"error_description"_s, u"The user cancelled the sign-in"_s}};
        auto fragment = params;
        fragment << qMakePair(u"sb"_s, QString());
        return Reply::redirect(302, appendParams(appendParams(redirect, params, false), fragment, true));
    }
    const QString email = form.value(u"email"_s).trimmed().toLower();
    const QString name = form.value(u"name"_s).trimmed();
    if (!validEmail(email))
        return Reply::raw(400, "Enter a valid e-mail address.", "text/plain; charset=utf-8");

    // Typing an address on this page proves nothing. When it belongs to an account already (by
    // an earlier sign-in or by its e-mail), that account's mailbox has to confirm first.
    const QString subject = sha256Hex(provider + u':' + email).left(21);
    // The identity is looked up first and the address second, because an account may since have
    // moved to another address and still own this identity.
    DbResult owner = ops.q(u"select user_id from auth.identities where provider = ? and provider_id = ?"_s, {provider, subject});
    if (owner.isEmpty())
        owner = ops.q(u"select id from auth.users where lower(email) = ?"_s, {email});
    if (!owner.ok)
        return ops.internal(owner);
    if (owner.isEmpty())
        return finishProviderSignIn(ops, state, email, name, flow);

    // Only the fact that a refusal came back is used. Its JSON body would be of no help in a
    // browser, so a page is shown instead.
    if (ops.mailWindow(email, u"provider_link"_s))
        return textPage(429, u"Check your mailbox"_s,
                        u"A confirmation link was sent to this address moments ago. Follow it, or try again in a minute."_s);
    const QString token = randomToken();
    // Everything needed to go on is stored beside the token, so the link carries the token alone
    // and the address and name cannot be altered through it.
    const QString relates = QString::fromUtf8(QJsonDocument(QJsonObject{{u"state"_s, state}, {u"email"_s, email}, {u"name"_s, name}})
                                                  .toJson(QJsonDocument::Compact));
    // A user has at most one pending link of this type: a new request replaces the token and
    // restarts its lifetime, and the earlier link stops working.
    const DbResult stored = ops.q(u"insert into auth.one_time_tokens (user_id, token_type, token_hash, relates_to) "
                                  "values (?::uuid, 'provider_link', ?, ?) on conflict (user_id, token_type) do update "
                                  "set token_hash = excluded.token_hash, relates_to = excluded.relates_to, "
                                  "created_at = now(), updated_at = now()"_s,
                                  {owner.text(), sha256Hex(token), relates});
    if (!stored.ok)
        return ops.internal(stored);
    ops.sendMail(email, u"provider_link"_s, m_config.externalUrl + u"/auth/v1/_consent/confirm?token="_s + token);
    return textPage(200, u"Check your mailbox"_s,
                    u"%1 already has an account. To sign in to it, follow the link just sent to that address."_s.arg(email));
}

Reply Server::authConsentConfirm(const Request &request)
{
    AuthOps ops(*this, request);
    const QString token = request.queryValue(u"token"_s);
    // Deleting and reading in one statement makes the link usable once. An expired row does not
    // match and is reported like an unknown one. If finishing the sign-in fails with an error
    // status, the rollback restores the row and the link can be tried again.
    const DbResult link = ops.q(u"delete from auth.one_time_tokens where token_type = 'provider_link' and token_hash = ? "
                                "and created_at > now() - make_interval(secs => ?::int) returning relates_to"_s,
                                {sha256Hex(token), m_config.providerLinkExpirySecs});
    if (!link.ok)
        return ops.internal(link);
    if (token.isEmpty() || link.isEmpty())
        return textPage(404, u"Link expired"_s, u"This link is unknown, already used or expired."_s);
    const QJsonObject relates = QJsonDocument::fromJson(link.text().toUtf8()).object();
    const QString state = relates.value(u"state"_s).toString();
    // The flow may have been finished or cancelled since the mail was sent, so it is looked up
    // again, and locked, before signing in.
    const DbResult flow = ops.openProviderFlow(state);
    if (flow.isEmpty()) {
        Reply r = textPage(404, u"Sign-in expired"_s, u"This sign-in request is unknown or already finished."_s);
        r.setHeader("x-sb-keep", "1");   // the link stays used
        return r;
    }
    return finishProviderSignIn(ops, state, relates.value(u"email"_s).toString(), relates.value(u"name"_s).toString(),
                                flow);
}

// The consented provider account signs in: to the account that already has this identity or
// address (whose mailbox has confirmed by now), or to a new one.
Reply Server::finishProviderSignIn(AuthOps &ops, const QString &state, const QString &email, const QString &name,
                                   const DbResult &flow)
{
    const Config &config = m_config;
    const QString provider = flow.text(0, 0);
    // The stored challenge decides how this ends: with one, the application gets a code; without
    // one, it gets the session itself.
    const bool pkce = !flow.text(0, 1).isEmpty();
    const QString redirect = flow.text(0, 2).isEmpty() ? config.siteUrl : flow.text(0, 2);
    const QString subject = sha256Hex(provider + u':' + email).left(21);
    QJsonObject identityData{{u"sub"_s, subject}, {u"provider_id"_s, subject}, {u"email"_s, email},
                             {u"email_verified"_s, true}, {u"phone_verified"_s, false},
                             {u"iss"_s, provider == u"apple"_s ? u"https://appleid.apple.com"_s : u"https://accounts.google.com"_s}};
    if (!name.isEmpty()) {
        identityData.insert(u"name"_s, name);
        identityData.insert(u"full_name"_s, name);
    }
    const QString identityJson = QString::fromUtf8(QJsonDocument(identityData).toJson(QJsonDocument::Compact));

    QString userId;
    // A known identity decides the account whatever address that account has today. Only without
    // one does the address count, and only without either is a new account made.
    const DbResult known = ops.q(u"select user_id from auth.identities where provider = ? and provider_id = ?"_s,
                                 {provider, subject});
    if (!known.isEmpty()) {
        userId = known.text();
        ops.q(u"update auth.identities set last_sign_in_at = now(), identity_data = ?::jsonb, updated_at = now() "
              "where provider = ? and provider_id = ?"_s,
              {identityJson, provider, subject});
    } else {
        // A confirmed provider address joins the account that already has it. An account never
        // confirmed keeps no password: whoever signed up with it did not prove the mailbox.
        const DbResult byEmail = ops.q(u"select id from auth.users where lower(email) = ?"_s, {email});
        if (!byEmail.isEmpty()) {
            userId = byEmail.text();
            // The pending confirmation token is cleared too, so a link from the earlier sign-up no
            // longer works. An account that was already confirmed keeps its password and its
            // confirmation time.
            ops.q(u"update auth.users set encrypted_password = case when email_confirmed_at is null then '' "
                  "else encrypted_password end, confirmation_token = '', "
                  "email_confirmed_at = coalesce(email_confirmed_at, now()), updated_at = now() where id = ?::uuid"_s,
                  {userId});
        } else {
            // The setting blocks new accounts only; users who already have one can still sign in
            // through a provider.
            if (config.disableSignup)
                return ops.errorRedirect(redirect, pkce, 403, u"signup_disabled"_s, u"Signups not allowed for this instance"_s);
            userId = newUuid();
            const DbResult r = ops.q(u"insert into auth.users (id, email, raw_app_meta_data, raw_user_meta_data, "
                                     "email_confirmed_at) values (?::uuid, ?, jsonb_build_object('provider', ?::text, "
                                     "'providers', jsonb_build_array(?::text)), ?::jsonb, now())"_s,
                                     {userId, email, provider, provider, identityJson});
            if (!r.ok)
                return ops.internal(r);
        }
        const DbResult r = ops.q(u"insert into auth.identities (provider_id, user_id, identity_data, provider, last_sign_in_at) "
                                 "values (?, ?::uuid, ?::jsonb, ?, now())"_s,
                                 {subject, userId, identityJson, provider});
        if (!r.ok)
            return ops.internal(r);
        ops.q(u"select auth.refresh_providers(?::uuid)"_s, {userId});
    }
    // Setting user_id does two things: openProviderFlow no longer finds the flow, so it cannot be
    // finished twice, and authToken starts to accept its code. That code was made in
    // createFlowState and read with the flow.
    if (pkce) {
        ops.q(u"update auth.flow_state set user_id = ?::uuid, auth_code_issued_at = now(), updated_at = now() "
              "where id = ?::uuid"_s,
              {userId, state});
        return Reply::redirect(302, appendParams(redirect, {{u"code"_s, flow.text(0, 3)}}, false));
    }
    // No code exchange follows here, so the flow is removed and the session goes straight into the
    // redirect.
    ops.q(u"delete from auth.flow_state where id = ?::uuid"_s, {state});
    const auto session = ops.issueSession(userId, u"oauth"_s, provider);
    if (!session)
        return ops.errorRedirect(redirect, false, 500, u"unexpected_failure"_s, u"Could not create a session"_s);
    // The type stays empty, so no type parameter is sent. The provider token is a fixed text built
    // from the name, "local-google-token" for google, and opens nothing at the provider.
    return ops.sessionRedirect(redirect, *session, QString(), 302, u"local-"_s + provider + u"-token"_s);
}

} // namespace tidelark::backend
