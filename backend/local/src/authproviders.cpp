// The stand-in Google and Apple sign-in: authorize, the consent page and the mailbox confirmation.
#include "authapi.h"
#include "server.h"

#include <QJsonDocument>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend::auth {

namespace {

// Plays the part of an outside sign-in provider, from the first request to the finished session.
// authorize stores a flow row and sends the browser to the consent page; the posted form then
// cancels the flow, finishes it at once for an address without an account, or mails a link to an
// address that has one. Opening that link finishes the flow through the same finishProviderSignIn.
// The flow row's id travels as state through every step, and the row holds the provider, the PKCE
// challenge and the redirect target in between.
Reply textPage(int status, const QString &title, const QString &text)
{
    // Passing both texts to one arg() call fills the places in a single pass, so a "%2" inside the
    // title is not replaced in turn.
    const QString html = u"<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                         "<style>body{font-family:sans-serif;max-width:30em;margin:4em auto}</style></head>"
                         "<body><h1>%1</h1><p>%2</p></body></html>"_s.arg(htmlEscape(title), htmlEscape(text));
    return Reply::raw(status, html.toUtf8(), "text/html; charset=utf-8");
}

// The consented provider account signs in: to the account that already has this identity or
// address (whose mailbox has confirmed by now), or to a new one.
Reply finishProviderSignIn(AuthCall &call, const QString &state, const QString &email, const QString &name,
                           const DbResult &flow)
{
    const Config &config = call.config();
    const QString provider = flow.text(u"provider_type");
    // Taken from the stored flow, because the request being answered is the form post or the
    // mailed link and carries no PKCE fields.
    const bool pkce = !flow.text(u"code_challenge").isEmpty();
    const QString redirect = flow.text(u"redirect_to").isEmpty() ? config.siteUrl : flow.text(u"redirect_to");
    const QString subject = sha256Hex(provider + u':' + email).left(21);
    QJsonObject identityData{
        {u"sub"_s, subject},
        {u"provider_id"_s, subject},
        {u"email"_s, email},
        {u"email_verified"_s, true},
        {u"phone_verified"_s, false},
        {u"iss"_s, provider == u"apple"_s ? u"https://appleid.apple.com"_s : u"https://accounts.google.com"_s}};
    if (!name.isEmpty()) {
        identityData.insert(u"name"_s, name);
        identityData.insert(u"full_name"_s, name);
    }
    const QString identityJson = QString::fromUtf8(QJsonDocument(identityData).toJson(QJsonDocument::Compact));

    QString userId;
    const DbResult known =
        call.q(u"select user_id from auth.identities where provider = ? and provider_id = ?"_s, {provider, subject});
    // The identity wins over the address: a user who has since changed the account's e-mail still
    // lands in the same account.
    if (!known.isEmpty()) {
        userId = known.text(u"user_id");
        // identity_data is replaced, not merged, so a name left empty this time also drops the one
        // stored before.
        call.q(u"update auth.identities set last_sign_in_at = now(), identity_data = ?::jsonb, updated_at = now() "
               "where provider = ? and provider_id = ?"_s,
               {identityJson, provider, subject});
    } else {
        // A confirmed provider address joins the account that already has it. An account never
        // confirmed keeps no password: whoever signed up with it did not prove the mailbox.
        const DbResult byEmail = call.q(u"select id from auth.users where lower(email) = ?"_s, {email});
        if (!byEmail.isEmpty()) {
            userId = byEmail.text(u"id");
            // The case reads email_confirmed_at as it was before this update, so the password is
            // emptied for an unconfirmed account even though the same statement confirms it.
            // Emptying confirmation_token ends a sign-up link still under way.
            call.q(u"update auth.users set encrypted_password = case when email_confirmed_at is null then '' "
                   "else encrypted_password end, confirmation_token = '', "
                   "email_confirmed_at = coalesce(email_confirmed_at, now()), updated_at = now() where id = ?::uuid"_s,
                   {userId});
        } else {
            // Closed sign-up stops new accounts only; the branches above still let existing ones
            // in.
            if (config.disableSignup)
                return call.errorRedirect(redirect, pkce, 403, u"signup_disabled"_s,
                                          u"Signups not allowed for this instance"_s);
            userId = newUuid();
            const DbResult r = call.q(u"insert into auth.users (id, email, raw_app_meta_data, raw_user_meta_data, "
                                      "email_confirmed_at) values (?::uuid, ?, jsonb_build_object('provider', ?::text, "
                                      "'providers', jsonb_build_array(?::text)), ?::jsonb, now())"_s,
                                      {userId, email, provider, provider, identityJson});
            if (!r.ok)
                return call.internal(r);
        }
        // Reached for a joined account as well as a new one; either way this provider identity did
        // not exist yet.
        const DbResult r =
            call.q(u"insert into auth.identities (provider_id, user_id, identity_data, provider, last_sign_in_at) "
                   "values (?, ?::uuid, ?::jsonb, ?, now())"_s,
                   {subject, userId, identityJson, provider});
        if (!r.ok)
            return call.internal(r);
        call.q(u"select auth.refresh_providers(?::uuid)"_s, {userId});
    }
    if (pkce) {
        // Setting user_id marks the flow as answered: consentPage looks for rows where it is null
        // and will report this one as finished. The row itself has to stay, since the client still
        // has to redeem its auth_code.
        call.q(u"update auth.flow_state set user_id = ?::uuid, auth_code_issued_at = now(), updated_at = now() "
               "where id = ?::uuid"_s,
               {userId, state});
        return Reply::redirect(302, appendParams(redirect, {{u"code"_s, flow.text(u"auth_code")}}, false));
    }
    // Without PKCE nothing is redeemed later, so the row goes now and its state cannot be used
    // again.
    call.q(u"delete from auth.flow_state where id = ?::uuid"_s, {state});
    const auto session = call.issueSession(userId, u"oauth"_s, provider);
    if (!session)
        return call.errorRedirect(redirect, false, 500, u"unexpected_failure"_s, u"Could not create a session"_s);
    // The last argument is a made-up provider token, "local-google-token" for google.
    return call.sessionRedirect(redirect, *session, QString(), 302, u"local-"_s + provider + u"-token"_s);
}

} // namespace

