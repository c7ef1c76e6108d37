// Sign-up, password sign-in and sign-out.
#include "authapi.h"
#include "server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend::auth {

// Creates accounts with a password, checks passwords and ends sessions. signUp writes a user row
// and its email identity, then either opens a session at once, when autoconfirm is on, or mails a
// confirmation link and returns the user without a session. Until the address is confirmed,
// passwordGrant turns the account away even with the right password. A successful passwordGrant
// opens a session, and logout deletes one or more of the user's session rows.
Reply signUp(AuthCall &call)
{
    const Request &request = call.request;
    if (call.limited(u"signup"_s))
        return call.rateLimited();
    if (call.config().disableSignup)
        return call.error(422, u"signup_disabled"_s, u"Signups not allowed for this instance"_s);
    // Parsed here so that broken JSON, or a top-level array, is answered with bad_json and not as
    // a missing address.
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject())
        return call.error(400, u"bad_json"_s, u"Could not parse request body as JSON"_s);
    const QJsonObject b = doc.object();
    const QString email = b.value(u"email"_s).toString().trimmed().toLower();
    const QString password = b.value(u"password"_s).toString();
    if (email.isEmpty() || !validEmail(email))
        return call.error(400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
    if (password.isEmpty())
        return call.error(400, u"validation_failed"_s, u"Signup requires a valid password"_s);
    if (auto e = call.checkPassword(password))
        return *e;
    QString challenge, method;
    if (auto e = call.pkceFields(b, &challenge, &method))
        return *e;
    const QJsonObject data = b.value(u"data"_s).toObject();
    const QString redirect = call.redirectTarget();

    const DbResult existing = call.q(
        u"select id, email_confirmed_at is not null as confirmed from auth.users where lower(email) = ?"_s, {email});
    if (!existing.ok)
        return call.internal(existing);
    if (!existing.isEmpty()) {
        const QString id = existing.text(u"id");
        const bool confirmed = existing.value(u"confirmed").toBool();
        // With autoconfirm on, a taken address is reported openly, confirmed or not.
        if (call.config().autoconfirm)
            return call.error(422, u"user_already_exists"_s, u"User already registered"_s);
        if (confirmed) {
            // Same answer shape as a new sign-up, so addresses cannot be probed.
            const QString ts = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
            // Nothing is stored or mailed for this answer: the id is a fresh UUID that belongs to
            // no row, and the metadata is what the caller sent.
            return call.ok(QJsonObject{
                {u"id"_s, newUuid()},
                {u"aud"_s, u"authenticated"_s},
                {u"role"_s, u"authenticated"_s},
                {u"email"_s, email},
                {u"phone"_s, u""_s},
                {u"confirmation_sent_at"_s, ts},
                {u"app_metadata"_s, QJsonObject{{u"provider"_s, u"email"_s}, {u"providers"_s, QJsonArray{u"email"_s}}}},
                {u"user_metadata"_s, data},
                {u"identities"_s, QJsonArray{}},
                {u"created_at"_s, ts},
                {u"updated_at"_s, ts},
                {u"is_anonymous"_s, false}});
        }
        // Signing up again before confirming just sends another mail. The password and data of
        // this request are not stored; those of the first sign-up stay.
        if (auto e = call.mailWindow(email, u"confirmation"_s))
            return *e;
        if (!call.sendConfirmation(id, email, challenge, method, redirect))
            return call.error(500, u"unexpected_failure"_s, u"Error sending confirmation email"_s);
        return call.ok(call.userJson(id));
    }

    const QString id = newUuid();
    const QString meta = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    // The database hashes the password with bcrypt, where the cost is an exponent: 10 means 1024
    // rounds, 11 twice as many. Without autoconfirm the case has no else and leaves
    // email_confirmed_at null.
    DbResult r = call.q(
        u"insert into auth.users (id, email, encrypted_password, raw_app_meta_data, raw_user_meta_data, "
        "email_confirmed_at) values (?::uuid, ?, extensions.crypt(?, extensions.gen_salt('bf', ?::int)), "
        "'{\"provider\":\"email\",\"providers\":[\"email\"]}'::jsonb, ?::jsonb, "
        "case when ?::boolean then now() end)"_s,
        {id, email, password, call.config().bcryptCost, meta, call.config().autoconfirm ? u"true"_s : u"false"_s});
    if (!r.ok)
        return call.internal(r);
    // The caller's data goes in first and the fixed fields after it, so a sent "email_verified":
    // true is overwritten with the real value. Keep this order.
    QJsonObject identityData = data;
    identityData.insert(u"sub"_s, id);
    identityData.insert(u"email"_s, email);
    identityData.insert(u"email_verified"_s, call.config().autoconfirm);
    identityData.insert(u"phone_verified"_s, false);
    // An email identity uses the user's own id as its provider_id.
    r = call.q(u"insert into auth.identities (provider_id, user_id, identity_data, provider) "
               "values (?, ?::uuid, ?::jsonb, 'email')"_s,
               {id, id, QString::fromUtf8(QJsonDocument(identityData).toJson(QJsonDocument::Compact))});
    if (!r.ok)
        return call.internal(r);
    if (call.config().autoconfirm) {
        const auto session = call.issueSession(id, u"password"_s);
        if (!session)
            return call.error(500, u"unexpected_failure"_s, u"Could not create a session"_s);
        return call.ok(*session);
    }
    if (auto e = call.mailWindow(email, u"confirmation"_s))
        return *e;
    if (!call.sendConfirmation(id, email, challenge, method, redirect))
        return call.error(500, u"unexpected_failure"_s, u"Error sending confirmation email"_s);
    return call.ok(call.userJson(id));
}

