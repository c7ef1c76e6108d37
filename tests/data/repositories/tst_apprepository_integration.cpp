// AppRepository against the running local backend: the request guard's lines, the feed
// fallback, the latest-day fallback, saved articles, profiles, language, the password
// re-check, unlinking, session restore, refresh and a backend that does not answer.
#include "data/repositories/apprepository.h"

#include "backendfixture.h"
#include "core/logging.h"
#include "features/auth/oauthdeeplinkservice.h"
#include "platform/deeplinkreceiver.h"
#include "platform/linkopener.h"
#include "testsupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace backendtest;

namespace {

// Plays the browser: approves the consent page as `email` and hands the callback link to
// the receiver, as a second launch of the program would.
class ConsentingOpener final : public LinkOpener
{
public:
    // Not owned. Repo sets it once its members exist, and it must be set before a sign-in opens an
    // address.
    DeepLinkReceiver *receiver = nullptr;
    QString email;
    QList<QUrl> opened;
    bool openExternal(const QUrl &url) override
    {
        opened.append(url);
        const QString callback = approveConsent(url, email);
        // Queued, so that the link arrives after openExternal has returned, like a message from
        // another process. The receiver is also the context object, so a pending call is dropped
        // if it is destroyed first.
        QMetaObject::invokeMethod(
            receiver, [r = receiver, callback] { r->deliver(callback); }, Qt::QueuedConnection);
        return true;
    }
};

// One complete client side for a test. The member order matters: links refers to client and
// receiver, and repo refers to everything above it, so each is built after what it uses and
// destroyed before it.
struct Repo
{
    TempPreferences prefs;
    SupabaseClient client;
    DeepLinkReceiver receiver;
    OAuthDeepLinkService links{client, receiver};
    ConsentingOpener opener;
    AppRepository repo{client, prefs.store(), opener, &links};

    explicit Repo(const Env &env, std::optional<QUrl> url = std::nullopt, std::shared_ptr<SecretStore> store = nullptr)
    {
        ClientOptions options = env.options(std::move(store));
        // Tests pass a proxy or an unused port here; the keys stay those of the real backend.
        if (url)
            options.url = *url;
        // The client comes first because the link service works on it. With a store that already
        // holds a session, the user is signed in once this has finished.
        blockingWait(client.initialize(options));
        blockingWait(links.initialize());
        opener.receiver = &receiver;
    }
};

// Writes with the service key, so no signed-in user is needed, and returns the id the backend gave
// the row. Anything but 201 with a row ends the run.
QString insertArticle(const Env &env, QJsonObject fields)
{
    const HttpResult r = service(env, "POST", u"articles"_s, fields);
    const QJsonArray rows = QJsonDocument::fromJson(r.body).array();
    if (r.status != 201 || rows.isEmpty())
        qFatal("insert article failed %d %s", r.status, r.body.constData());
    return rows.first().toObject().value(u"id"_s).toString();
}

// Daily segments are read for a day of their own on virtual time, far from any demo content.
const QDateTime kSegmentDay(QDate(2031, 5, 17), QTime(12, 0));

// A language code no other test or the demo content uses.
QString ownLanguage()
{
    // Keeps the letters of a hex suffix, so "3fa9c01b7e" gives "qfacbe". The result contains no
    // digits and has at most seven characters.
    return u"q"_s + uniqueSuffix().toLower().remove(QRegularExpression(u"[^a-z]"_s)).left(6);
}

// Thirty days ahead plus the given minutes. The minutes set the order among the test's stories:
// futureTime(3) is newer than futureTime(2).
QString futureTime(int minutes)
{
    return QDateTime::currentDateTimeUtc().addDays(30).addSecs(minutes * 60).toString(Qt::ISODate);
}

} // namespace