Reply authorize(AuthCall &call)
{
    const Request &request = call.request;
    const QString provider = request.queryValue(u"provider"_s).toLower();
    if (provider != u"google"_s && provider != u"apple"_s)
        return call.error(400, u"validation_failed"_s,
                          u"Unsupported provider: provider %1 could not be found"_s.arg(provider));
    if (!call.config().localProviders)
        return call.error(400, u"validation_failed"_s, u"Unsupported provider: provider is not enabled"_s);
    // The PKCE values come in the query here, so they are packed into an object to pass the same
    // check as those from a JSON body.
    QJsonObject pkceBody{{u"code_challenge"_s, request.queryValue(u"code_challenge"_s)},
                         {u"code_challenge_method"_s, request.queryValue(u"code_challenge_method"_s)}};
    QString challenge, method;
    if (auto e = call.pkceFields(pkceBody, &challenge, &method))
        return *e;
    QString flowId;
    // The user id is empty because nobody has been chosen yet; that and the oauth method are what
    // consentPage looks for. flowId comes back as the state for the following steps.
    if (!call.createFlowState(QString(), challenge, method, provider, u"oauth"_s, call.redirectTarget(), &flowId))
        return call.error(500, u"unexpected_failure"_s, u"Could not start the sign-in"_s);
    const QString consent = call.config().externalUrl + u"/auth/v1/_consent?state="_s + flowId;
    // Gives the address back as JSON to a client that wants to open the browser itself.
    if (request.queryValue(u"skip_http_redirect"_s) == u"true"_s)
        return call.ok(QJsonObject{{u"url"_s, consent}});
    return Reply::redirect(302, consent);
}