Reply passwordGrant(AuthCall &call, const QJsonObject &b)
{
    const QString email = b.value(u"email"_s).toString().trimmed().toLower();
    const QString password = b.value(u"password"_s).toString();
    // Failed guesses count per account as well, whichever address they come from.
    if (call.limiter().exceeded(u"account"_s, email))
        return call.rateLimited();
    // banned_until may be null or in the past; both give banned = false.
    const DbResult r = call.q(
        u"select id, encrypted_password, email_confirmed_at is not null as confirmed, "
        "coalesce(banned_until > now(), false) as banned from auth.users where lower(email) = ? and email <> ''"_s,
        {email});
    if (!r.ok)
        return call.internal(r);
    // Unknown address, no password and wrong password answer alike, after one bcrypt round each.
    const QString stored = r.isEmpty() ? QString() : r.text(u"encrypted_password");
    // crypt takes the salt and cost from the stored hash, so the right password gives that same
    // hash again. With no stored hash the dummy one is used to spend the time; its result is not
    // looked at, since match needs a stored hash.
    const DbResult check =
        call.q(u"select extensions.crypt(?, ?) as hash"_s, {password, stored.isEmpty() ? call.dummyHash() : stored});
    const bool match =
        !stored.isEmpty() && check.ok && constantTimeEquals(check.text(u"hash").toUtf8(), stored.toUtf8());
    if (r.isEmpty() || !match || email.isEmpty()) {
        call.limiter().count(u"account"_s, email);
        return call.error(400, u"invalid_credentials"_s, u"Invalid login credentials"_s);
    }
    // This and the ban are told only after the password matched, so a guesser does not learn the
    // state of an account.
    if (!r.value(u"confirmed").toBool())
        return call.error(400, u"email_not_confirmed"_s, u"Email not confirmed"_s);
    if (r.value(u"banned").toBool())
        return call.error(400, u"user_banned"_s, u"User is banned"_s);
    const auto session = call.issueSession(r.text(u"id"), u"password"_s);
    if (!session)
        return call.error(500, u"unexpected_failure"_s, u"Could not create a session"_s);
    call.q(u"update auth.identities set last_sign_in_at = now() where user_id = ?::uuid and provider = 'email'"_s,
           {r.text(u"id")});
    return call.ok(*session);
}

Reply logout(AuthCall &call)
{
    const Request &request = call.request;
    AuthCall::Bearer who;
    if (auto e = call.bearer(&who))
        return *e;
    // The default applies when scope is absent; an empty scope= is present and ends in the error
    // below.
    const QString scope = request.hasQuery(u"scope"_s) ? request.queryValue(u"scope"_s) : u"global"_s;
    DbResult r;
    // Example: a user has sessions A, B and C and calls from A. local deletes A, global deletes
    // all three, and others deletes B and C.
    if (scope == u"local"_s)
        r = call.q(u"delete from auth.sessions where id = ?::uuid"_s, {who.sessionId});
    else if (scope == u"global"_s)
        r = call.q(u"delete from auth.sessions where user_id = ?::uuid"_s, {who.userId});
    else if (scope == u"others"_s)
        r = call.q(u"delete from auth.sessions where user_id = ?::uuid and id <> ?::uuid"_s,
                   {who.userId, who.sessionId});
    else
        return call.error(400, u"validation_failed"_s, u"Unsupported logout scope \"%1\""_s.arg(scope));
    if (!r.ok)
        return call.internal(r);
    // Success does not depend on how many rows went: others from a user's single session deletes
    // none and still gets 204.
    return Reply::empty(204);
}

} // namespace tidelark::backend::auth
