// Mailed links: password recovery, resent confirmations and the verify endpoint they lead to.
#include "authapi.h"
#include "server.h"

#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend::auth {

// Mails account links and answers the click on them. recover and resend find an account by
// address, put a token from its auth.users row into a link and mail it; verify finds the row again
// by that token, uses the token up and redirects the browser. The token columns and sent times of
// that row decide whether a link still works. A token starting with pkce_ ends in a code for a
// stored flow, another one in a session. recover and resend give the same empty answer whether or
// not an account matched.
Reply recover(AuthCall &call)
{
    if (call.limited(u"otp"_s))
        return call.rateLimited();
    const QJsonObject b = call.body();
    const QString email = b.value(u"email"_s).toString().trimmed().toLower();
    if (!validEmail(email))
        return call.error(400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
    QString challenge, method;
    if (auto e = call.pkceFields(b, &challenge, &method))
        return *e;
    // Checked before the lookup, so known and unknown addresses are refused alike when asked for
    // again too soon.
    if (auto e = call.mailWindow(email, u"recovery"_s))
        return *e;
    const QString redirect = call.redirectTarget();
    const DbResult user = call.q(u"select id from auth.users where lower(email) = ?"_s, {email});
    if (!user.ok)
        return call.internal(user);
    if (!user.isEmpty()) {
        const QString id = user.text(u"id");
        const bool pkce = !challenge.isEmpty();
        // verify tells PKCE links from others by the token's pkce_ prefix alone, so the token has
        // to be made with the same flag that decides whether a flow row is created.
        const QString token = AuthCall::linkToken(email, pkce);
        if (pkce)
            call.createFlowState(id, challenge, method, u"recovery"_s, u"recovery"_s, redirect);
        // There is one recovery token per user: a newer mail overwrites it and the earlier link
        // stops working. recovery_sent_at starts the lifetime that verify checks.
        call.q(u"update auth.users set recovery_token = ?, recovery_sent_at = now() where id = ?::uuid"_s, {token, id});
        call.sendMail(email, u"recovery"_s, call.verifyLink(token, u"recovery"_s, redirect));
    }
    return call.ok(QJsonObject{});
}

Reply resend(AuthCall &call)
{
    if (call.limited(u"otp"_s))
        return call.rateLimited();
    const QJsonObject b = call.body();
    const QString type = b.value(u"type"_s).toString();
    const QString email = b.value(u"email"_s).toString().trimmed().toLower();
    if (type != u"signup"_s && type != u"email_change"_s)
        return call.error(400, u"validation_failed"_s,
                          u"Missing one of these types: signup, email_change, sms, phone_change"_s);
    if (!validEmail(email))
        return call.error(400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
    QString challenge, method;
    if (auto e = call.pkceFields(b, &challenge, &method))
        return *e;
    // signUp uses the confirmation kind too, so a resend right after a sign-up meets the window of
    // that first mail.
    if (auto e = call.mailWindow(email, type == u"signup"_s ? u"confirmation"_s : u"email_change"_s))
        return *e;
    const QString redirect = call.redirectTarget();
    if (type == u"signup"_s) {
        const DbResult u =
            call.q(u"select id from auth.users where lower(email) = ? and email_confirmed_at is null"_s, {email});
        if (!u.isEmpty())
            call.sendConfirmation(u.text(u"id"), email, challenge, method, redirect);
    } else {
        // The lookup goes by the current address, the mail to the pending one in email_change. The
        // stored token is sent again and email_change_sent_at is left as it is, so resending does
        // not lengthen the link's life.
        const DbResult u = call.q(u"select id, email_change, email_change_token_new from auth.users "
                                  "where lower(email) = ? and coalesce(email_change, '') <> ''"_s,
                                  {email});
        if (!u.isEmpty() && !u.text(u"email_change_token_new").isEmpty())
            call.sendMail(u.text(u"email_change"), u"email_change_new"_s,
                          call.verifyLink(u.text(u"email_change_token_new"), u"email_change"_s, redirect));
    }
    return call.ok(QJsonObject{});
}

Reply verify(AuthCall &call)
{
    const Request &request = call.request;
    const QString token = request.queryValue(u"token"_s);
    QString type = request.queryValue(u"type"_s);
    if (token.isEmpty() || type.isEmpty())
        return call.error(400, u"validation_failed"_s, u"Verify requires a token or a token hash"_s);
    if (call.limited(u"verify"_s))
        return call.rateLimited();
    const QString redirect = call.redirectTarget();
    const bool pkce = token.startsWith(u"pkce_"_s);
    auto expired = [&] {
        return call.errorRedirect(redirect, pkce, 403, u"otp_expired"_s, u"Email link is invalid or has expired"_s);
    };
    // Seconds a link lives, counted from the sent time in its row: with 3600, a mail sent at 10:00
    // works until just before 11:00.
    const qint64 expiry = call.config().otpExpirySecs;

    QString userId;
    QString flowMethod;
    QString sessionType = type;
    if (type == u"signup"_s || type == u"email"_s || type == u"invite"_s) {
        // Check and use are one statement: the row must still hold the token and the update
        // empties it, so a second click on the same link gets no row back. coalesce keeps the time
        // of an earlier confirmation.
        const DbResult r = call.q(u"update auth.users set email_confirmed_at = coalesce(email_confirmed_at, now()), "
                                  "confirmation_token = '', updated_at = now(), "
                                  "raw_user_meta_data = raw_user_meta_data || '{\"email_verified\": true}'::jsonb "
                                  "where confirmation_token = ? and confirmation_token <> '' "
                                  "and confirmation_sent_at > now() - make_interval(secs => ?::int) returning id"_s,
                                  {token, expiry});
        if (!r.ok)
            return call.internal(r);
        if (r.isEmpty())
            return expired();
        userId = r.text(u"id");
        call.q(u"update auth.identities set identity_data = identity_data || '{\"email_verified\": true}'::jsonb "
               "where user_id = ?::uuid and provider = 'email'"_s,
               {userId});
        flowMethod = u"email/signup"_s;
        sessionType = u"signup"_s;
    } else if (type == u"recovery"_s || type == u"magiclink"_s) {
        const DbResult r = call.q(u"update auth.users set recovery_token = '', "
                                  "email_confirmed_at = coalesce(email_confirmed_at, now()), updated_at = now() "
                                  "where recovery_token = ? and recovery_token <> '' "
                                  "and recovery_sent_at > now() - make_interval(secs => ?::int) returning id"_s,
                                  {token, expiry});
        if (!r.ok)
            return call.internal(r);
        if (r.isEmpty())
            return expired();
        userId = r.text(u"id");
        flowMethod = u"recovery"_s;
    } else if (type == u"email_change"_s) {
        // Either link of the pair may be opened first; is_new tells which one this is. The row
        // stays locked until the transaction ends, so a second link opened meanwhile has to wait.
        const DbResult r =
            call.q(u"select id, email_change_token_new = ? as is_new, email_change_confirm_status, email_change "
                   "from auth.users where (email_change_token_new = ? or email_change_token_current = ?) "
                   "and ? <> '' and email_change_sent_at > now() - make_interval(secs => ?::int) "
                   "for update"_s,
                   {token, token, token, token, expiry});
        if (!r.ok)
            return call.internal(r);
        if (r.isEmpty())
            return expired();
        userId = r.text(u"id");
        const bool isNew = r.value(u"is_new").toBool();
        const int status = r.value(u"email_change_confirm_status").toInt();
        // Example: the link to the old address is opened first, so is_new is false,
        // email_change_token_current is emptied and the status becomes 1. The link to the new
        // address then reads status 1 and goes on to the change below.
        if (status == 0) {
            // The first of the two links: remember it and ask for the other one.
            call.q(
                isNew
                    ? u"update auth.users set email_change_token_new = '', email_change_confirm_status = 1 where id = ?::uuid"_s
                    : u"update auth.users set email_change_token_current = '', email_change_confirm_status = 1 where id = ?::uuid"_s,
                {userId});
            return AuthCall::linkRedirect(
                redirect,
                {{u"message"_s,
                  u"Confirmation link accepted. Please proceed to confirm link sent to the other email"_s}},
                pkce);
        }
        const QString newEmail = r.text(u"email_change");
        // The new address may have been taken by another account since the change was asked for,
        // so it is checked again before it is written.
        const DbResult clash =
            call.q(u"select 1 from auth.users where lower(email) = lower(?) and id <> ?::uuid"_s, {newEmail, userId});
        if (!clash.isEmpty())
            return call.errorRedirect(redirect, pkce, 422, u"email_exists"_s,
                                      u"A user with this email address has already been registered"_s);
        // The right-hand sides see the row as it was before the update, so email gets the pending
        // address although the same statement empties email_change.
        call.q(u"update auth.users set email = lower(email_change), email_change = '', email_change_token_new = '', "
               "email_change_token_current = '', email_change_confirm_status = 0, updated_at = now(), "
               "email_confirmed_at = now() where id = ?::uuid"_s,
               {userId});
        // Reads the address back from auth.users, so this has to come after the update above.
        call.q(u"update auth.identities set identity_data = identity_data || jsonb_build_object('email', "
               "(select email from auth.users where id = ?::uuid)), updated_at = now() "
               "where user_id = ?::uuid and provider = 'email'"_s,
               {userId, userId});
        flowMethod = u"email_change"_s;
    } else {
        return call.error(400, u"validation_failed"_s, u"Verify requires a verification type"_s);
    }

    // A PKCE link hands out no session, just a code in the query that the client redeems with its
    // verifier.
    if (pkce) {
        const auto code = call.completeFlow(userId, flowMethod);
        if (!code)
            return call.errorRedirect(redirect, true, 404, u"flow_state_not_found"_s,
                                      u"invalid flow state, no valid flow state found"_s);
        return Reply::redirect(303, appendParams(redirect, {{u"code"_s, *code}}, false));
    }
    // A magiclink shares the recovery token column and flow method above, but its session is
    // recorded as otp; the recovery method is kept for real password recovery.
    const auto session = call.issueSession(userId, type == u"recovery"_s ? u"recovery"_s : u"otp"_s);
    if (!session)
        return call.errorRedirect(redirect, false, 500, u"unexpected_failure"_s, u"Could not create a session"_s);
    return call.sessionRedirect(redirect, *session, sessionType);
}

} // namespace tidelark::backend::auth