Reply consentPage(AuthCall &call)
{
    const Request &request = call.request;
    const QString state = request.queryValue(u"state"_s);
    // Tested before the query, because text that is no UUID would make the ?::uuid cast fail with
    // a database error.
    if (QUuid::fromString(state).isNull())
        return Reply::raw(400, "Unknown sign-in request", "text/plain; charset=utf-8");
    const DbResult r = call.q(u"select provider_type from auth.flow_state where id = ?::uuid and user_id is null "
                              "and authentication_method = 'oauth'"_s,
                              {state});
    if (r.isEmpty())
        return Reply::raw(404, "This sign-in request is unknown or already finished.", "text/plain; charset=utf-8");
    const QString provider = r.text(u"provider_type");
    const QString label = provider == u"apple"_s ? u"Apple"_s : u"Google"_s;
    const QString html =
        u"<!doctype html><html><head><meta charset=\"utf-8\"><title>Sign in with %1 (local)</title>"
        "<style>body{font-family:sans-serif;max-width:30em;margin:4em auto}input{width:100%;padding:.4em;margin:.3em 0 "
        "1em}"
        "button{padding:.6em 1.4em;margin-right:1em}</style></head><body>"
        "<h1>Sign in with %1</h1><p>This local stand-in for %1 lets you choose the account to sign in with. "
        "An address that already has an account is confirmed through a link mailed to it.</p>"
        "<form method=\"post\" action=\"/auth/v1/_consent\">"
        "<input type=\"hidden\" name=\"state\" value=\"%2\">"
        "<label>E-mail<input name=\"email\" value=\"%3\"></label>"
        "<label>Name<input name=\"name\" value=\"%4\"></label>"
        "<button name=\"decision\" value=\"approve\">Approve</button>"
        "<button name=\"decision\" value=\"cancel\">Cancel</button></form></body></html>"_s.arg(
            label, state, htmlEscape(u"%1.user@example.com"_s.arg(provider)), htmlEscape(label + u" User"_s));
    return Reply::raw(200, html.toUtf8(), "text/html; charset=utf-8");
}

