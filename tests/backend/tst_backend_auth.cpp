// The local backend's auth API over real HTTP.
#include "backendharness.h"

#include <QFile>
#include <QMessageAuthenticationCode>

using namespace backendtest;
using namespace Qt::Literals::StringLiterals;

namespace {

// Sent as X-Supabase-Api-Version to get errors as code and message. Without the header the same
// errors arrive as error_code and msg.
const QByteArray kVersion = "2024-01-01";

QJsonDocument doc(const QJsonObject &o)
{
    return QJsonDocument(o);
}

QByteArray b64(const QByteArray &data)
{
    // JWT segments use the URL-safe alphabet without padding, so a segment holds no character that
    // needs escaping in a header or URL.
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The test acts as the operator of its own local backend and may read its secret.
QByteArray jwtSecret()
{
    QFile f(env().mailbox + u"/../secrets/jwt_secret"_s);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

QByteArray signToken(const QJsonObject &header, const QJsonObject &claims, const QByteArray &secret)
{
    // The signature covers the encoded text, dot included, and not the JSON. The algorithm is
    // HMAC-SHA256 whatever the header object says, so a header naming another one would not match
    // its signature.
    const QByteArray input = b64(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.'
                             + b64(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    return input + '.' + b64(QMessageAuthenticationCode::hash(input, secret, QCryptographicHash::Sha256));
}

QString errorCode(const Response &r)
{
    const QJsonObject o = r.object();
    // Accepts both error shapes. error_code is looked at first because it marks the older shape;
    // code is the fallback for the newer one.
    return o.contains(u"error_code"_s) ? o.value(u"error_code"_s).toString() : o.value(u"code"_s).toString();
}

} // namespace

// The tests share one running backend and its database but no accounts: each test that needs a
// user signs up its own under a fresh address, so they do not depend on the order in which they
// run. A slot whose name ends in _data supplies the rows for the slot of the same name.
class TestBackendAuth : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs none of the tests below if this one fails, so a backend that is not set up
    // gives one clear message and not a long list of failures.
    void initTestCase() { REQUIRE_BACKEND(); }

    void gatewayNeedsKey()
    {
        // Two cases: no key at all, and a key the backend does not know. The default key is
        // switched off in both, and the second passes its own apikey header.
        Http http;
        const Response r = http.send("GET", u"/auth/v1/settings"_s, {}, {}, false);
        QCOMPARE(r.status, 401);
        QCOMPARE(r.object().value(u"message"_s).toString(), u"No API key found in request"_s);
        const Response wrong = http.send("GET", u"/rest/v1/articles"_s, {}, {{"apikey", "not-the-key"}}, false);
        QCOMPARE(wrong.status, 401);
    }

    void signUpConfirmAndSignIn()
    {
        Http http;
        const QString email = uniqueEmail(u"signup"_s);
        const QJsonObject creds{{u"email"_s, email}, {u"password"_s, u"first-pass-1"_s}};
        const Response signup = http.post(u"/auth/v1/signup?redirect_to=tidelark%3A%2F%2Flogin-callback"_s,
                                          doc(QJsonObject{{u"email"_s, email},
                                                          {u"password"_s, u"first-pass-1"_s},
                                                          {u"data"_s, QJsonObject{{u"full_name"_s, u"Ann"_s}}}}));
        QCOMPARE(signup.status, 200);
        // An account whose address is unconfirmed must get no session, so the sign-up answer
        // describes the user but carries no token.
        QVERIFY(!signup.object().contains(u"access_token"_s));
        // A new account has one identity. duplicateSignUpRevealsNothing expects none for an
        // address that is already taken.
        QCOMPARE(signup.object().value(u"identities"_s).toArray().size(), 1);
        QVERIFY(signup.object().contains(u"confirmation_sent_at"_s));

        // Unconfirmed: the right password is refused with the service's wording, in both error shapes.
        const Response early =
            http.post(u"/auth/v1/token?grant_type=password"_s, doc(creds), {{"X-Supabase-Api-Version", kVersion}});
        QCOMPARE(early.status, 400);
        QCOMPARE(early.object().value(u"code"_s).toString(), u"email_not_confirmed"_s);
        QCOMPARE(early.object().value(u"message"_s).toString(), u"Email not confirmed"_s);
        QCOMPARE(early.header("x-supabase-api-version"), kVersion);
        // The same refused sign-in without the version header, which brings back the older field
        // names error_code and msg.
        const Response legacy = http.post(u"/auth/v1/token?grant_type=password"_s, doc(creds));
        QCOMPARE(legacy.object().value(u"error_code"_s).toString(), u"email_not_confirmed"_s);
        QCOMPARE(legacy.object().value(u"msg"_s).toString(), u"Email not confirmed"_s);

        const QString link = mailLink(email, u"confirmation"_s);
        QVERIFY2(link.contains(u"type=signup"_s), qPrintable(link));
        // The mailbox page lists the same link, clickable.
        const Response page =
            http.send("GET", u"/_mailbox?token="_s + QString::fromLatin1(mailboxToken()), {}, {}, false);
        QCOMPARE(page.status, 200);
        // The link is compared in its HTML-escaped form, because an "&" between its parameters
        // stands as "&amp;" in the page.
        QVERIFY(page.body.contains(QByteArray("<a href=\"" + link.toHtmlEscaped().toUtf8() + "\">")));
        // The backend address is cut off because send() adds it again, and the API key is left out
        // because a mail link has to work in a plain browser.
        const Response verify = http.send("GET", link.mid(env().url.size()), {}, {}, false);
        QCOMPARE(verify.status, 303);
        const QByteArray location = verify.header("location");
        // The "#" matters: without PKCE the tokens travel in the fragment, which browsers do not
        // send to servers. signUpWithPkce reads the query instead.
        QVERIFY(location.startsWith("tidelark://login-callback#"));
        const auto fragment = redirectParams(location, true);
        QCOMPARE(fragment.value(u"type"_s), u"signup"_s);
        QCOMPARE(fragment.value(u"token_type"_s), u"bearer"_s);
        const QByteArray at = fragment.value(u"access_token"_s).toUtf8();

        // Proves that the token from the redirect really opens a session, and that the name given
        // at sign-up was kept as user metadata.
        const Response user = http.get(u"/auth/v1/user"_s, {{"Authorization", bearer(at)}});
        QCOMPARE(user.status, 200);
        QCOMPARE(user.object().value(u"email"_s).toString(), email);
        QVERIFY(user.object().contains(u"email_confirmed_at"_s));
        QCOMPARE(user.object().value(u"user_metadata"_s).toObject().value(u"full_name"_s).toString(), u"Ann"_s);

        // The very credentials refused above now work, so the confirmation is what made the
        // difference.
        const Response login = http.post(u"/auth/v1/token?grant_type=password"_s, doc(creds));
        QCOMPARE(login.status, 200);
        for (const auto &key : {u"access_token"_s, u"refresh_token"_s, u"expires_in"_s, u"expires_at"_s, u"user"_s})
            QVERIFY2(login.object().contains(key), qPrintable(key));

        // A used link redirects with the expired-link error.
        const Response again = http.send("GET", link.mid(env().url.size()), {}, {}, false);
        QCOMPARE(again.status, 303);
        const auto error = redirectParams(again.header("location"), true);
        QCOMPARE(error.value(u"error_code"_s), u"otp_expired"_s);
        QCOMPARE(error.value(u"error_description"_s), u"Email link is invalid or has expired"_s);
    }

    void signUpWithPkce()
    {
        Http http;
        const QString email = uniqueEmail(u"pkce"_s);
        // Two UUIDs of 32 hex digits make a 64-character verifier, inside the 43 to 128 characters
        // PKCE allows.
        const QByteArray verifier =
            QUuid::createUuid().toByteArray(QUuid::Id128) + QUuid::createUuid().toByteArray(QUuid::Id128);
        const Response signup =
            http.post(u"/auth/v1/signup"_s, doc(QJsonObject{{u"email"_s, email},
                                                            {u"password"_s, u"pkce-pass-1"_s},
                                                            {u"code_challenge"_s, pkceChallenge(verifier)},
                                                            {u"code_challenge_method"_s, u"s256"_s}}));
        QCOMPARE(signup.status, 200);
        const QString link = mailLink(email);
        // The pkce_ prefix shows that the backend tied this link to the code challenge sent at
        // sign-up.
        QVERIFY2(link.contains(u"token=pkce_"_s), qPrintable(link));
        const Response verify = http.send("GET", link.mid(env().url.size()), {}, {}, false);
        QCOMPARE(verify.status, 303);
        // With PKCE the redirect carries a short code in its query in place of tokens. The code is
        // worth nothing without the verifier, which has not left the test so far.
        const QString code = redirectParams(verify.header("location"), false).value(u"code"_s);
        QVERIFY(!code.isEmpty());

        // As long as the real verifier, so the refusal must come from its content. It has to run
        // before the correct exchange, which uses the code up; that the next call succeeds shows a
        // wrong guess does not spend the code.
        const Response wrong =
            http.post(u"/auth/v1/token?grant_type=pkce"_s,
                      doc(QJsonObject{{u"auth_code"_s, code}, {u"code_verifier"_s, u"x"_s.repeated(64)}}));
        QCOMPARE(wrong.status, 400);
        QCOMPARE(errorCode(wrong), u"bad_code_verifier"_s);
        const Response right =
            http.post(u"/auth/v1/token?grant_type=pkce"_s,
                      doc(QJsonObject{{u"auth_code"_s, code}, {u"code_verifier"_s, QString::fromLatin1(verifier)}}));
        QCOMPARE(right.status, 200);
        QCOMPARE(right.object().value(u"user"_s).toObject().value(u"email"_s).toString(), email);
        // An exchange that succeeded removes the code, so repeating it with the right verifier
        // finds nothing and gives 404.
        const Response reused =
            http.post(u"/auth/v1/token?grant_type=pkce"_s,
                      doc(QJsonObject{{u"auth_code"_s, code}, {u"code_verifier"_s, QString::fromLatin1(verifier)}}));
        QCOMPARE(reused.status, 404);
        QCOMPARE(errorCode(reused), u"flow_state_not_found"_s);
    }

    void passwordSignInErrors_data()
    {
        // The which column tells the test what account to prepare: a confirmed one, an unconfirmed
        // one or none.
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << u"confirmed"_s << u"wrong-pass"_s << u"invalid_credentials"_s
                                        << u"Invalid login credentials"_s;
        // Code and message equal those of the wrong-password row, so the answer does not tell
        // whether an address has an account.
        QTest::newRow("unknown address") << u"unknown"_s << u"whatever-1"_s << u"invalid_credentials"_s
                                         << u"Invalid login credentials"_s;
        QTest::newRow("unconfirmed, right password")
            << u"unconfirmed"_s << u"right-pass-1"_s << u"email_not_confirmed"_s << u"Email not confirmed"_s;
        // The unconfirmed state shows up just for the right password. With a wrong one the answer
        // is the same as for an unknown address.
        QTest::newRow("unconfirmed, wrong password")
            << u"unconfirmed"_s << u"wrong-pass"_s << u"invalid_credentials"_s << u"Invalid login credentials"_s;
    }

    void passwordSignInErrors()
    {
        QFETCH(QString, which);
        QFETCH(QString, password);
        QFETCH(QString, code);
        QFETCH(QString, message);
        Http http;
        // For the "unknown" row this address is used as it is and was never signed up. The other
        // two rows replace or register it.
        QString email = uniqueEmail(u"login"_s);
        if (which == u"confirmed"_s) {
            const auto s = confirmedUser(http, u"login"_s);
            QVERIFY(s);
            email = s->email;
        } else if (which == u"unconfirmed"_s) {
            QCOMPARE(http.post(u"/auth/v1/signup"_s,
                               doc(QJsonObject{{u"email"_s, email}, {u"password"_s, u"right-pass-1"_s}}))
                         .status,
                     200);
        }
        // The address is sent in upper case although it was registered in lower case for two of
        // the rows, so sign-in must ignore case. Otherwise the unconfirmed row would report
        // invalid credentials.
        const Response r = http.post(u"/auth/v1/token?grant_type=password"_s,
                                     doc(QJsonObject{{u"email"_s, email.toUpper()}, {u"password"_s, password}}),
                                     {{"X-Supabase-Api-Version", kVersion}});
        QCOMPARE(r.status, 400);
        QCOMPARE(r.object().value(u"code"_s).toString(), code);
        QCOMPARE(r.object().value(u"message"_s).toString(), message);
        // The error code is repeated in a response header, so a client can read it without parsing
        // the body.
        QCOMPARE(r.header("x-sb-error-code"), code.toUtf8());
    }

    void signUpValidation_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        // Five characters are too few. This row expects 422 and a code of its own, while the
        // others are malformed requests with 400.
        QTest::newRow("short password") << QJsonObject{{u"email"_s, uniqueEmail(u"v"_s)}, {u"password"_s, u"12345"_s}}
                                        << 422 << u"weak_password"_s;
        QTest::newRow("no password") << QJsonObject{{u"email"_s, uniqueEmail(u"v"_s)}} << 400 << u"validation_failed"_s;
        QTest::newRow("bad address") << QJsonObject{{u"email"_s, u"not-an-address"_s},
                                                    {u"password"_s, u"long-enough"_s}}
                                     << 400 << u"validation_failed"_s;
        // 73 one-byte characters are one more than the limit, so this row pins the upper edge.
        QTest::newRow("password over 72 bytes")
            << QJsonObject{{u"email"_s, uniqueEmail(u"v"_s)}, {u"password"_s, u"x"_s.repeated(73)}} << 400
            << u"validation_failed"_s;
        // A challenge of 43 characters has the right length for SHA-256, which leaves the missing
        // code_challenge_method as the reason for the refusal.
        QTest::newRow("half a PKCE pair") << QJsonObject{{u"email"_s, uniqueEmail(u"v"_s)},
                                                         {u"password"_s, u"long-enough"_s},
                                                         {u"code_challenge"_s, u"a"_s.repeated(43)}}
                                          << 400 << u"validation_failed"_s;
    }

    void signUpValidation()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        Http http;
        const Response r = http.post(u"/auth/v1/signup"_s, doc(body));
        QCOMPARE(r.status, status);
        QCOMPARE(errorCode(r), code);
        // A weak password also comes with a list of reasons; the one row of this kind fails on
        // length.
        if (code == u"weak_password"_s)
            QCOMPARE(r.object().value(u"weak_password"_s).toObject().value(u"reasons"_s).toArray().at(0).toString(),
                     u"length"_s);
    }

    void duplicateSignUpRevealsNothing()
    {
        Http http;
        const auto s = confirmedUser(http, u"dup"_s);
        QVERIFY(s);
        // Signs up again with the address of a confirmed user but with a different password, to
        // see both what the answer gives away and whether the account changes.
        const Response r = http.post(u"/auth/v1/signup"_s,
                                     doc(QJsonObject{{u"email"_s, s->email}, {u"password"_s, u"other-pass-1"_s}}));
        QCOMPARE(r.status, 200);
        // The answer is a 200 as for a new address, but it lists no identity, and the id in it is
        // not the real user's.
        QCOMPARE(r.object().value(u"identities"_s).toArray().size(), 0);
        QVERIFY(r.object().value(u"id"_s).toString() != s->userId);
        // The password did not change.
        QCOMPARE(http.post(u"/auth/v1/token?grant_type=password"_s,
                           doc(QJsonObject{{u"email"_s, s->email}, {u"password"_s, s->password}}))
                     .status,
                 200);
    }

    void resendTooSoonIsLimited()
    {
        Http http;
        const QString email = uniqueEmail(u"resend"_s);
        // The sign-up itself sends a mail, and that starts the waiting time. The resend follows at
        // once and so falls inside it.
        QCOMPARE(
            http.post(u"/auth/v1/signup"_s, doc(QJsonObject{{u"email"_s, email}, {u"password"_s, u"resend-pass"_s}}))
                .status,
            200);
        const Response r =
            http.post(u"/auth/v1/resend"_s, doc(QJsonObject{{u"type"_s, u"signup"_s}, {u"email"_s, email}}));
        QCOMPARE(r.status, 429);
        QCOMPARE(errorCode(r), u"over_email_send_rate_limit"_s);
    }

    void refreshTokenRotation()
    {
        Http http;
        const auto s = confirmedUser(http, u"refresh"_s);
        QVERIFY(s);
        // Sends whatever token it is given, so valid, already used and made-up tokens all go
        // through the same request.
        auto refresh = [&](const QByteArray &token) {
            return http.post(u"/auth/v1/token?grant_type=refresh_token"_s,
                             doc(QJsonObject{{u"refresh_token"_s, QString::fromLatin1(token)}}));
        };
        const Response first = refresh(s->refreshToken);
        QCOMPARE(first.status, 200);
        const QByteArray rt1 = first.object().value(u"refresh_token"_s).toString().toLatin1();
        // Refreshing hands out a new token in place of the old one, so a client must store the new
        // one each time.
        QVERIFY(rt1 != s->refreshToken);
        QVERIFY(!first.object().value(u"access_token"_s).toString().isEmpty());
        // The parent of the active token is tolerated (the client lost the last answer).
        QCOMPARE(refresh(s->refreshToken).status, 200);
        // Two kinds of bad token: one too short to be a token fails validation, while one of
        // plausible length is looked up and not found.
        const Response garbage = refresh("short");
        QCOMPARE(garbage.status, 400);
        QCOMPARE(errorCode(garbage), u"validation_failed"_s);
        const Response unknown = refresh("unknown-refresh-token-value");
        QCOMPARE(unknown.status, 400);
        QCOMPARE(errorCode(unknown), u"refresh_token_not_found"_s);
    }

    void logoutEndsTheSession()
    {
        Http http;
        const auto s = confirmedUser(http, u"logout"_s);
        QVERIFY(s);
        // scope=local ends the session this access token belongs to. The 204 answer has no body.
        const Response out =
            http.send("POST", u"/auth/v1/logout?scope=local"_s, {}, {{"Authorization", bearer(s->accessToken)}});
        QCOMPARE(out.status, 204);
        // The access token is still correctly signed and has not expired, so the 403 shows that
        // the backend looks up the session and does not rely on the signature alone.
        const Response user = http.get(u"/auth/v1/user"_s, {{"Authorization", bearer(s->accessToken)}});
        QCOMPARE(user.status, 403);
        QCOMPARE(errorCode(user), u"session_not_found"_s);
        // The refresh token must end with the session; otherwise a client could log out and still
        // obtain new access tokens.
        const Response refresh =
            http.post(u"/auth/v1/token?grant_type=refresh_token"_s,
                      doc(QJsonObject{{u"refresh_token"_s, QString::fromLatin1(s->refreshToken)}}));
        QCOMPARE(refresh.status, 400);
        QCOMPARE(errorCode(refresh), u"refresh_token_not_found"_s);
    }

    void providerSignInThroughConsentPage_data()
    {
        // The approve column picks the button pressed on the consent page. One cancelled row is
        // enough, because the test leaves early there.
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("approve");
        QTest::newRow("google approved") << u"google"_s << true;
        QTest::newRow("apple approved") << u"apple"_s << true;
        QTest::newRow("google cancelled") << u"google"_s << false;
    }

    void providerSignInThroughConsentPage()
    {
        QFETCH(QString, provider);
        QFETCH(bool, approve);
        Http http;
        // One UUID's 32 hex digits written twice give the 64 characters of the verifier.
        const QByteArray verifier = QUuid::createUuid().toByteArray(QUuid::Id128).repeated(2);
        const Response start = http.send(
            "GET",
            u"/auth/v1/authorize?provider=%1&redirect_to=tidelark%3A%2F%2Flogin-callback&flow_type=pkce&code_challenge=%2&code_challenge_method=s256"_s
                .arg(provider, pkceChallenge(verifier)),
            {}, {}, false);
        QCOMPARE(start.status, 302);
        const QString consent = QString::fromUtf8(start.header("location"));
        // The provider's login is played by a consent page on the backend itself, so the test
        // needs no outside service.
        QVERIFY2(consent.startsWith(env().url + u"/auth/v1/_consent?state="_s), qPrintable(consent));
        const Response page = http.send("GET", consent.mid(env().url.size()), {}, {}, false);
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("Approve") && page.body.contains("Cancel"));

        // Takes everything after the first "state=", so the state must be the last parameter of
        // the consent address. It stays percent-encoded and can go into the form unchanged.
        const QString state = consent.section(u"state="_s, 1);
        const QString email = uniqueEmail(provider);
        const QByteArray form = "state=" + state.toUtf8() + "&email=" + QUrl::toPercentEncoding(email)
                                + "&name=Pat&decision=" + (approve ? "approve" : "cancel");
        // The explicit Content-Type replaces the JSON default in send(). The key is left out
        // because a browser submits this form.
        const Response decided = http.send("POST", u"/auth/v1/_consent"_s, form,
                                           {{"Content-Type", "application/x-www-form-urlencoded"}}, false);
        QCOMPARE(decided.status, 302);
        const QByteArray location = decided.header("location");
        QVERIFY2(location.startsWith("tidelark://login-callback?"), location.constData());
        const auto query = redirectParams(location, false);
        // Cancelling still leads back to the app, but with access_denied and no code, so there is
        // nothing to exchange and the test ends here.
        if (!approve) {
            QCOMPARE(query.value(u"error"_s), u"access_denied"_s);
            QVERIFY(!query.contains(u"code"_s));
            return;
        }
        const QString code = query.value(u"code"_s);
        QVERIFY(!code.isEmpty());
        // 50 characters make a well-formed verifier, so the refusal is about a mismatch. As in
        // signUpWithPkce, the failed try must leave the code usable for the next request.
        const Response wrong =
            http.post(u"/auth/v1/token?grant_type=pkce"_s,
                      doc(QJsonObject{{u"auth_code"_s, code}, {u"code_verifier"_s, u"y"_s.repeated(50)}}));
        QCOMPARE(wrong.status, 400);
        QCOMPARE(errorCode(wrong), u"bad_code_verifier"_s);
        const Response session =
            http.post(u"/auth/v1/token?grant_type=pkce"_s,
                      doc(QJsonObject{{u"auth_code"_s, code}, {u"code_verifier"_s, QString::fromLatin1(verifier)}}));
        QCOMPARE(session.status, 200);
        const QJsonObject user = session.object().value(u"user"_s).toObject();
        QCOMPARE(user.value(u"email"_s).toString(), email);
        // The new account's first identity names the provider used, and the same name appears
        // among the providers in app_metadata.
        QCOMPARE(user.value(u"identities"_s).toArray().at(0).toObject().value(u"provider"_s).toString(), provider);
        QVERIFY(user.value(u"app_metadata"_s).toObject().value(u"providers"_s).toArray().contains(provider));
    }

