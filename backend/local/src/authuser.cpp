// The signed-in user: reading it, updating data, password and e-mail address, unlinking identities.
#include "authapi.h"
#include "server.h"

#include <QJsonDocument>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend::auth {

// bearer() yields a reply only when it refuses the call; otherwise who is filled in and names the
// user to read.
Reply getUser(AuthCall &call)
{
    AuthCall::Bearer who;
    if (auto e = call.bearer(&who))
        return *e;
    return call.ok(call.userJson(who.userId));
}

// Applies up to three independent changes, in the order data, password, e-mail, each only when its
// key is present. The first failure ends the call, and the answer is read back from the database
// afterwards, so it shows the stored state and not the request.
Reply updateUser(AuthCall &call)
{
    const Request &request = call.request;
    if (call.limited(u"otp"_s))
        return call.rateLimited();
    AuthCall::Bearer who;
    if (auto e = call.bearer(&who))
        return *e;
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject())
        return call.error(400, u"bad_json"_s, u"Could not parse request body as JSON"_s);
    const QJsonObject b = doc.object();
    // The mere presence of the key is refused, whatever its value, and before anything is written.
    if (b.contains(u"app_metadata"_s))
        return call.error(403, u"not_admin"_s, u"User not allowed"_s);
    const QString redirect = call.redirectTarget();

    // Stored {"a":1,"b":2} merged with {"b":null,"c":3} becomes {"a":1,"c":3}. The merge covers
    // the top level only: a nested object replaces the old one whole. A value that is not an
    // object turns into {} and changes no key. When no key is left the aggregate is null, hence
    // the coalesce to '{}'.
    if (b.contains(u"data"_s)) {
        const QString data =
            QString::fromUtf8(QJsonDocument(b.value(u"data"_s).toObject()).toJson(QJsonDocument::Compact));
        // Key-by-key merge; a null value removes the key.
        const DbResult r =
            call.q(u"update auth.users set raw_user_meta_data = coalesce((select jsonb_object_agg(k, v) "
                   "from jsonb_each(raw_user_meta_data || ?::jsonb) e(k, v) where v <> 'null'::jsonb), '{}'), "
                   "updated_at = now() where id = ?::uuid"_s,
                   {data, who.userId});
        if (!r.ok)
            return call.internal(r);
    }

    if (b.contains(u"password"_s)) {
        const QString password = b.value(u"password"_s).toString();
        if (auto e = call.checkPassword(password))
            return *e;
        // crypt() with the stored hash as its salt gives that same hash again only for the same
        // password. A user without a password has null there, which the coalesce turns into "not
        // the same", so a first password can be set.
        const DbResult same =
            call.q(u"select coalesce(encrypted_password = extensions.crypt(?, encrypted_password), false) as same "
                   "from auth.users where id = ?::uuid"_s,
                   {password, who.userId});
        if (same.value(u"same").toBool())
            return call.error(422, u"same_password"_s, u"New password should be different from the old password."_s);
        // Pending tokens and a pending address are blanked along with the password change. The
        // e-mail section has to stay below this one: a request carrying both would otherwise wipe
        // the change it had just stored.
        DbResult r = call.q(
            u"update auth.users set encrypted_password = extensions.crypt(?, extensions.gen_salt('bf', ?::int)), "
            "confirmation_token = '', recovery_token = '', email_change_token_new = '', "
            "email_change_token_current = '', email_change = '', updated_at = now() where id = ?::uuid"_s,
            {password, call.config().bcryptCost, who.userId});
        if (!r.ok)
            return call.internal(r);
        // Other sessions end; the one making the change stays.
        call.q(u"delete from auth.sessions where user_id = ?::uuid and id <> ?::uuid"_s, {who.userId, who.sessionId});
    }

    if (b.contains(u"email"_s)) {
        const QString email = b.value(u"email"_s).toString().trimmed().toLower();
        if (!validEmail(email))
            return call.error(400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
        const DbResult current = call.q(u"select email from auth.users where id = ?::uuid"_s, {who.userId});
        const QString oldEmail = current.text(u"email");
        // Sending the current address again is no error: nothing is stored or mailed and the user
        // is returned as usual.
        if (email != oldEmail) {
            const DbResult taken =
                call.q(u"select 1 from auth.users where lower(email) = ? and id <> ?::uuid"_s, {email, who.userId});
            if (!taken.isEmpty())
                return call.error(422, u"email_exists"_s,
                                  u"A user with this email address has already been registered"_s);
            QString challenge, method;
            if (auto e = call.pkceFields(b, &challenge, &method))
                return *e;
            // The remaining refusals come before the flow state and the tokens are created, so a
            // refused change leaves neither behind.
            if (auto e = call.mailWindow(email, u"email_change"_s))
                return *e;
            const bool pkce = !challenge.isEmpty();
            const QString tokenNew = AuthCall::linkToken(email, pkce);
            const QString tokenCurrent = AuthCall::linkToken(oldEmail, pkce);
            if (pkce)
                call.createFlowState(who.userId, challenge, method, u"email"_s, u"email_change"_s, redirect);
            // With an old address on file, both addresses get a link and the confirm status starts
            // at 0. Without one there is nobody to ask there: the current token is stored empty,
            // the status starts at 1 and a single mail goes out.
            const bool both = !oldEmail.isEmpty();
            DbResult r = call.q(u"update auth.users set email_change = ?, email_change_token_new = ?, "
                                "email_change_token_current = ?, email_change_confirm_status = ?::int, "
                                "email_change_sent_at = now(), updated_at = now() where id = ?::uuid"_s,
                                {email, tokenNew, both ? tokenCurrent : QString(), both ? 0 : 1, who.userId});
            if (!r.ok)
                return call.internal(r);
            // Mail goes out only after the update succeeded, since a link whose token was not
            // stored could not be matched.
            call.sendMail(email, u"email_change_new"_s, call.verifyLink(tokenNew, u"email_change"_s, redirect));
            if (both)
                call.sendMail(oldEmail, u"email_change_current"_s,
                              call.verifyLink(tokenCurrent, u"email_change"_s, redirect));
        }
    }
    return call.ok(call.userJson(who.userId));
}