Reply consentDecision(AuthCall &call)
{
    const Request &request = call.request;
    QHash<QString, QString> form;
    // When a field is posted twice, the later value replaces the earlier one.
    for (const auto &[k, v] : parseForm(request.body))
        form.insert(k, v);
    const QString state = form.value(u"state"_s);
    if (QUuid::fromString(state).isNull())
        return Reply::raw(400, "Unknown sign-in request", "text/plain; charset=utf-8");
    const DbResult flow = call.openProviderFlow(state);
    if (flow.isEmpty())
        return Reply::raw(404, "This sign-in request is unknown or already finished.", "text/plain; charset=utf-8");
    const QString provider = flow.text(u"provider_type");
    const QString redirect = flow.text(u"redirect_to").isEmpty() ? call.config().siteUrl : flow.text(u"redirect_to");
    // Anything but approve counts as a cancel, a missing decision included.
    if (form.value(u"decision"_s) != u"approve"_s) {
        call.q(u"delete from auth.flow_state where id = ?::uuid"_s, {state});
        QList<QPair<QString, QString>> params{{u"error"_s, u"access_denied"_s},
                                              {u"error_code"_s, u"access_denied"_s},
                                              {u"error_description"_s, u"The user cancelled the sign-in"_s}};
        auto fragment = params;
        fragment << qMakePair(u"sb"_s, QString());
        // The query goes in first and the fragment second, as a URL has them in that order. The
        // error is put in both places, so a client reading either one finds it; the empty sb goes
        // into the fragment alone.
        return Reply::redirect(302, appendParams(appendParams(redirect, params, false), fragment, true));
    }
    const QString email = form.value(u"email"_s).trimmed().toLower();
    const QString name = form.value(u"name"_s).trimmed();
    // The flow row is left alone here, so the form can be sent again with a corrected address.
    if (!validEmail(email))
        return Reply::raw(400, "Enter a valid e-mail address.", "text/plain; charset=utf-8");

    // Typing an address on this page proves nothing. When it belongs to an account already (by
    // an earlier sign-in or by its e-mail), that account's mailbox has to confirm first.
    const QString subject = sha256Hex(provider + u':' + email).left(21);
    DbResult owner =
        call.q(u"select user_id from auth.identities where provider = ? and provider_id = ?"_s, {provider, subject});
    // The alias user_id lets the code below read the owner the same way from either query.
    if (owner.isEmpty())
        owner = call.q(u"select id as user_id from auth.users where lower(email) = ?"_s, {email});
    if (!owner.ok)
        return call.internal(owner);
    // No account has this address, so there is no owner to ask and the sign-in finishes without a
    // mail.
    if (owner.isEmpty())
        return finishProviderSignIn(call, state, email, name, flow);

    // The reply from mailWindow is dropped for a readable page, because a browser is waiting here
    // and not an API client.
    if (call.mailWindow(email, u"provider_link"_s))
        return textPage(
            429, u"Check your mailbox"_s,
            u"A confirmation link was sent to this address moments ago. Follow it, or try again in a minute."_s);
    const QString token = randomToken();
    // The mailed link brings back nothing but the token, so what is needed to finish the sign-in
    // is stored beside it.
    const QString relates =
        QString::fromUtf8(QJsonDocument(QJsonObject{{u"state"_s, state}, {u"email"_s, email}, {u"name"_s, name}})
                              .toJson(QJsonDocument::Compact));
    // The token is stored as a hash; the plain one goes out in the mail alone. A user has one
    // provider_link row, so a new request replaces the earlier link, and resetting created_at
    // gives the new one its full lifetime.
    const DbResult stored =
        call.q(u"insert into auth.one_time_tokens (user_id, token_type, token_hash, relates_to) "
               "values (?::uuid, 'provider_link', ?, ?) on conflict (user_id, token_type) do update "
               "set token_hash = excluded.token_hash, relates_to = excluded.relates_to, "
               "created_at = now(), updated_at = now()"_s,
               {owner.text(u"user_id"), sha256Hex(token), relates});
    if (!stored.ok)
        return call.internal(stored);
    call.sendMail(email, u"provider_link"_s, call.config().externalUrl + u"/auth/v1/_consent/confirm?token="_s + token);
    return textPage(
        200, u"Check your mailbox"_s,
        u"%1 already has an account. To sign in to it, follow the link just sent to that address."_s.arg(email));
}

Reply consentConfirm(AuthCall &call)
{
    const Request &request = call.request;
    const QString token = request.queryValue(u"token"_s);
    // Deleting and reading in one statement makes the link work once: a second click finds no row.
    // An outdated row does not match and gets the same answer as an unknown token.
    const DbResult link =
        call.q(u"delete from auth.one_time_tokens where token_type = 'provider_link' and token_hash = ? "
               "and created_at > now() - make_interval(secs => ?::int) returning relates_to"_s,
               {sha256Hex(token), call.config().providerLinkExpirySecs});
    if (!link.ok)
        return call.internal(link);
    if (token.isEmpty() || link.isEmpty())
        return textPage(404, u"Link expired"_s, u"This link is unknown, already used or expired."_s);
    const QJsonObject relates = QJsonDocument::fromJson(link.text(u"relates_to").toUtf8()).object();
    const QString state = relates.value(u"state"_s).toString();
    // The flow is looked up again because it may have been cancelled or finished in another tab
    // since the mail was sent.
    const DbResult flow = call.openProviderFlow(state);
    if (flow.isEmpty()) {
        Reply r = textPage(404, u"Sign-in expired"_s, u"This sign-in request is unknown or already finished."_s);
        r.setHeader("x-sb-keep", "1"); // the link stays used
        return r;
    }
    // The address was trimmed and lower-cased before it was stored, so it leads to the same
    // subject that found the owner.
    return finishProviderSignIn(call, state, relates.value(u"email"_s).toString(), relates.value(u"name"_s).toString(),
                                flow);
}

} // namespace tidelark::backend::auth