    void refusedTokens_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QString>("restCode");
        const QByteArray secret = jwtSecret();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QJsonObject hs{{u"alg"_s, u"HS256"_s}, {u"typ"_s, u"JWT"_s}};
        // The claims of an otherwise acceptable token, valid for 600 seconds. The rows below
        // change one thing at a time, so each refusal points to one check.
        const QJsonObject claims{{u"sub"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                 {u"role"_s, u"authenticated"_s},
                                 {u"aud"_s, u"authenticated"_s},
                                 {u"exp"_s, double(now + 600)}};
        QJsonObject expired = claims;
        expired.insert(u"exp"_s, double(now - 3600));
        QJsonObject superuser = claims;
        superuser.insert(u"role"_s, u"postgres"_s);
        QJsonObject noExp = claims;
        noExp.remove(u"exp"_s);
        const QByteArray good = signToken(hs, claims, secret);
        QByteArray tampered = good;
        {
            // Replaces the middle one of the three segments with claims for a stronger role and
            // keeps the old signature, which no longer fits the new text.
            QList<QByteArray> parts = good.split('.');
            QJsonObject c = claims;
            c.insert(u"role"_s, u"service_role"_s);
            parts[1] = b64(QJsonDocument(c).toJson(QJsonDocument::Compact));
            tampered = parts.join('.');
        }
        QTest::newRow("garbage") << QByteArray("not.a.jwt") << u"PGRST301"_s;
        // The trailing dot leaves the signature segment empty, as an unsigned token has it. The
        // backend must not let the token's own header switch verification off.
        QTest::newRow("alg none") << (b64(R"({"alg":"none","typ":"JWT"})") + '.'
                                      + b64(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + '.')
                                  << u"PGRST301"_s;
        // Header and claims are fine and the signature is well formed, but it was made with a key
        // the backend does not use.
        QTest::newRow("forged with another key")
            << signToken(hs, claims, "some-other-secret-that-is-long-enough") << u"PGRST301"_s;
        QTest::newRow("payload changed after signing") << tampered << u"PGRST301"_s;
        // An expired token has its own code, PGRST303, so a client can tell that it should
        // refresh. The other rows expect PGRST301.
        QTest::newRow("expired") << signToken(hs, expired, secret) << u"PGRST303"_s;
        QTest::newRow("no expiry") << signToken(hs, noExp, secret) << u"PGRST301"_s;
        // Signed with the real secret, so the signature passes and the role name alone is the
        // ground for refusal.
        QTest::newRow("role outside the allow list") << signToken(hs, superuser, secret) << u"PGRST301"_s;
    }

    void refusedTokens()
    {
        QFETCH(QByteArray, token);
        QFETCH(QString, restCode);
        // Without the secret, rows such as "expired" would be signed with the wrong key and
        // refused for another reason than the one under test.
        QVERIFY2(!jwtSecret().isEmpty(), "the backend's secret is readable by its operator");
        Http http;
        // get() sends the valid API key as well, so the 401 comes from the bearer token and not
        // from a missing key.
        const Response rest = http.get(u"/rest/v1/articles?select=id&limit=1"_s, {{"Authorization", bearer(token)}});
        QCOMPARE(rest.status, 401);
        QCOMPARE(rest.object().value(u"code"_s).toString(), restCode);
        const Response user = http.get(u"/auth/v1/user"_s, {{"Authorization", bearer(token)}});
        // The auth API has to refuse the same tokens, but here the test accepts either 401 or 403
        // and does not look at the code.
        QVERIFY2(user.status == 403 || user.status == 401, user.body.constData());
    }

    void recoveryLink()
    {
        Http http;
        const auto s = confirmedUser(http, u"recover"_s);
        QVERIFY(s);
        const Response known = http.post(u"/auth/v1/recover?redirect_to=tidelark%3A%2F%2Flogin-callback"_s,
                                         doc(QJsonObject{{u"email"_s, s->email}}));
        QCOMPARE(known.status, 200);
        QCOMPARE(known.body, QByteArray("{}"));
        const QString unknownEmail = uniqueEmail(u"nobody"_s);
        // An unknown address gets the same status and body as a known one, so the answer does not
        // show who has an account. The one difference is that no mail is written.
        const Response unknown = http.post(u"/auth/v1/recover"_s, doc(QJsonObject{{u"email"_s, unknownEmail}}));
        QCOMPARE(unknown.status, 200);
        QCOMPARE(unknown.body, known.body);
        QVERIFY(latestMail(unknownEmail).isEmpty());

        // The kind is needed because the mailbox also holds this user's confirmation mail from the
        // sign-up.
        const QString link = mailLink(s->email, u"recovery"_s);
        QVERIFY(link.contains(u"type=recovery"_s));
        const Response verify = http.send("GET", link.mid(env().url.size()), {}, {}, false);
        QCOMPARE(verify.status, 303);
        const auto fragment = redirectParams(verify.header("location"), true);
        QCOMPARE(fragment.value(u"type"_s), u"recovery"_s);
        const QByteArray at = fragment.value(u"access_token"_s).toUtf8();

        // The recovery session sets a new password; other sessions end.
        const Response update =
            http.send("PUT", u"/auth/v1/user"_s, doc(QJsonObject{{u"password"_s, u"brand-new-pass"_s}}).toJson(),
                      {{"Authorization", bearer(at)}});
        QCOMPARE(update.status, 200);
        // The session opened at sign-up is refused after the password change, so whoever held the
        // old session is signed out.
        QCOMPARE(http.get(u"/auth/v1/user"_s, {{"Authorization", bearer(s->accessToken)}}).status, 403);
        QCOMPARE(http.post(u"/auth/v1/token?grant_type=password"_s,
                           doc(QJsonObject{{u"email"_s, s->email}, {u"password"_s, u"brand-new-pass"_s}}))
                     .status,
                 200);
        // The recovery session itself survives the change and can still make requests. Setting the
        // same password again is refused with 422.
        const Response same =
            http.send("PUT", u"/auth/v1/user"_s, doc(QJsonObject{{u"password"_s, u"brand-new-pass"_s}}).toJson(),
                      {{"Authorization", bearer(at)}, {"X-Supabase-Api-Version", kVersion}});
        QCOMPARE(same.status, 422);
        QCOMPARE(errorCode(same), u"same_password"_s);
    }

    void emailChangeNeedsBothLinks()
    {
        Http http;
        const auto s = confirmedUser(http, u"change"_s);
        QVERIFY(s);
        const QString newEmail = uniqueEmail(u"changed"_s);
        const Response update =
            http.send("PUT", u"/auth/v1/user?redirect_to=tidelark%3A%2F%2Flogin-callback"_s,
                      doc(QJsonObject{{u"email"_s, newEmail}}).toJson(), {{"Authorization", bearer(s->accessToken)}});
        QCOMPARE(update.status, 200);
        // The change is pending at first: new_email holds the wanted address, while email keeps
        // the old one until both links are opened.
        QCOMPARE(update.object().value(u"new_email"_s).toString(), newEmail);
        QCOMPARE(update.object().value(u"email"_s).toString(), s->email);

        // Two mails go out, one to each address, and the kind tells them apart. Both must exist
        // before either link is opened.
        const QString toNew = mailLink(newEmail, u"email_change_new"_s);
        const QString toOld = mailLink(s->email, u"email_change_current"_s);
        QVERIFY(!toNew.isEmpty() && !toOld.isEmpty());
        const Response first = http.send("GET", toNew.mid(env().url.size()), {}, {}, false);
        QCOMPARE(first.status, 303);
        // The first link just records one of the two consents. Its redirect carries a message in
        // place of a type, which shows the change is not finished.
        QVERIFY(redirectParams(first.header("location"), true)
                    .value(u"message"_s)
                    .startsWith(u"Confirmation link accepted"_s));
        const Response second = http.send("GET", toOld.mid(env().url.size()), {}, {}, false);
        QCOMPARE(second.status, 303);
        // The second link completes the change, and the type in its redirect says so.
        QCOMPARE(redirectParams(second.header("location"), true).value(u"type"_s), u"email_change"_s);

        // The token from before the change still works and now shows the new address, with no
        // pending one left.
        const Response user = http.get(u"/auth/v1/user"_s, {{"Authorization", bearer(s->accessToken)}});
        QCOMPARE(user.object().value(u"email"_s).toString(), newEmail);
        QVERIFY(!user.object().contains(u"new_email"_s));
    }

    void unlinkRules()
    {
        Http http;
        const auto s = confirmedUser(http, u"unlink"_s);
        QVERIFY(s);
        const Response user = http.get(u"/auth/v1/user"_s, {{"Authorization", bearer(s->accessToken)}});
        // A user who signed up by mail has a single identity, whose identity_id is what the delete
        // address expects.
        const QString identity =
            user.object().value(u"identities"_s).toArray().at(0).toObject().value(u"identity_id"_s).toString();
        const Response only = http.send("DELETE", u"/auth/v1/user/identities/"_s + identity, {},
                                        {{"Authorization", bearer(s->accessToken)}});
        // Removing the last identity would leave no way to sign in, so it is refused with 422.
        QCOMPARE(only.status, 422);
        QCOMPARE(errorCode(only), u"single_identity_not_deletable"_s);
        // A provider name in place of the id is answered with 404, as an identity that does not
        // exist.
        const Response notUuid =
            http.send("DELETE", u"/auth/v1/user/identities/google"_s, {}, {{"Authorization", bearer(s->accessToken)}});
        QCOMPARE(notUuid.status, 404);
        // This request has the API key but no bearer token. It passes the gateway check that
        // gatewayNeedsKey tests and is refused by the auth API with a code of its own.
        const Response anonymous = http.get(u"/auth/v1/user"_s);
        QCOMPARE(anonymous.status, 401);
        QCOMPARE(errorCode(anonymous), u"no_authorization"_s);
    }
};

// Builds a main function with a QCoreApplication, which gives the network calls their event loop
// and needs no display.
QTEST_GUILESS_MAIN(TestBackendAuth)
#include "tst_backend_auth.moc"
