/*
 * Checks the mapping from raw sign-in error texts to the short codes the program shows. Each row
 * feeds one text to friendlyAuthError() and compares the result, first phrase by phrase, then for
 * texts that match several phrases, and last for texts that match none.
 */
#include "features/auth/autherrors.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestAuthErrors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void friendlyCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        // Shortens the table: the name labels the row in the test output, and text and code fill
        // the two columns in the order they were added.
        const auto row = [](const char *name, const QString &text, const QString &code) {
            QTest::newRow(name) << text << code;
        };
        const QString invalid = u"authErrorInvalidCredentials"_s;
        row("invalid login credentials", u"Invalid login credentials"_s, invalid);
        // The phrase may stand anywhere in the text, here after a prefix.
        row("invalid email or password", u"AuthError: Invalid email or password"_s, invalid);
        // Backend error codes written with underscores are recognised as well as the readable
        // sentences.
        row("invalid_credentials", u"code=invalid_credentials"_s, invalid);
        const QString unconfirmed = u"authErrorEmailNotConfirmed"_s;
        row("email not confirmed", u"Email not confirmed"_s, unconfirmed);
        row("email_not_confirmed", u"error_code: email_not_confirmed"_s, unconfirmed);
        const QString inUse = u"authErrorEmailInUse"_s;
        // Matching ignores case.
        row("user already registered, any case", u"USER Already Registered"_s, inUse);
        row("already been registered", u"A user with this email address has already been registered"_s, inUse);
        row("already registered", u"Email already registered"_s, inUse);
        row("email already in use", u"email already in use"_s, inUse);
        // The phrase alone is enough: the text need not mention an email or a user to be reported
        // as an address in use.
        row("already exists", u"Profile already exists"_s, inUse);
        const QString weak = u"authErrorWeakPassword"_s;
        row("password should be at least", u"Password should be at least 6 characters."_s, weak);
        row("password is known to be weak", u"Password is known to be weak and easy to guess"_s, weak);
        row("weak_password", u"weak_password"_s, weak);
        const QString rate = u"authErrorRateLimit"_s;
        row("rate limit", u"Email rate limit exceeded"_s, rate);
        row("too many requests", u"429 Too Many Requests"_s, rate);
        const QString disabled = u"authErrorSignupsDisabled"_s;
        row("email not allowed", u"Email not allowed"_s, disabled);
        row("signups not allowed", u"Signups not allowed for this instance"_s, disabled);
        const QString network = u"authErrorNetwork"_s;
        // The word is found even inside a longer one, here an exception's type name.
        row("socket", u"SocketException: refused"_s, network);
        row("network", u"Network is unreachable"_s, network);
        row("failed host lookup", u"Failed host lookup: 'example.supabase.co'"_s, network);
        row("connection", u"Connection refused"_s, network);

        // The first matching row decides.
        row("credentials before network", u"invalid login credentials (network retry)"_s, invalid);
        row("in use before weak password", u"already exists; password should be at least 6"_s, inUse);
        // "connection" is a broad network word, so the narrower rate-limit phrase has to be tried
        // before it.
        row("rate limit before network", u"rate limit on connection"_s, rate);

        // An unknown text is shown to the user as it is, with just the outer blanks removed.
        row("unmatched text passes trimmed", u"  Sign-in timed out. Please try again. "_s,
            u"Sign-in timed out. Please try again."_s);
        row("empty gives generic", QString(), u"authErrorGeneric"_s);
        // Trimming comes before the test for emptiness, so blanks, line breaks and tabs alone
        // count as no text.
        row("blank gives generic", u" \n\t "_s, u"authErrorGeneric"_s);
    }
    void friendlyCode()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(friendlyAuthError(text), code);
    }
};

QTEST_GUILESS_MAIN(TestAuthErrors)
#include "tst_autherrors.moc"
