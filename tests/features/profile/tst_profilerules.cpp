/*
 * Holds the rules behind the profile page to fixed tables of input and expected output, from the
 * language cycle and support mail to password and region checks. Qt Test runs a test slot once per
 * row of the slot with the same name plus "_data", and the slot fetches its columns by name before
 * it calls into ProfileRules. The locale is set to English once, ahead of all rows, because
 * several expected values are English texts compared word for word.
 */
#include "features/profile/profilerules.h"
#include "main/approot.h"

#include "l10n/applocalizations.h"
#include "l10n/l10n.h"

#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

class TestProfileRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test. The locale is set on the L10n object of the current
    // AppRoot, not on one owned by this class.
    void initTestCase() { AppRoot::current().get<L10n>().setLocale(localeFromLanguageCode(u"en"_s)); }

    // The cycle is EN, UK, ES and back to EN. Letter case in the input does not matter, and a code
    // outside the cycle, or none, leads to EN.
    void languageCycle_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("EN") << u"EN"_s << u"UK"_s;
        QTest::newRow("UK") << u"UK"_s << u"ES"_s;
        QTest::newRow("ES") << u"ES"_s << u"EN"_s;
        QTest::newRow("lower case") << u"uk"_s << u"ES"_s;
        QTest::newRow("other") << u"DE"_s << u"EN"_s;
        QTest::newRow("empty") << QString() << u"EN"_s;
    }
    void languageCycle()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QCOMPARE(ProfileRules::nextLanguageCode(from), to);
    }

    // The ticket carries the first eight characters of the user id. An id of seven characters is
    // treated like a missing one and gives the guest ticket, so eight is the lowest usable length.
    void ticketId_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("ticket");
        QTest::newRow("signed out") << QString() << u"Tidelark_GUEST"_s;
        QTest::newRow("seven characters") << u"abcdefg"_s << u"Tidelark_GUEST"_s;
        QTest::newRow("eight characters") << u"abcdefgh"_s << u"Tidelark_abcdefgh"_s;
        QTest::newRow("uuid") << u"0b6f2c1e-9d1a-4c4e-b1d2-1f2e3d4c5b6a"_s << u"Tidelark_0b6f2c1e"_s;
    }
    void ticketId()
    {
        QFETCH(QString, userId);
        QFETCH(QString, ticket);
        QCOMPARE(ProfileRules::ticketId(userId), ticket);
    }

    // Subject and body arrive whole: "&", "#" and line breaks stay inside their field.
    void supportMail_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QString>("emailLine");
        // The id is cut to 12345678, and the plus in the address has to come back as a plus, not
        // as a blank.
        QTest::newRow("signed in") << u"12345678-aaaa"_s << u"a+b@x.org"_s << u"Tidelark_12345678"_s
                                   << u"User Email: a+b@x.org"_s;
        QTest::newRow("signed out") << QString() << QString() << u"Tidelark_GUEST"_s << u"User Email: Not signed in"_s;
    }
    void supportMail()
    {
        QFETCH(QString, userId);
        QFETCH(QString, email);
        QFETCH(QString, ticket);
        QFETCH(QString, emailLine);
        const QUrl url = ProfileRules::supportMailUrl(u"help@tidelark.test"_s, userId, email);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), u"mailto"_s);
        QCOMPARE(url.path(), u"help@tidelark.test"_s);
        const QUrlQuery query(url);
        // Exactly two fields must come out. A bare "&" in the subject would split off a third, and
        // a bare "#" would start the URL fragment and cut the body away.
        QCOMPARE(query.queryItems().size(), 2);
        QCOMPARE(query.queryItemValue(u"subject"_s, QUrl::FullyDecoded),
                 u"[Support Ticket #"_s + ticket + u"] Feedback & Inquiries"_s);
        // Full decoding turns the encoded line breaks back into real ones; without it the split
        // would not find the lines.
        const QStringList body = query.queryItemValue(u"body"_s, QUrl::FullyDecoded).split(u'\n');
        // value() gives an empty string for a missing line, so a body that is too short fails the
        // comparison instead of stopping on a bad index.
        QCOMPARE(body.value(0), u"Ticket ID: #"_s + ticket);
        QCOMPARE(body.value(1), emailLine);
        QCOMPARE(body.value(2), u"App Version: 1.0.0 (9)"_s);
        // The rest of this line depends on the machine that runs the test, so only its label is
        // checked.
        QVERIFY(body.value(3).startsWith(u"Device: "_s));
        // Compares everything from the fifth line on. The empty last entry means that the body
        // ends with a line break after the placeholder.
        QCOMPARE(body.mid(4), (QStringList{QString(), u"Please describe your message or feedback below:"_s, u"---"_s,
                                           u"[Your message here]"_s, QString()}));
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << u"ann lee"_s << u"AL"_s;
        // Splitting on single blanks leaves an empty piece between the two words, which must not
        // count as a word.
        QTest::newRow("double space") << u"Ann  Lee"_s << u"AL"_s;
        QTest::newRow("edges") << u" Ann Lee "_s << u"AL"_s;
        // Capitals have to work beyond ASCII: the small Cyrillic letters become large ones.
        QTest::newRow("cyrillic") << u"олена петренко"_s << u"ОП"_s;
        QTest::newRow("empty") << QString() << u"?"_s;
        QTest::newRow("blanks only") << u"   "_s << u"?"_s;
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(ProfileRules::initials(name), initials);
    }

    // The allowed range is 0.1 to 0.2: 0.0 is raised to 0.1 and shown as 10%, 1.0 is lowered to
    // 0.2 and shown as 20%.
    void musicVolume_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("clamped");
        QTest::addColumn<QString>("percent");
        QTest::newRow("default") << 0.15 << 0.15 << u"15%"_s;
        QTest::newRow("below") << 0.0 << 0.1 << u"10%"_s;
        QTest::newRow("above") << 1.0 << 0.2 << u"20%"_s;
        QTest::newRow("step") << 0.17 << 0.17 << u"17%"_s;
        // NaN compares false with both ends of the range, so bounds alone do not catch it; the
        // expected result is 0.15, the same value as in the "default" row.
        QTest::newRow("not a number") << qQNaN() << 0.15 << u"15%"_s;
    }
    void musicVolume()
    {
        QFETCH(double, volume);
        QFETCH(double, clamped);
        QFETCH(QString, percent);
        // QCOMPARE allows doubles a small relative difference, so rounding in the last digits does
        // not fail a row.
        QCOMPARE(ProfileRules::clampMusicVolume(volume), clamped);
        QCOMPARE(ProfileRules::percentText(ProfileRules::clampMusicVolume(volume)), percent);
        // Ten steps must cover the 0.1 between the lowest and the highest volume, which makes one
        // step 0.01. Adding 1 to both sides keeps the relative tolerance of qFuzzyCompare from
        // becoming too tight for small numbers.
        QVERIFY(qFuzzyCompare(ProfileRules::musicVolumeStep() * 10 + 1, 0.1 + 1));
    }

    // A valid address needs exactly one "@", a dot somewhere after it and no blank inside.
    void email_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << u"a@b.co"_s << true;
        QTest::newRow("no dot after at") << u"a@bco"_s << false;
        QTest::newRow("dot only before at") << u"a.b@co"_s << false;
        QTest::newRow("two ats") << u"a@b@c.co"_s << false;
        QTest::newRow("blank inside") << u"a b@c.co"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void email()
    {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(ProfileRules::isValidEmail(email), valid);
    }

    void password_data()
    {
        QTest::addColumn<QString>("password");
        // An empty problem means that the password is accepted.
        QTest::addColumn<QString>("problem");
        const QString tooShort = u"Password must be at least 8 characters"_s;
        const QString needSymbol = u"Password must include at least one number or symbol"_s;
        // This one has a digit and fails on length alone, while the next row is long enough and
        // fails for want of a digit or symbol.
        QTest::newRow("seven characters") << u"abcdef1"_s << tooShort;
        QTest::newRow("eight letters") << u"abcdefgh"_s << needSymbol;
        QTest::newRow("seven letters and a digit") << u"abcdefg1"_s << QString();
        QTest::newRow("symbol") << u"abcdefg~"_s << QString();
        QTest::newRow("backslash") << u"abcdefg\\"_s << QString();
        QTest::newRow("blank is no symbol") << u"abcd efgh"_s << needSymbol;
        // Blanks count towards the length here; trimming would leave one character and make the
        // password too short.
        QTest::newRow("not trimmed") << u"       1"_s << QString();
    }
    void password()
    {
        QFETCH(QString, password);
        QFETCH(QString, problem);
        QCOMPARE(ProfileRules::passwordProblem(password), problem);
    }

    // The two lookups differ only when nothing is stored: the shown region falls back to North
    // America while the checked one stays empty. An unknown name gives North America from both,
    // and a known one comes back in its proper spelling.
    void region_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("checked");
        QTest::newRow("none") << QString() << u"North America"_s << QString();
        QTest::newRow("lower case") << u"latin america"_s << u"Latin America"_s << u"Latin America"_s;
        QTest::newRow("unknown") << u"Atlantis"_s << u"North America"_s << u"North America"_s;
    }
    void region()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, checked);
        QCOMPARE(ProfileRules::shownRegion(stored), shown);
        QCOMPARE(ProfileRules::checkedRegion(stored), checked);
    }
};

// Starts a QCoreApplication, so no display is needed. The moc output is included below because the
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProfileRules)
#include "tst_profilerules.moc"
