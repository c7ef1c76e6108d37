// The demo content follows the calendar: dated to an earlier day with `scripts/backend seed
// --as-of`, moved forward by `scripts/backend start` and by the server's midnight refresh
// (on an injected clock), while rows that listeners or tests made stay as they were; and the
// repository and segment tests pass whatever day the demo content is dated to.
// Runs alone (RUN_SERIAL): it re-dates the demo content every other test reads.
#include "backendharness.h"
#include "demorefresh.h"
#include "server.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>

using namespace backendtest;
using namespace tidelark::backend;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each language is queried by itself in verifySegmentsFrom, so a gap in one cannot be hidden by
// rows of another.
const QStringList kLanguages{u"en"_s, u"es"_s, u"uk"_s};
// The categories that must be there; a day may hold others as well, because the check asks for
// containment and not equality.
const QSet<QString> kCategories{u"spiritual"_s, u"horoscope"_s, u"holidays"_s, u"births"_s, u"events"_s};
// Compared for equality with the subcategories found under horoscope, so a missing sign fails and
// so does an unknown or empty one.
const QSet<QString> kSigns{u"aries"_s, u"taurus"_s,  u"gemini"_s,      u"cancer"_s,    u"leo"_s,      u"virgo"_s,
                           u"libra"_s, u"scorpio"_s, u"sagittarius"_s, u"capricorn"_s, u"aquarius"_s, u"pisces"_s};