// The stories written in initTestCase are shared by the tests and must stay unchanged. Accounts,
// segments and saved rows belong to the single test that makes them.
class TestAppRepositoryIntegration : public QObject
{
    Q_OBJECT
    Env m_env;
    // Also serves as the mark that insertion has begun: cleanupTestCase does nothing while it is
    // empty.
    QString m_category;
    QString m_withUk, m_blankUk, m_hotEnOnly, m_original, m_unoriginal;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        m_env = Env::load(&error);
        // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
        // with an empty Env.
        if (!error.isEmpty())
            QFAIL(qPrintable(error));
        // Stories of a category no one else uses, newer than the demo content.
        m_category = u"test-"_s + uniqueSuffix();
        const QJsonArray cats{m_category};
        m_withUk = insertArticle(m_env, {{u"title"_s, u"With Ukrainian"_s},
                                         {u"categories"_s, cats},
                                         {u"audio_url_en"_s, u"https://a/en1.mp3"_s},
                                         {u"audio_url_uk"_s, u"https://a/uk1.mp3"_s},
                                         {u"created_at"_s, futureTime(3)}});
        // A Ukrainian address made of blanks must count as missing audio, just like the column
        // left out of the next story.
        m_blankUk = insertArticle(m_env, {{u"title"_s, u"Blank Ukrainian"_s},
                                          {u"categories"_s, cats},
                                          {u"audio_url_en"_s, u"https://a/en2.mp3"_s},
                                          {u"audio_url_uk"_s, u"   "_s},
                                          {u"created_at"_s, futureTime(2)}});
        m_hotEnOnly = insertArticle(m_env, {{u"title"_s, u"Hot English"_s},
                                            {u"categories"_s, cats},
                                            {u"is_hot"_s, true},
                                            {u"audio_url_en"_s, u"https://a/en3.mp3"_s},
                                            {u"created_at"_s, futureTime(1)}});
        // Has published_at in place of created_at, so it does not compete with the three stories
        // above in created_at order. The tag is capitalised and comes second, so the search must
        // ignore case and look past the first tag.
        m_original = insertArticle(m_env, {{u"title"_s, u"Ours"_s},
                                           {u"categories"_s, cats},
                                           {u"tags"_s, u"news, Original"_s},
                                           {u"audio_url_en"_s, u"https://a/o1.mp3"_s},
                                           {u"published_at"_s, futureTime(9)}});
        // Contains the wanted word inside a longer one, which a plain substring search would
        // accept.
        m_unoriginal = insertArticle(m_env, {{u"title"_s, u"Not ours"_s},
                                             {u"categories"_s, cats},
                                             {u"tags"_s, u"unoriginal"_s},
                                             {u"audio_url_en"_s, u"https://a/o2.mp3"_s},
                                             {u"published_at"_s, futureTime(8)}});
    }

    void cleanupTestCase()
    {
        // The filter means "categories contain this one" and removes all five stories at once.
        // With an empty category it would read cs.{}, which any array satisfies, so the guard
        // keeps the delete from reaching other rows.
        if (!m_category.isEmpty())
            service(m_env, "DELETE", u"articles?categories=cs.%7B"_s + m_category + u"%7D"_s);
    }

    void feedFromProcedureLeavesOutMissingAudio()
    {
        Repo r(m_env);
        LogCapture log;
        const auto uk = blockingWait(r.repo.getUserFeed({m_category}, u"uk-UA"_s, u"Europe"_s));
        // Of the five stories one has usable Ukrainian audio; the others have blanks or nothing in
        // that column.
        QCOMPARE(ids(uk), QStringList{m_withUk});
        QVERIFY(log.contains(u"[AppRepository] get_user_feed returned 1 rows (lang=uk region=Europe cats=1)"_s));
        // The caller passed "uk-UA", while the log and the request carry the normalised "uk".
        QVERIFY(log.contains(u"[Supabase] RPC get_user_feed | lang=uk region=Europe limit=100"_s));
        const auto en = blockingWait(r.repo.getUserFeed({m_category}, u"en"_s, std::nullopt));
        const QStringList enIds = ids(en);
        // Compared as sets, because the order in which the procedure returns rows is not what is
        // checked here.
        QCOMPARE(QSet<QString>(enIds.begin(), enIds.end()),
                 (QSet<QString>{m_withUk, m_blankUk, m_hotEnOnly, m_original, m_unoriginal}));
    }

    void feedFallsBackWhenProcedureFails_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<bool>("ownCategory");
        // " All " beside a real category must disappear from the filter, leaving just the test's
        // own category.
        QTest::newRow("own category") << QStringList{u" All "_s} << true;
        // Both entries are dropped, so the feed has no category filter and also returns stories
        // from other sources.
        QTest::newRow("only all and blanks") << QStringList{u"All"_s, u"  "_s} << false;
    }
    void feedFallsBackWhenProcedureFails()
    {
        QFETCH(QStringList, categories);
        QFETCH(bool, ownCategory);
        if (ownCategory)
            categories.append(m_category);
        FaultProxy proxy(m_env.url);
        // Fails the procedure's path alone, so the fallback query on articles still gets through
        // to the backend.
        proxy.failWith([](const FakeHttpServer::Request &request) -> std::optional<FakeHttpServer::Response> {
            if (request.path == u"/rest/v1/rpc/get_user_feed"_s)
                return postgrestError(500, "XX000", "feed procedure broke");
            return std::nullopt;
        });
        Repo r(m_env, proxy.url());
        LogCapture log;
        const auto feed = blockingWait(r.repo.getUserFeed(categories, u"uk"_s, u"Europe"_s));
        // One failure means that the procedure was not tried a second time before the fallback.
        QCOMPARE(proxy.failedCount(), 1);
        QVERIFY(log.contains(
            u"[AppRepository] get_user_feed RPC failed, falling back: PostgrestException: feed procedure broke\nstack unavailable"_s));
        QVERIFY(log.contains(u"[Supabase] RPC get_user_feed | lang=uk region=Europe limit=100"_s));
        // An error answered by the server is reported by the fallback line alone. A network
        // failure is treated differently, as unreachableBackendGivesTypedErrors shows.
        QVERIFY(log.matching(u"[Supabase] ERROR"_s).isEmpty());
        // This loop also passes on an empty feed; the id checks below prove that stories came
        // back.
        for (const Article &a : feed)
            QVERIFY(a.hasAudioFor(u"uk"_s));
        // The procedure call must be the first request the proxy sees, so its body shows the
        // filter after cleaning.
        const QJsonObject rpcBody = QJsonDocument::fromJson(proxy.requests().first().body).object();
        if (ownCategory) {
            QCOMPARE(rpcBody.value(u"p_categories"_s).toArray(), QJsonArray{m_category});
            QVERIFY(log.contains(u"[Supabase] GET articles | categories="_s + m_category
                                 + u" limit=100 order=created_at.desc audio=audio_url_uk"_s));
            QCOMPARE(ids(feed), QStringList{m_withUk});
        } else {
            QCOMPARE(rpcBody.value(u"p_categories"_s).toArray(), QJsonArray{});
            QVERIFY(log.contains(u"[Supabase] GET articles | limit=100 order=created_at.desc audio=audio_url_uk"_s));
            // Without a category the feed holds other content too, so membership is checked
            // instead of equality. The dates a month ahead keep this story within the newest 100.
            QVERIFY(ids(feed).contains(m_withUk));
            QVERIFY(!ids(feed).contains(m_blankUk));
        }
    }

    void newestArticlesAndOriginals()
    {
        Repo r(m_env);
        LogCapture log;
        // The last argument limits the result to hot stories, and one of the five is marked so.
        const auto hot = blockingWait(r.repo.getArticles(QStringList{m_category}, u"en"_s, true));
        QCOMPARE(ids(hot), QStringList{m_hotEnOnly});
        QVERIFY(log.contains(u"[Supabase] GET articles | is_hot=true categories="_s + m_category
                             + u" limit=100 order=created_at.desc audio=audio_url_en"_s));
        const auto all = blockingWait(r.repo.getArticles(QStringList{m_category}, u"en"_s));
        // Just the first three are compared, since they have set creation times: three, two and
        // one minutes past the same future point.
        QCOMPARE(ids(all).mid(0, 3), (QStringList{m_withUk, m_blankUk, m_hotEnOnly}));

        const auto originals = blockingWait(r.repo.fetchOriginalArticles(u"en"_s));
        QVERIFY(ids(originals).contains(m_original));
        QVERIFY(!ids(originals).contains(m_unoriginal)); // "original" only inside a longer word
        QVERIFY(log.contains(u"[AppRepository] Fetching originals for lang: en (using ilike on text column)"_s));
        QVERIFY(log.contains(u"[Supabase] GET articles/originals | lang=en limit=40 ilike"_s));
        // The line ends in a number that depends on other content, so the check looks for its
        // beginning and for it appearing once.
        QCOMPARE(log.matching(u"[AppRepository] Instantly received "_s).size(), 1);
    }

    void dailySegmentsFallBackToLatestDay()
    {
        // A day of the test's own on virtual time: nothing depends on the calendar or on when
        // the demo content was dated.
        VirtualTime time(kSegmentDay);
        const QString language = ownLanguage();
        const QString today = kSegmentDay.date().toString(Qt::ISODate);
        // With 17 May as today, the rows lie on 15 and 12 May. The fallback must choose the 15th,
        // the latest day that has rows, and not mix in the 12th.
        const QString earlier = kSegmentDay.date().addDays(-2).toString(Qt::ISODate);
        const QString older = kSegmentDay.date().addDays(-5).toString(Qt::ISODate);
        const QString now = kSegmentDay.toUTC().toString(Qt::ISODate);
        // One minute earlier, given to the segment titled "first" although it is inserted after
        // "second". The expected order can thus come from created_at and not from insertion.
        const QString before = kSegmentDay.toUTC().addSecs(-60).toString(Qt::ISODate);
        const QJsonArray rows{
            QJsonObject{{u"publish_date"_s, earlier},
                        {u"language"_s, language},
                        {u"title"_s, u"second"_s},
                        {u"audio_url"_s, u"https://a/s2.mp3"_s},
                        {u"created_at"_s, now}},
            QJsonObject{{u"publish_date"_s, earlier},
                        {u"language"_s, language},
                        {u"title"_s, u"first"_s},
                        {u"audio_url"_s, u"https://a/s1.mp3"_s},
                        {u"created_at"_s, before}},
            QJsonObject{{u"publish_date"_s, earlier},
                        {u"language"_s, language},
                        {u"title"_s, u"silent"_s},
                        {u"audio_url"_s, QJsonValue::Null},
                        {u"created_at"_s, before}},
            QJsonObject{{u"publish_date"_s, older},
                        {u"language"_s, language},
                        {u"title"_s, u"old"_s},
                        {u"audio_url"_s, u"https://a/s0.mp3"_s},
                        {u"created_at"_s, before}},
        };
        QCOMPARE(service(m_env, "POST", u"daily_segments"_s, rows).status, 201);
        Repo r(m_env);
        LogCapture log;
        const auto segments = blockingWait(r.repo.getDailySegments(language));
        QStringList titles;
        for (const auto &s : segments)
            titles.append(s.title());
        // "silent" has no audio and is left out; "old" belongs to an earlier day than the one
        // chosen.
        QCOMPARE(titles, (QStringList{u"first"_s, u"second"_s}));
        // The whole sequence is fixed: today's query finds nothing, the second asks for the latest
        // day, and the third repeats the first with that day.
        QCOMPARE(log.matching(u"[Supabase] "_s),
                 (QStringList{u"[Supabase] GET daily_segments | date=%1 language=%2"_s.arg(today, language),
                              u"[Supabase] GET daily_segments/latest | language=%1"_s.arg(language),
                              u"[Supabase] GET daily_segments | date=%1 language=%2"_s.arg(earlier, language)}));
        // A language without any rows ends in an empty list, not an error, even after the
        // fallback.
        QVERIFY(blockingWait(r.repo.getDailySegments(u"zq"_s + language)).isEmpty());
        service(m_env, "DELETE", u"daily_segments?language=eq."_s + language);
    }

    void dailySegmentsRetryWithoutOrdering()
    {
        // The test's own rows for its (virtual) day, so the retry is what answers; only the
        // ordered query fails.
        VirtualTime time(kSegmentDay);
        const QString language = ownLanguage();
        const QString today = kSegmentDay.date().toString(Qt::ISODate);
        // Both rows get the same time, as the order is of no interest here.
        const QString at = kSegmentDay.toUTC().toString(Qt::ISODate);
        const QJsonArray rows{
            QJsonObject{{u"publish_date"_s, today},
                        {u"language"_s, language},
                        {u"title"_s, u"one"_s},
                        {u"audio_url"_s, u"https://a/r1.mp3"_s},
                        {u"created_at"_s, at}},
            QJsonObject{{u"publish_date"_s, today},
                        {u"language"_s, language},
                        {u"title"_s, u"two"_s},
                        {u"audio_url"_s, u"https://a/r2.mp3"_s},
                        {u"created_at"_s, at}},
        };
        QCOMPARE(service(m_env, "POST", u"daily_segments"_s, rows).status, 201);
        FaultProxy proxy(m_env.url);
        proxy.failWith([](const FakeHttpServer::Request &request) -> std::optional<FakeHttpServer::Response> {
            // The retry uses the same path, so the order clause in the query is what tells the two
            // requests apart.
            if (request.path == u"/rest/v1/daily_segments"_s && request.rawQuery.contains("order=created_at"))
                return postgrestError(400, "42703", "column daily_segments.created_at does not exist");
            return std::nullopt;
        });
        Repo r(m_env, proxy.url());
        LogCapture log;
        const auto segments = blockingWait(r.repo.getDailySegments(language));
        // Removed before the checks, because a failing check returns at once. The service helper
        // talks to the backend directly, so the proxy's rule does not touch this call.
        service(m_env, "DELETE", u"daily_segments?language=eq."_s + language);
        QStringList titles;
        for (const auto &s : segments)
            titles.append(s.title());
        // The retry asks for no order, so the titles are sorted to make the comparison stable.
        titles.sort();
        QCOMPARE(titles, (QStringList{u"one"_s, u"two"_s}));
        QCOMPARE(proxy.failedCount(), 1);
        const QString error = u"PostgrestException: column daily_segments.created_at does not exist"_s;
        QVERIFY(log.contains(u"[Supabase] ERROR GET daily_segments -> "_s + error));
        QVERIFY(log.contains(u"daily_segments created_at order failed, retrying: "_s + error));
        // The retry belongs to the same logged read, so the GET line appears once although two
        // requests were sent.
        QCOMPARE(log.count(u"[Supabase] GET daily_segments | date=%1 language=%2"_s.arg(today, language)), 1);
        // The retry found rows for today, so the search for an earlier day must not start.
        QVERIFY(log.matching(u"[Supabase] GET daily_segments/latest"_s).isEmpty());
    }

    void savedArticles()
    {
        const QString email = uniqueEmail(u"saver"_s);
        createConfirmedUser(m_env, email, u"pass-word-1"_s);
        Repo r(m_env);
        // Signed out: nothing is sent, nothing fails.
        {
            // The inner scope ends this capture before sign-in, so the check for no lines at all
            // covers just the signed-out calls.
            LogCapture log;
            blockingWait(r.repo.saveArticle(m_withUk));
            blockingWait(r.repo.removeSavedArticle(m_withUk));
            QVERIFY(!blockingWait(r.repo.isArticleSaved(m_withUk)));
            QVERIFY(blockingWait(r.repo.fetchSavedArticles()).isEmpty());
            QVERIFY(log.lines().isEmpty());
        }
        blockingWait(r.repo.signInWithEmail(email, u"pass-word-1"_s));
        // Read after sign-in, since it is the owner id needed for the row inserted by hand below.
        const QString uid = r.client.currentUserId();
        LogCapture log;
        blockingWait(r.repo.saveArticle(m_withUk));
        blockingWait(r.repo.saveArticle(m_withUk)); // already saved: no second row
        // The second call notices the existing row and sends no POST, so the line is there once.
        QCOMPARE(log.count(u"[Supabase] POST saved_articles | article_id="_s + m_withUk), 1);
        // Puts a few milliseconds between this saving and the next, so that the newest-first order
        // checked below is certain.
        QTest::qWait(5);
        // The same story saved from two places at once: neither fails, one row.
        auto first = r.repo.saveArticle(m_hotEnOnly);
        // QCoro tasks start running when they are called, so both savings are under way before
        // either is awaited. Each can find the story not yet saved, and the one that comes second
        // must accept the existing row.
        auto second = r.repo.saveArticle(m_hotEnOnly);
        blockingWait(first);
        blockingWait(second);
        QVERIFY(log.matching(u"[Supabase] ERROR"_s).isEmpty());
        // A saving from 15 days ago is outside the window.
        const QString old = QDateTime::currentDateTimeUtc().addDays(-15).toString(Qt::ISODateWithMs);
        // Written past the repository, because saveArticle takes no time of its own and this row
        // needs an old one.
        const QJsonObject oldRow{{u"profile_id"_s, uid},
                                 {u"user_id"_s, uid},
                                 {u"article_id"_s, m_blankUk},
                                 {u"saved_at"_s, old},
                                 {u"created_at"_s, old}};
        blockingWait(r.client.from(u"saved_articles"_s).insert(oldRow));
        blockingWait(r.repo.removeSavedArticle(m_original)); // not saved: silent success

        const auto saved = blockingWait(r.repo.fetchSavedArticles());
        // Newest saving first. By creation time the two stories would come the other way round, so
        // this order comes from when they were saved.
        QCOMPARE(ids(saved), (QStringList{m_hotEnOnly, m_withUk}));
        QVERIFY(saved.first().savedAt().has_value());
        QVERIFY(log.contains(u"[Supabase] GET saved_articles | profile_id="_s + uid));
        // Two ids and not three: the old saving is left out before the articles are requested.
        QVERIFY(log.contains(u"[Supabase] GET articles | in id=2 ids"_s));
        // Counts the rows in the table itself, because a list of articles need not show that a
        // story was saved twice.
        const auto rows =
            blockingWait(r.client.from(u"saved_articles"_s).select(u"id"_s).eq(u"article_id"_s, m_hotEnOnly).rows());
        QCOMPARE(rows.size(), 1);

        blockingWait(r.repo.removeSavedArticle(m_withUk));
        QVERIFY(!blockingWait(r.repo.isArticleSaved(m_withUk)));
        QVERIFY(log.contains(u"[Supabase] DELETE saved_articles | article_id="_s + m_withUk));
    }

    void profilesAndLanguage()
    {
        Repo r(m_env);
        {
            LogCapture log;
            const QJsonObject empty = blockingWait(r.repo.ensureProfile());
            // Signed out, the caller still gets a usable profile object with defaults,
            // recognisable by its empty id.
            QCOMPARE(empty.value(u"id"_s).toString(), QString());
            QCOMPARE(empty.value(u"preferred_region"_s).toString(), u"North America"_s);
            blockingWait(r.repo.upsertProfile({{u"name"_s, u"x"_s}}));
            // The choice is normalised and stored on the device even without a user; just the
            // write to the profile is skipped.
            blockingWait(r.repo.persistAppLanguage(u" UK-ua "_s));
            QCOMPARE(r.prefs.store().getString(u"app_language"_s), std::optional<QString>(u"uk"_s));
            QVERIFY(log.lines().isEmpty());
        }
        // Sign-up awaiting confirmation: the profile row cannot be written yet, sign-up still succeeds.
        const QString email = uniqueEmail(u"ann"_s);
        LogCapture signupLog;
        const AuthResponse response = blockingWait(r.repo.signUpWithEmail(email, u"Ann Example"_s, u"pass-word-1"_s));
        // There is no session until the address is confirmed, and so no rights yet to write the
        // profile row.
        QVERIFY(!response.session);
        QVERIFY(signupLog.contains(u"[Supabase] POST auth/signup | email="_s + email));
        // The profile write that failed leaves one log line and does not reach the caller as an
        // exception.
        QCOMPARE(signupLog.matching(u"Auth failure: "_s).size(), 1);

        const QString plain = uniqueEmail(u"plain"_s);
        createConfirmedUser(m_env, plain, u"pass-word-1"_s);
        blockingWait(r.repo.signInWithEmail(plain, u"pass-word-1"_s)); // creates the profile
        const auto profile = blockingWait(r.repo.getProfile());
        QVERIFY(profile);
        // With no name given at sign-up, the part of the address before the @ becomes the full
        // name.
        QCOMPARE(profile->value(u"full_name"_s).toString(), plain.section(u'@', 0, 0));
        QCOMPARE(profile->value(u"email"_s).toString(), plain);

        LogCapture log;
        blockingWait(r.repo.ensureProfile()); // exists: no write
        QVERIFY(log.matching(u"[Supabase] POST"_s).isEmpty());
        // Sends the one changed field, as the keys in the log line show. The last check of this
        // test confirms that the name survived.
        blockingWait(r.repo.upsertProfile({{u"preferred_region"_s, u"Europe"_s}}));
        QVERIFY(
            log.contains(u"[Supabase] POST profiles | id="_s + r.client.currentUserId() + u" keys=preferred_region"_s));
        // With a user signed in, the normalised code goes to both places: the local preferences
        // and the profile row.
        blockingWait(r.repo.persistAppLanguage(u"es-ES"_s));
        QCOMPARE(r.prefs.store().getString(u"app_language"_s), std::optional<QString>(u"es"_s));
        const auto updated = blockingWait(r.repo.getProfile());
        QCOMPARE(updated->value(u"preferred_region"_s).toString(), u"Europe"_s);
        QCOMPARE(updated->value(u"preferred_language"_s).toString(), u"es"_s);
        QCOMPARE(updated->value(u"full_name"_s).toString(), plain.section(u'@', 0, 0));
    }

    void passwordRecheck()
    {
        const QString email = uniqueEmail(u"recheck"_s);
        createConfirmedUser(m_env, email, u"pass-word-1"_s);
        Repo r(m_env);
        blockingWait(r.repo.signInWithEmail(email, u"pass-word-1"_s));
        LogCapture log;
        // Written as try and catch because the message is checked too; QFAIL ends the test if
        // nothing is thrown.
        try {
            blockingWait(r.repo.updatePassword(u"not-my-password"_s, u"pass-word-2"_s));
            QFAIL("no error");
        } catch (const AuthException &e) {
            QCOMPARE(e.message(), u"Current password is incorrect"_s);
        }
        QVERIFY(
            log.contains(u"[Supabase] ERROR PUT auth/user/password -> AuthException: Current password is incorrect"_s));
        blockingWait(r.repo.updatePassword(u"pass-word-1"_s, u"pass-word-2"_s));
        QVERIFY(log.contains(u"[Supabase] PUT auth/user/password"_s));
        // Signing out and back in with the new password shows that the backend took the change,
        // not just the local session.
        blockingWait(r.repo.signOut());
        QVERIFY(!r.repo.currentUser());
        blockingWait(r.repo.signInWithEmail(email, u"pass-word-2"_s));

        const QString next = uniqueEmail(u"moved"_s);
        // An empty current password means that the caller wants no re-check, so the change is sent
        // straight away.
        blockingWait(r.repo.updateEmail(u""_s, next)); // no re-check
        QVERIFY(log.contains(u"[Supabase] PUT auth/user/email | email="_s + next));
        const AccountAuthMethods methods = blockingWait(r.repo.fetchAccountAuthMethods());
        // The new address waits as pending until it is confirmed; the old one remains the
        // account's address.
        QCOMPARE(methods.pendingEmail, std::optional<QString>(next));
        QCOMPARE(methods.email, std::optional<QString>(email));
        QVERIFY(methods.hasEmail);
        QCOMPARE(methods.identityCount, 1);
    }

    void unlinkingRules()
    {
        const QString email = uniqueEmail(u"linker"_s);
        createConfirmedUser(m_env, email, u"pass-word-1"_s);
        Repo r(m_env);
        blockingWait(r.repo.signInWithEmail(email, u"pass-word-1"_s));
        LogCapture log;
        // Google is not linked here, yet the call throws: the count of remaining methods is
        // checked before the provider is looked up. With two methods, the call for "apple" below
        // does nothing instead.
        QVERIFY_THROWS_EXCEPTION(LastLoginMethodException, blockingWait(r.repo.unlinkOAuthProvider(u"google"_s)));
        QVERIFY(log.matching(u"[Supabase] ERROR"_s).isEmpty());

        // Google sign-in with the same verified address joins this account.
        blockingWait(r.repo.signOut());
        // The opener approves as this account. Since the address already has one, approveConsent
        // can be sent through the mailed provider link.
        r.opener.email = email;
        // Finishes after the callback link has travelled from the opener through the receiver and
        // the link service to the client.
        blockingWait(r.repo.signInWithGoogle());
        QCOMPARE(r.opener.opened.size(), 1);
        QVERIFY(r.repo.currentUser());
        AccountAuthMethods methods = blockingWait(r.repo.fetchAccountAuthMethods());
        QVERIFY(methods.hasGoogle && methods.hasEmail);
        QCOMPARE(methods.identityCount, 2);

        blockingWait(r.repo.unlinkOAuthProvider(u"apple"_s)); // not linked: nothing happens
        QCOMPARE(blockingWait(r.repo.fetchAccountAuthMethods()).identityCount, 2);
        // The provider name is matched without regard to case, but the log keeps the caller's
        // spelling.
        blockingWait(r.repo.unlinkOAuthProvider(u"Google"_s));
        QVERIFY(log.contains(u"[Supabase] DELETE auth/identities/Google"_s));
        methods = AccountAuthMethods::fromUser(r.repo.currentUser()); // the client's copy is current
        QCOMPARE(methods.identityCount, 1);
        QVERIFY(!methods.hasGoogle);
    }

    void restartRestoresSessionAndRefreshesExpiredToken()
    {
        const QString email = uniqueEmail(u"restart"_s);
        createConfirmedUser(m_env, email, u"pass-word-1"_s);
        // Declared before both repositories, so the directory outlives them and the secrets file
        // is there for the second start.
        QTemporaryDir dir;
        // Each call makes a new store object on the same file, so the session can pass from one
        // repository to the next through the disk alone.
        auto store = [&] { return std::make_shared<FileSecretStore>(dir.filePath(u"secrets.json"_s)); };
        QString uid;
        {
            // The scope destroys the first repository before the second starts, as ending the
            // program would.
            Repo first(m_env, std::nullopt, store());
            blockingWait(first.repo.signInWithEmail(email, u"pass-word-1"_s));
            uid = first.client.currentUserId();
        }
        Repo restarted(m_env, std::nullopt, store());
        QCOMPARE(restarted.client.currentUserId(), uid);
        // A matching user id could come from stored data alone; reading the profile shows that the
        // restored token is accepted.
        QVERIFY(blockingWait(restarted.repo.getProfile()).has_value());

        // An hour later the access token has expired: it is refreshed before the query.
        const QString oldToken = restarted.client.currentSession()->accessToken;
        // Moved after the old token has been read, so the comparison below spans the refresh.
        VirtualTime time(QDateTime::currentDateTime().addSecs(3600));
        blockingWait(restarted.repo.saveArticle(m_withUk));
        QVERIFY(restarted.client.currentSession()->accessToken != oldToken);
        QVERIFY(blockingWait(restarted.repo.isArticleSaved(m_withUk)));
    }

    void unreachableBackendGivesTypedErrors()
    {
        // Listening without a port number makes the system choose a free one. Once it is closed,
        // connections to it are refused at once instead of running into a timeout.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        QUrl dead = m_env.url;
        dead.setPort(probe.serverPort());
        probe.close();
        Repo r(m_env, dead);
        LogCapture log;
        try {
            // The fallback uses the same dead address, so its failure has nothing left to catch it
            // and reaches the caller.
            blockingWait(r.repo.getUserFeed({}, u"en"_s, std::nullopt));
            QFAIL("no error");
        } catch (const NetworkException &e) {
            QVERIFY(e.message().contains(u"connection"_s));
        }
        // The fallback is tried after a network failure as well, and the failed call is also
        // logged as an error, unlike one the server answered.
        QCOMPARE(log.matching(u"[AppRepository] get_user_feed RPC failed, falling back: NetworkException"_s).size(), 1);
        QCOMPARE(log.matching(u"[Supabase] ERROR RPC get_user_feed -> NetworkException: Network error"_s).size(), 1);
        QVERIFY_THROWS_EXCEPTION(NetworkException, blockingWait(r.repo.signInWithEmail(u"a@b.c"_s, u"x"_s)));
        // Reading a profile reports the same failure as "no profile" instead of throwing, so
        // callers cannot tell the two apart from the result.
        QVERIFY(!blockingWait(r.repo.getProfile(u"00000000-0000-0000-0000-000000000000"_s)));
    }
};

QTEST_GUILESS_MAIN(TestAppRepositoryIntegration)
#include "tst_apprepository_integration.moc"
