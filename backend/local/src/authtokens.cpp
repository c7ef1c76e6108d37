// The token endpoint: refresh tokens and PKCE code exchange.
#include "authapi.h"
#include "server.h"

#include <QCryptographicHash>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend::auth {

// Dispatches on grant_type, which comes from the query string, while the grant's own fields come
// from the JSON body. The checks run in a fixed order: rate limit, then body, then grant name, so
// a malformed body is reported as bad_json even when the grant is unknown too.
Reply token(AuthCall &call)
{
    const Request &request = call.request;
    if (call.limited(u"token"_s))
        return call.rateLimited();
    const QString grant = request.queryValue(u"grant_type"_s);
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject())
        return call.error(400, u"bad_json"_s, u"Could not parse request body as JSON"_s);
    const QJsonObject b = doc.object();

    using Grant = Reply (*)(AuthCall &, const QJsonObject &);
    // Built once, on the first call. All handlers share one signature, so a new grant needs only a
    // function of that shape and an entry here.
    static const QHash<QString, Grant> grants{
        {u"password"_s, passwordGrant}, {u"refresh_token"_s, refreshGrant}, {u"pkce"_s, pkceGrant}};
    // value() yields a null function pointer for a key that is not in the table, so a missing or
    // unknown grant_type falls through to the error below.
    if (const Grant handler = grants.value(grant))
        return handler(call, b);
    return call.error(400, u"invalid_credentials"_s, u"unsupported_grant_type"_s);
}

// Exchanges a refresh token for a new one in the same session. A token still active is revoked and
// replaced; one already revoked goes through the reuse rules first. Only hashes are looked up and
// stored, so the plain token exists just in the request and in the reply.
Reply refreshGrant(AuthCall &call, const QJsonObject &b)
{
    const QString token = b.value(u"refresh_token"_s).toString();
    // A missing or non-string field reads as an empty string and ends here too, without a query:
    // 11 characters are refused, 12 go on to the lookup.
    if (token.size() < 12)
        return call.error(400, u"validation_failed"_s, u"Refresh token is not valid"_s);
    const QString hash = sha256Hex(token);
    // The join means a token whose session row is gone counts as not found. "for update of t"
    // locks the token row for the rest of the surrounding transaction, so two refreshes with one
    // token take turns and the second sees revoked already set. idle_secs counts from the
    // session's last rotation, or from the token's own update if there was none.
    const DbResult r = call.q(u"select t.id, t.user_id, t.session_id, t.revoked, "
                              "extract(epoch from now() - coalesce(s.refreshed_at, t.updated_at)) as idle_secs "
                              "from auth.refresh_tokens t join auth.sessions s on s.id = t.session_id "
                              "where t.token = ? for update of t"_s,
                              {hash});
    if (!r.ok)
        return call.internal(r);
    if (r.isEmpty())
        return call.error(400, u"refresh_token_not_found"_s, u"Invalid Refresh Token: Refresh Token Not Found"_s);
    const QString userId = r.text(u"user_id");
    const QString sessionId = r.text(u"session_id");
    if (r.value(u"revoked").toBool()) {
        // A retired token: tolerated when it is the parent of the active one or the reuse
        // window is still open (the client lost the previous answer); the active token is
        // handed out again. Anything else revokes the whole session.
        const DbResult active = call.q(u"select token, parent from auth.refresh_tokens "
                                       "where session_id = ?::uuid and not revoked order by id desc limit 1"_s,
                                       {sessionId});
        // With A rotated into B, B's parent is the hash of A, so A is still accepted however late
        // it returns. Once B has become C, A is no longer the parent and only the time window can
        // admit it.
        const bool isParent = !active.isEmpty() && active.text(u"parent") == hash;
        const bool inWindow = r.value(u"idle_secs").toDouble() < double(call.config().refreshReuseSecs);
        if (active.isEmpty() || (!isParent && !inWindow)) {
            call.q(u"delete from auth.sessions where id = ?::uuid"_s, {sessionId});
            Reply e = call.error(400, u"refresh_token_already_used"_s, u"Invalid Refresh Token: Already Used"_s);
            // Set here and on the expired flow in pkceGrant: the two error replies that follow a
            // deliberate delete.
            e.setHeader("x-sb-keep", "1");
            return e;
        }
        // Only the digest of the active token is stored, so a second child is minted beside it;
        // the active one stays valid for whichever client holds it.
        const QString fresh = randomToken();
        call.q(
            u"insert into auth.refresh_tokens (token, user_id, session_id, parent) values (?, ?::uuid, ?::uuid, ?)"_s,
            {sha256Hex(fresh), userId, sessionId, hash});
        return call.ok(call.sessionObject(userId, sessionId, fresh, u"token_refresh"_s));
    }
    const QString fresh = randomToken();
    // Retire the old token before adding its successor; if either statement fails the call ends
    // with an error and no new token is handed out.
    DbResult w = call.q(u"update auth.refresh_tokens set revoked = true, updated_at = now() where token = ?"_s, {hash});
    if (!w.ok)
        return call.internal(w);
    // parent stores the hash of the token just used, the link the reuse check above compares
    // against.
    w = call.q(
        u"insert into auth.refresh_tokens (token, user_id, session_id, parent) values (?, ?::uuid, ?::uuid, ?)"_s,
        {sha256Hex(fresh), userId, sessionId, hash});
    if (!w.ok)
        return call.internal(w);
    // Restarts the clock behind idle_secs. The reuse branch does not touch it, so repeated use of
    // a retired token does not extend the window.
    call.q(u"update auth.sessions set refreshed_at = now(), updated_at = now() where id = ?::uuid"_s, {sessionId});
    return call.ok(call.sessionObject(userId, sessionId, fresh, u"token_refresh"_s));
}