QString day(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// The service key goes out both as the apikey and as the bearer token. Requests made this way read
// and delete rows of different owners, such as the saving that makeOwnRows creates with a
// listener's token.
QList<QPair<QByteArray, QByteArray>> asService()
{
    return {{"apikey", env().serviceKey}, {"Authorization", bearer(env().serviceKey)}};
}

// A value that is not a string turns into an empty string here, and so into an invalid time.
QDateTime timeOf(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

// Rows a listener and a test made before any re-dating; they must come out unchanged.
struct OwnRows
{
    // The ids are kept as text because they go straight into the URL filters of read() and
    // dropOwnRows; makeOwnRows returns only when all three are filled.
    QString articleId, segmentId, savedId;

    // Picks just the date columns, the ones a re-dating could touch, and packs them into one
    // object that compares with ==. A row that has vanished reads as an empty object, so a
    // deletion shows up as a difference too.
    QJsonObject read(Http &http) const
    {
        const auto one = [&](const QString &path) { return http.get(path, asService()).array().at(0).toObject(); };
        return {{u"article"_s, one(u"/rest/v1/articles?select=created_at,published_at&id=eq."_s + articleId)},
                {u"segment"_s, one(u"/rest/v1/daily_segments?select=publish_date,created_at&id=eq."_s + segmentId)},
                {u"saved"_s, one(u"/rest/v1/saved_articles?select=saved_at,created_at&id=eq."_s + savedId)}};
    }
};

} // namespace

// Each test either seeds the day it needs or, for the refused day, compares the moment before and
// after, so none relies on the date an earlier test left behind.
class TestDemoContent : public QObject
{
    Q_OBJECT

    Http m_http;
    // Empty until initTestCase has loaded it; cleanupTestCase looks at it to decide whether there
    // is a backend to seed again.
    std::optional<Config> m_config;
    // A single connection kept for the whole run: the role set in initTestCase belongs to the
    // database session, so the later queries run under it.
    std::unique_ptr<Db> m_db;

    // scripts/backend on the backend the tests use; the exit code, with its messages.
    int backend(const QStringList &args, QString *messages = nullptr)
    {
        const QUrl url(env().url);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These three override whatever the caller's shell has set, so the script works on the
        // same state directory, port and build as the tests.
        environment.insert(u"TIDELARK_BACKEND_DIR"_s, m_config->stateDir);
        environment.insert(u"TIDELARK_BACKEND_PORT"_s, QString::number(url.port()));
        environment.insert(u"TIDELARK_BUILD_DIR"_s, QStringLiteral(TIDELARK_BUILD_DIR));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TIDELARK_SOURCE_DIR "/scripts/backend"), args);
        // Four minutes at most. A script that cannot start or does not finish gives -1, which no
        // test expects, and leaves `messages` untouched.
        if (!process.waitForFinished(240000))
            return -1;
        // The script's messages are taken from standard error alone, and handed over before the
        // exit code is looked at, so a caller can also check the text of a refusal.
        const QString err = QString::fromUtf8(process.readAllStandardError());
        if (messages)
            *messages = err;
        if (process.exitCode() != 0)
            qWarning("scripts/backend %s: %s", qPrintable(args.join(u' ')), qPrintable(err));
        // After a crash the exit code means nothing, so a crash is reported as -1 as well.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // One value from the database, as the service role (the demo schema is not on the data API).
    QVariant sql(const QString &query, const QVariantList &params = {})
    {
        // Values travel as bound parameters, apart from the query text. A failed query is only
        // logged here with its text; it is the caller's comparison that has to fail the test.
        const DbResult result = m_db->exec(query, params);
        if (!result.ok)
            qWarning("%s: %s", qPrintable(query), qPrintable(result.message));
        return result.scalar();
    }

    QDate demoDay() { return sql(u"select as_of_day from demo.state"_s).toDate(); }
    // The exact moment the content is dated to. It tells a second refresh on the same day from
    // none, which demoDay() cannot.
    QDateTime demoMoment() { return sql(u"select as_of from demo.state"_s).toDateTime(); }
    // The join on demo.articles keeps out stories that are not the demo's, such as the one
    // makeOwnRows posts.
    QDateTime newestDemoStory()
    {
        return sql(u"select max(a.created_at) from public.articles a join demo.articles d on d.id = a.id"_s)
            .toDateTime();
    }

    // Every category and all twelve signs, narrated, in every language, on the demo's day and
    // the two days before, as the app reads them.
    void verifySegmentsFrom(const QDate &newest)
    {
        // The newest demo segment must lie exactly on `newest`: an earlier maximum means the
        // content was not moved far enough, a later one that it reaches into the future.
        QCOMPARE(sql(u"select max(s.publish_date) from public.daily_segments s join demo.segments d on d.id = s.id"_s)
                     .toDate(),
                 newest);
        // With `newest` on 10 March this reads 10, 9 and 8 March, each in three languages.
        for (int back = 0; back < 3; ++back) {
            for (const QString &language : kLanguages) {
                // Sent without the service key, unlike the reads in OwnRows. The filter on
                // audio_url leaves out segments without narration, and with them the test's own
                // segment, which is posted without audio.
                const QJsonArray rows = m_http
                                            .get(u"/rest/v1/daily_segments?select=category,subcategory"
                                                 "&audio_url=not.is.null&language=eq."_s
                                                 + language + u"&publish_date=eq."_s + day(newest.addDays(-back)))
                                            .array();
                QSet<QString> categories, signs;
                for (const QJsonValue &row : rows) {
                    categories.insert(row[u"category"_s].toString());
                    if (row[u"category"_s].toString() == u"horoscope"_s)
                        signs.insert(row[u"subcategory"_s].toString());
                }
                const QString where = language + u" "_s + day(newest.addDays(-back));
                // A failed check returns from this helper only; the test is marked as failed, but
                // its caller goes on to the next line.
                QVERIFY2(categories.contains(kCategories), qPrintable(where));
                QVERIFY2(signs == kSigns, qPrintable(where));
            }
        }
    }

    // What the demo account's digest reads: savings on `today` and on earlier days, none
    // older than 14 days, none in the future.
    void verifyDemoSaves(const QDate &today, const QDateTime &notAfter)
    {
        // Signs in as the demo account. The query for savings below names no account, so the token
        // is what says whose they are.
        const Response token =
            m_http.post(u"/auth/v1/token?grant_type=password"_s,
                        QJsonDocument(QJsonObject{{u"email"_s, qEnvironmentVariable("TIDELARK_DEMO_EMAIL")},
                                                  {u"password"_s, qEnvironmentVariable("TIDELARK_DEMO_PASSWORD")}}));
        QCOMPARE(token.status, 200);
        const QByteArray access = token.object().value(u"access_token"_s).toString().toUtf8();
        const QJsonArray rows =
            m_http.get(u"/rest/v1/saved_articles?select=saved_at"_s, {{"Authorization", bearer(access)}}).array();
        int onTheDay = 0, earlier = 0;
        for (const QJsonValue &row : rows) {
            const QDateTime at = timeOf(row[u"saved_at"_s]);
            QVERIFY2(at <= notAfter, qPrintable(at.toString(Qt::ISODate)));
            // `today` is a local date, so the stored time is turned into local time first: in a
            // zone one hour ahead of UTC, a save at 23:30 UTC belongs to the next day.
            const QDate date = at.toLocalTime().date();
            onTheDay += date == today;
            // Both ends are exclusive: for the 20th, saves from the 7th to the 19th count as
            // earlier, and one on the 6th does not count.
            earlier += date < today && date > today.addDays(-14);
        }
        QVERIFY(onTheDay >= 1);
        QVERIFY(earlier >= 1);
    }

    // Needs demo stories in the database already, as the listener's saving points at one. Failures
    // end in qFatal because QVERIFY returns without a value, which a function returning OwnRows
    // cannot do.
    OwnRows makeOwnRows(const QDate &near)
    {
        OwnRows rows;
        // A story and a segment a test put in, dated among the demo's own days.
        const QString at = QDateTime(near, QTime(9, 30)).toUTC().toString(Qt::ISODate);
        // `at` is 09:30 local time written in UTC, so the database reads the same instant whatever
        // its zone. The Prefer header asks for the inserted row back, which is where the id comes
        // from.
        rows.articleId =
            m_http
                .post(u"/rest/v1/articles"_s,
                      QJsonDocument(QJsonObject{{u"title"_s, u"Not the demo's"_s},
                                                {u"created_at"_s, at},
                                                {u"published_at"_s, at},
                                                {u"audio_url_en"_s, u"https://a/own.mp3"_s}}),
                      asService() + QList<QPair<QByteArray, QByteArray>>{{"Prefer", "return=representation"}})
                .array()
                .at(0)[u"id"_s]
                .toString();
        // Same language, category and day as a demo segment may have, so that only its identity
        // sets it apart from the rows a re-dating moves.
        rows.segmentId =
            m_http
                .post(u"/rest/v1/daily_segments"_s,
                      QJsonDocument(QJsonObject{{u"publish_date"_s, day(near)},
                                                {u"language"_s, u"en"_s},
                                                {u"category"_s, u"events"_s},
                                                {u"title"_s, u"Not the demo's"_s},
                                                {u"created_at"_s, at}}),
                      asService() + QList<QPair<QByteArray, QByteArray>>{{"Prefer", "return=representation"}})
                .array()
                .at(0)[u"id"_s]
                .toString();
        // A listener's own saving of a demo story.
        const auto listener = confirmedUser(m_http, u"demo-reader"_s);
        if (!listener)
            qFatal("could not make a confirmed account");
        // Ordering by id makes the choice repeatable, and the cast to text gives a value that fits
        // the JSON body.
        const QString story = sql(u"select id::text from demo.articles order by id limit 1"_s).toString();
        // Posted with the listener's own token, as the app would, and not as the service.
        rows.savedId =
            m_http
                .post(u"/rest/v1/saved_articles"_s,
                      QJsonDocument(QJsonObject{{u"profile_id"_s, listener->userId},
                                                {u"user_id"_s, listener->userId},
                                                {u"article_id"_s, story},
                                                {u"saved_at"_s, at}}),
                      {{"Authorization", bearer(listener->accessToken)}, {"Prefer", "return=representation"}})
                .array()
                .at(0)[u"id"_s]
                .toString();
        // A refused insert leaves its id empty. Stopping here keeps an empty id out of the filters
        // used for reading and deleting.
        if (rows.articleId.isEmpty() || rows.segmentId.isEmpty() || rows.savedId.isEmpty())
            qFatal("could not make the test's own rows");
        return rows;
    }

    // The saving points at a demo story and not at the test's own article, so the three deletions
    // do not depend on each other's order.
    void dropOwnRows(const OwnRows &rows)
    {
        m_http.send("DELETE", u"/rest/v1/saved_articles?id=eq."_s + rows.savedId, {}, asService());
        m_http.send("DELETE", u"/rest/v1/daily_segments?id=eq."_s + rows.segmentId, {}, asService());
        m_http.send("DELETE", u"/rest/v1/articles?id=eq."_s + rows.articleId, {}, asService());
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_BACKEND();
        QVERIFY2(!qEnvironmentVariable("TIDELARK_PG_PORT").isEmpty(),
                 "TIDELARK_PG_PORT comes with the backend's env file");
        QVERIFY2(!qEnvironmentVariable("TIDELARK_DEMO_EMAIL").isEmpty(),
                 "the demo account comes with the backend's env file");
        QString error;
        // The state directory is the parent of the mailbox directory: /state/mailbox/.. becomes
        // /state. canonicalPath() also resolves links, and is empty when the path does not exist.
        m_config = Config::load(QDir(env().mailbox + u"/.."_s).canonicalPath(), quint16(QUrl(env().url).port()),
                                qEnvironmentVariable("TIDELARK_PG_PORT").toInt(), &error);
        QVERIFY2(m_config, qPrintable(error));
        m_db = std::make_unique<Db>(Db::Params{m_config->pgHost, m_config->pgPort, m_config->database,
                                               u"authenticator"_s, m_config->authenticatorPassword});
        QVERIFY2(m_db->ensureOpen(&error), qPrintable(error));
        // The connection logs in as authenticator and then takes on service_role; the queries of
        // the demo schema in sql() run with that role.
        QVERIFY(m_db->exec(u"set role service_role"_s).ok);
    }

    // The last data row leaves the demo three days old, hence the plain seed without --as-of.
    void cleanupTestCase()
    {
        // The demo content is left current for whatever runs next.
        if (m_config)
            QCOMPARE(backend({u"seed"_s}), 0);
    }

    void startMovesAStaleDemoForward()
    {
        // The test's own rows get the very day the demo is seeded to, so a re-dating that picked
        // rows by date would catch them too.
        const QDate daysAgo = QDate::currentDate().addDays(-3);
        const OwnRows own = makeOwnRows(daysAgo);
        // Runs on every early return a failed check causes, and before `own`, which it holds by
        // reference, is destroyed.
        const auto drop = qScopeGuard([&] { dropOwnRows(own); });
        const QJsonObject before = own.read(m_http);

        QCOMPARE(backend({u"seed"_s, u"--as-of"_s, day(daysAgo)}), 0);
        QCOMPARE(demoDay(), daysAgo);
        verifySegmentsFrom(daysAgo);
        QCOMPARE(own.read(m_http), before);

        // The moment before the script, less one second of slack, and `finished` after it enclose
        // the time the newest story must carry.
        const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-1);
        const QDate today = QDate::currentDate();
        QString messages;
        QCOMPARE(backend({u"start"_s}, &messages), 0);
        QVERIFY2(messages.contains(u"demo content moved forward to "_s), qPrintable(messages));
        const QDateTime finished = QDateTime::currentDateTimeUtc();
        // Either date is accepted, because midnight may pass between reading `today` and the
        // script's end; the checks that follow use demoDay() for the same reason.
        QVERIFY(demoDay() == today || demoDay() == QDate::currentDate());
        verifySegmentsFrom(demoDay());
        // The newest demo story is minutes old; the others keep their spread over hours and days.
        QVERIFY(newestDemoStory() >= started && newestDemoStory() <= finished);
        // Counts demo stories whose age is at least `from` and less than `to`, measured from the
        // demo's own moment and not from now. With that moment at 12:00, "1 hour" to "1 day"
        // covers 12:00 yesterday, exclusive, to 11:00 today.
        const auto storiesAged = [&](const QString &from, const QString &to) {
            return sql(u"select count(*) from public.articles a join demo.articles d on d.id = a.id "
                       "where a.created_at <= (select as_of from demo.state) - ?::interval "
                       "and a.created_at > (select as_of from demo.state) - ?::interval"_s,
                       {from, to})
                .toInt();
        };
        QVERIFY(storiesAged(u"1 hour"_s, u"1 day"_s) > 0);
        QVERIFY(storiesAged(u"3 days"_s, u"14 days"_s) > 0);
        verifyDemoSaves(demoDay(), finished);
        QCOMPARE(own.read(m_http), before);

        // A second start the same day leaves the content where it is.
        const QDateTime moment = demoMoment();
        QCOMPARE(backend({u"start"_s}, &messages), 0);
        QVERIFY(!messages.contains(u"moved forward"_s));
        QCOMPARE(demoMoment(), moment);
    }

    void midnightRefreshOnAnInjectedClock()
    {
        const QDate yesterday = QDate::currentDate().addDays(-1);
        const OwnRows own = makeOwnRows(yesterday);
        const auto drop = qScopeGuard([&] { dropOwnRows(own); });
        const QJsonObject before = own.read(m_http);
        QCOMPARE(backend({u"seed"_s, u"--as-of"_s, day(yesterday)}), 0);

        // The server's refresh, started late yesterday; its timer fires just past midnight.
        const QDateTime midnight = yesterday.addDays(1).startOfDay().addMSecs(50);
        // The clock stands at 23:59:00.050 yesterday, so start() finds the day the content was
        // just seeded to and has nothing to move.
        QDateTime clock = midnight.addSecs(-60);
        // The clock is captured by reference: assigning to `clock` is what moves time for the
        // refresh. The runner is the real one, so the changes land in the database.
        DemoRefresh refresh(DemoRefresh::databaseRunner(*m_config), [&clock] { return clock; });
        refresh.start();
        QCOMPARE(demoDay(), yesterday);
        clock = midnight;
        // Called by hand in place of the timer, so the test does not wait for a real midnight.
        refresh.tick();
        QCOMPARE(refresh.lastRefreshedDay(), midnight.date());
        QCOMPARE(demoDay(), midnight.date());
        // Equal to the 50 ms past midnight, which shows that the moment comes from the injected
        // clock and not from the database's own.
        QCOMPARE(demoMoment(), midnight);
        QVERIFY(newestDemoStory() <= midnight && newestDemoStory() > midnight.addSecs(-3600));
        verifySegmentsFrom(midnight.date());
        // At this moment the new day is 50 ms old, so its first save must fit between 00:00:00.000
        // and 00:00:00.050. Without one, min() is null and the time invalid, hence the isValid()
        // check.
        const QDateTime firstSave = sql(u"select min(s.saved_at) from public.saved_articles s join demo.saves d "
                                        "on d.id = s.id where s.saved_at >= ?::timestamptz"_s,
                                        {midnight.date().startOfDay().toUTC().toString(Qt::ISODate)})
                                        .toDateTime();
        QVERIFY(firstSave.isValid() && firstSave <= midnight);
        QCOMPARE(own.read(m_http), before);

        // Later the same day nothing moves.
        clock = midnight.addSecs(9 * 3600);
        refresh.tick();
        // The moment is still midnight's and not 09:00, so the second tick did not refresh again.
        QCOMPARE(demoMoment(), midnight);
    }

    // The arguments go to the script as a list, with no shell between, so quotes and semicolons
    // arrive as one value. Exit code 2 is the expected refusal, and backend() logs a warning for
    // it even when the test passes.
    void asOfRefusesWhatIsNotADay()
    {
        const QDateTime moment = demoMoment();
        QString messages;
        QCOMPARE(backend({u"seed"_s, u"--as-of"_s, u"'; drop table public.articles; --"_s}, &messages), 2);
        QVERIFY2(messages.contains(u"not a day"_s), qPrintable(messages));
        QCOMPARE(demoMoment(), moment);
    }

    // The repository and segment tests read whatever the demo holds: they pass with it dated
    // to earlier days, as after a backend seeded days ago or a clock past midnight.
    void programsPassWithTheDemoOfAnEarlierDay_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::newRow("seeded yesterday") << 1;
        QTest::newRow("seeded three days ago") << 3;
    }
    void programsPassWithTheDemoOfAnEarlierDay()
    {
        QFETCH(int, daysAgo);
        const QDate asOf = QDate::currentDate().addDays(-daysAgo);
        QCOMPARE(backend({u"seed"_s, u"--as-of"_s, day(asOf)}), 0);
        QCOMPARE(demoDay(), asOf);
        // The build hands over the programs as one string separated by `|`; they run one after
        // another on the same seeded content.
        for (const QString &program : QStringLiteral(TIDELARK_DAY_PROGRAMS).split(u'|')) {
            QProcess run;
            // Passes the program's output through, so its own report of a failed check appears in
            // this test's log.
            run.setProcessChannelMode(QProcess::ForwardedChannels);
            run.start(program, {});
            QVERIFY2(run.waitForFinished(400000), qPrintable(program));
            // A crash and a failed check both count: the exit code is only meaningful after a
            // normal exit.
            QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(program));
        }
    }
};

QTEST_GUILESS_MAIN(TestDemoContent)
#include "tst_demo_content.moc"