// Removes one sign-in identity of the calling user, who must keep at least one.
Reply unlinkIdentity(AuthCall &call, const QString &identityId)
{
    AuthCall::Bearer who;
    if (auto e = call.bearer(&who))
        return *e;
    // Text that is no UUID is answered here; in the query it would fail the ::uuid cast and
    // surface as a database error.
    if (QUuid::fromString(identityId).isNull())
        return call.error(404, u"validation_failed"_s, u"identity_id must be an UUID"_s);
    const DbResult count =
        call.q(u"select count(*) as identities from auth.identities where user_id = ?::uuid"_s, {who.userId});
    if (count.value(u"identities").toInt() <= 1)
        return call.error(422, u"single_identity_not_deletable"_s,
                          u"User must have at least 1 identity after unlinking"_s);
    // The user_id condition makes another user's identity look nonexistent. "returning" is what
    // makes the outcome visible: without it a delete yields no rows and the isEmpty() check below
    // would report every removal as not found.
    const DbResult r =
        call.q(u"delete from auth.identities where id = ?::uuid and user_id = ?::uuid returning provider"_s,
               {identityId, who.userId});
    if (!r.ok)
        return call.internal(r);
    if (r.isEmpty())
        return call.error(422, u"identity_not_found"_s, u"Identity doesn't exist"_s);
    call.q(u"select auth.refresh_providers(?::uuid)"_s, {who.userId});
    // Touches the row only when the main provider is missing from the providers list. With
    // provider "a" and providers ["b"], the provider of the oldest remaining identity takes over;
    // if "a" is still listed, no row matches.
    call.q(
        u"update auth.users u set raw_app_meta_data = u.raw_app_meta_data || jsonb_build_object('provider', "
        "(select i.provider from auth.identities i where i.user_id = u.id order by i.created_at limit 1)) "
        "where u.id = ?::uuid and not (u.raw_app_meta_data->'providers') @> to_jsonb(u.raw_app_meta_data->>'provider')"_s,
        {who.userId});
    return call.ok(QJsonObject{});
}

} // namespace tidelark::backend::auth
