// Reading sign-in callback links: errors, codes and tokens from the fragment and the query.
#include "data/backend/callbacklink.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Kind = CallbackLink::Kind;

// Makes the type known to Qt's meta-type system, through which QTest stores and fetches data
// columns.
Q_DECLARE_METATYPE(CallbackLink)

namespace {

// This helper and the three below build the expected link for one kind each and leave the other
// fields at their defaults. The test compares those fields too, so a value that ends up in the
// wrong field makes a row fail.
CallbackLink error(const QString &message, const QString &code, const QString &type = {})
{
    CallbackLink link;
    link.kind = Kind::Error;
    link.message = message;
    link.errorCode = code;
    link.type = type;
    return link;
}

CallbackLink code(const QString &value, const QString &type = {})
{
    CallbackLink link;
    link.kind = Kind::Code;
    link.code = value;
    link.type = type;
    return link;
}

// The two tokens and the token type are fixed, so rows that expect tokens have to use at-1, rt-1
// and bearer in their URL. expiresAt is nullopt when the link has no readable expiry time.
CallbackLink tokens(qint64 expiresIn, std::optional<qint64> expiresAt, const QString &type)
{
    CallbackLink link;
    link.kind = Kind::Tokens;
    link.accessToken = u"at-1"_s;
    link.refreshToken = u"rt-1"_s;
    link.tokenType = u"bearer"_s;
    link.expiresIn = expiresIn;
    link.expiresAt = expiresAt;
    link.type = type;
    return link;
}

// The reason goes into message, the field that error links use as well; kind tells the two apart.
CallbackLink invalid(const QString &why)
{
    CallbackLink link;
    link.kind = Kind::Invalid;
    link.message = why;
    return link;
}

// Shared by the rows in which one part of the token set is absent, empty or unusable.
const QString kNoSession = u"The sign-in link does not hold a valid session"_s;

} // namespace

class TestCallbackLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<CallbackLink>("expected");
        const QString base = u"tidelark://login-callback"_s;

        QTest::newRow("code in the query") << base + u"?code=c-1"_s << code(u"c-1"_s);
        // The %20 on both sides is decoded first and trimmed afterwards, which leaves c-1.
        QTest::newRow("code trimmed") << base + u"?code=%20c-1%20"_s << code(u"c-1"_s);
        QTest::newRow("empty code") << base + u"?code="_s << invalid(u"The sign-in link carries an empty code"_s);
        // A bare "+" reads as a space, so after trimming this code is as empty as the one above.
        QTest::newRow("blank code") << base + u"?code=+"_s << invalid(u"The sign-in link carries an empty code"_s);
        // When both parts carry a code, the one before the "#" is taken.
        QTest::newRow("query wins over fragment")
            << base + u"?code=from-query#code=from-fragment"_s << code(u"from-query"_s);
        // With both names present, errorCode comes from error_code and not from error, and each
        // "+" in the description becomes a space.
        QTest::newRow("error with description and code")
            << base
                   + u"#error=access_denied&error_code=otp_expired&error_description=Email+link+is+invalid+or+has+expired"_s
            << error(u"Email link is invalid or has expired"_s, u"otp_expired"_s);
        // There is no error_code here, so access_denied from error is used as errorCode.
        QTest::newRow("error name stands in for its code")
            << base + u"?error=access_denied&error_description=The+user+cancelled"_s
            << error(u"The user cancelled"_s, u"access_denied"_s);
        QTest::newRow("error without description")
            << base + u"#error_code=flow_state_not_found"_s
            << error(u"The sign-in link reported an error"_s, u"flow_state_not_found"_s);
        // An error is reported even though a usable code stands before it, and the code is not
        // carried into the result: the expected link has an empty code field.
        QTest::newRow("error wins over a code") << base + u"?code=c-1&error=server_error"_s
                                                << error(u"The sign-in link reported an error"_s, u"server_error"_s);
        // Plus signs have to become spaces before percent-decoding. In the other order %2B would
        // first turn into "+" and then into a space, giving "a b".
        QTest::newRow("percent-encoded plus stays a plus") << base + u"?code=a%2Bb"_s << code(u"a+b"_s);
        QTest::newRow("implicit tokens")
            << base
                   + u"#access_token=at-1&refresh_token=rt-1&expires_in=3600&expires_at=1900000000&token_type=bearer&type=signup"_s
            << tokens(3600, 1900000000, u"signup"_s);
        QTest::newRow("recovery tokens without expiry time")
            << base + u"#access_token=at-1&refresh_token=rt-1&expires_in=60&token_type=bearer&type=recovery"_s
            << tokens(60, std::nullopt, u"recovery"_s);
        // "soon" is not a number, so the expiry time is dropped, but the link stays valid because
        // expires_in still gives a lifetime of 60.
        QTest::newRow("unreadable expiry time is left to the client")
            << base + u"#access_token=at-1&refresh_token=rt-1&expires_in=60&expires_at=soon&token_type=bearer"_s
            << tokens(60, std::nullopt, QString());
        QTest::newRow("no refresh token")
            << base + u"#access_token=at-1&expires_in=3600&token_type=bearer"_s << invalid(kNoSession);
        QTest::newRow("no token type") << base + u"#access_token=at-1&refresh_token=rt-1&expires_in=3600"_s
                                       << invalid(kNoSession);
        // Unlike the expiry time, the lifetime is required: 0 is rejected here, and so is the
        // unreadable "long" in the next row.
        QTest::newRow("zero lifetime")
            << base + u"#access_token=at-1&refresh_token=rt-1&expires_in=0&token_type=bearer"_s << invalid(kNoSession);
        QTest::newRow("unreadable lifetime")
            << base + u"#access_token=at-1&refresh_token=rt-1&expires_in=long&token_type=bearer"_s
            << invalid(kNoSession);
        QTest::newRow("empty access token")
            << base + u"#access_token=&refresh_token=rt-1&expires_in=3600&token_type=bearer"_s << invalid(kNoSession);
        QTest::newRow("nothing") << base << invalid(u"The sign-in link holds neither a code nor a session"_s);
        // Neither type nor an empty sb makes a session. The expected link has no type, so signup
        // must not be copied into an invalid result.
        QTest::newRow("unrelated parameters")
            << base + u"?type=signup#sb="_s << invalid(u"The sign-in link holds neither a code nor a session"_s);
    }

    void parse()
    {
        QFETCH(QString, url);
        QFETCH(CallbackLink, expected);
        const CallbackLink link = CallbackLink::parse(QUrl(url));
        // The fields are compared one by one so that a failure names the field that differs. The
        // kind is cast to int so that its value can be printed, and the last check covers the
        // type's own operator==.
        QCOMPARE(int(link.kind), int(expected.kind));
        QCOMPARE(link.message, expected.message);
        QCOMPARE(link.errorCode, expected.errorCode);
        QCOMPARE(link.code, expected.code);
        QCOMPARE(link.accessToken, expected.accessToken);
        QCOMPARE(link.refreshToken, expected.refreshToken);
        QCOMPARE(link.tokenType, expected.tokenType);
        QCOMPARE(link.expiresIn, expected.expiresIn);
        QCOMPARE(link.expiresAt, expected.expiresAt);
        QCOMPARE(link.type, expected.type);
        QVERIFY(link == expected);
    }
};

QTEST_GUILESS_MAIN(TestCallbackLink)
#include "tst_callbacklink.moc"