// Trades a one-time auth code for a session, provided the caller knows the verifier behind the
// challenge stored with the flow.
Reply pkceGrant(AuthCall &call, const QJsonObject &b)
{
    const QString code = b.value(u"auth_code"_s).toString();
    const QString verifier = b.value(u"code_verifier"_s).toString();
    if (code.isEmpty() || verifier.isEmpty())
        return call.error(400, u"validation_failed"_s,
                          u"invalid request: both auth code and code verifier should be non-empty"_s);
    // Both "is not null" conditions leave out flows that have been started but have no issued code
    // or no user yet; these get the same 404 as an unknown code.
    const DbResult r =
        call.q(u"select id, user_id, code_challenge, code_challenge_method, authentication_method, "
               "provider_type, extract(epoch from now() - coalesce(auth_code_issued_at, created_at)) as age_secs "
               "from auth.flow_state where auth_code = ? and auth_code_issued_at is not null "
               "and user_id is not null"_s,
               {code});
    if (!r.ok)
        return call.internal(r);
    if (r.isEmpty())
        return call.error(404, u"flow_state_not_found"_s, u"invalid flow state, no valid flow state found"_s);
    if (r.value(u"age_secs").toDouble() > double(call.config().flowStateExpirySecs)) {
        call.q(u"delete from auth.flow_state where id = ?::uuid"_s, {r.text(u"id")});
        Reply e = call.error(422, u"flow_state_expired"_s, u"Flow state has expired"_s);
        e.setHeader("x-sb-keep", "1");
        return e;
    }
    const QString challenge = r.text(u"code_challenge");
    const QString method = r.text(u"code_challenge_method").toLower();
    // For s256 the stored challenge is the base64url form of the verifier's SHA-256, so the same
    // value is computed here. Any other method compares the verifier itself. The method was
    // lowercased above, so "S256" matches as well.
    const QByteArray computed = method == u"s256"_s
                                    ? base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256))
                                    : verifier.toUtf8();
    if (challenge.isEmpty() || !constantTimeEquals(computed, challenge.toUtf8()))
        return call.error(400, u"bad_code_verifier"_s,
                          u"code challenge does not match previously saved code verifier"_s);
    // Once the row is gone, a repeat with the same code ends in the 404 above. The fields read
    // below still work because r holds its own copy of the row.
    call.q(u"delete from auth.flow_state where id = ?::uuid"_s, {r.text(u"id")});
    const QString authMethod = r.text(u"authentication_method");
    // Any method not named here is recorded as otp. The provider is passed on for oauth only; the
    // others get an empty string.
    const QString amr = authMethod == u"oauth"_s          ? u"oauth"_s
                        : authMethod == u"recovery"_s     ? u"recovery"_s
                        : authMethod == u"email_change"_s ? u"email_change"_s
                                                          : u"otp"_s;
    const auto session =
        call.issueSession(r.text(u"user_id"), amr, authMethod == u"oauth"_s ? r.text(u"provider_type") : QString());
    if (!session)
        return call.error(500, u"unexpected_failure"_s, u"Could not create a session"_s);
    return call.ok(*session);
}

} // namespace tidelark::backend::auth
