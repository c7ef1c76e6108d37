// The local backend stopped in the middle of a signed-in session and started again: the
// digest keeps what it shows, the run goes offline once (one notice, however many requests
// fail), probes back off on virtual time, and a story saved while the backend was away
// reaches it by itself once it is back. Stops the shared backend for a moment, so it runs on
// its own.
#include "backendfixture.h"
#include "core/logging.h"
#include "data/repositories/apprepository.h"
#include "data/repositories/savedsegmentsstore.h"
#include "features/saved/savedbloc.h"
#include "platform/linkopener.h"
#include "testsupport.h"

#include <QProcess>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace backendtest;

namespace {

class NoBrowser final : public LinkOpener
{
public:
    bool openExternal(const QUrl &) override { return false; }
};

// scripts/backend with this run's settings; true when it succeeded.
bool backend(const QString &command, QByteArray *output)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(qEnvironmentVariable("TIDELARK_SOURCE_DIR") + u"/scripts/backend"_s, {command});
    const bool done = script.waitForFinished(180000);
    *output = script.readAll();
    return done && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

FeedItem story(const QString &id)
{
    Article::Fields f;
    f.id = id;
    f.title = id;
    return FeedItem::fromArticle(Article(std::move(f)), u"en"_s);
}

// A signed-in listener's digest over the real client on virtual time.
struct Listener
{
    VirtualTime time{QDateTime::currentDateTime()}; // saves are stamped by the backend's clock
    TempPreferences prefs;
    SupabaseClient client;
    NoBrowser browser;
    AppRepository repo{client, prefs.store(), browser};
    SavedSegmentsStore segments{prefs.store(), client, time.scheduler()};
    SavedBloc bloc{repo, segments, prefs.store(), time.scheduler(),
                   [this](QObject *context, std::function<void(const AuthState &)> onEvent) {
                       return client.onAuthStateChange(context, std::move(onEvent));
                   }};

    explicit Listener(const Env &env)
    {
        QObject::connect(&client.connectivity(), &Connectivity::restored, &bloc,
                         [this] { bloc.add(SavedBackendRestored{}); });
        blockingWait(client.initialize(env.options()));
    }
    [[nodiscard]] QStringList shown() const
    {
        const auto *loaded = std::get_if<SavedLoaded>(&bloc.state());
        return loaded ? ids(loaded->savedItems) : QStringList{u"<not loaded>"_s};
    }
};

} // namespace

class TestOfflineIntegration : public QObject
{
    Q_OBJECT
    Env m_env;

    bool savedOnServer(const QString &userId, const QString &articleId)
    {
        const HttpResult r =
            service(m_env, "GET",
                    u"saved_articles?select=article_id&user_id=eq."_s + userId + u"&article_id=eq."_s + articleId);
        return r.status == 200 && !QJsonDocument::fromJson(r.body).array().isEmpty();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        m_env = Env::load(&error);
        if (!error.isEmpty())
            QFAIL(qPrintable(error));
    }

    void cleanupTestCase()
    {
        // Whatever happened, the backend runs again for the tests after this one.
        QByteArray output;
        if (!backend(u"start"_s, &output))
            qWarning("scripts/backend start failed: %s", output.constData());
    }

    void backendStoppedAndStartedDuringASession()
    {
        const HttpResult stories = service(m_env, "GET", u"articles?select=id&order=created_at.desc&limit=2"_s);
        const QJsonArray rows = QJsonDocument::fromJson(stories.body).array();
        QCOMPARE(rows.size(), 2);
        const QString before = rows.at(0).toObject().value(u"id"_s).toString();
        const QString during = rows.at(1).toObject().value(u"id"_s).toString();
        const QString email = uniqueEmail(u"offline"_s);
        createConfirmedUser(m_env, email, u"pass-word-1"_s);

        Listener listener(m_env);
        blockingWait(listener.repo.signInWithEmail(email, u"pass-word-1"_s));
        const QString userId = listener.client.currentUserId();
        QTRY_COMPARE_WITH_TIMEOUT(listener.bloc.status(), SavedBloc::Status::Loaded, 15000);
        listener.bloc.add(ToggleSaved{story(before)});
        QTRY_VERIFY_WITH_TIMEOUT(savedOnServer(userId, before), 15000);
        Connectivity &connectivity = listener.client.connectivity();
        QVERIFY(!connectivity.offline());

        QByteArray output;
        QVERIFY2(backend(u"stop"_s, &output), output.constData());
        LogCapture log;

        // Saved while the backend is away: shown at once, and kept.
        listener.bloc.add(ToggleSaved{story(during)});
        QTRY_VERIFY_WITH_TIMEOUT(connectivity.offline(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!log.matching(u"Backend unreachable, save kept to send later: "_s + during).isEmpty(),
                                 15000);
        // A reload fails and the digest keeps what it shows.
        listener.bloc.add(LoadSavedItems{u"en"_s});
        QTRY_VERIFY_WITH_TIMEOUT(!log.matching(u"Saved items load failed: "_s).isEmpty(), 15000);
        QCOMPARE(listener.bloc.status(), SavedBloc::Status::Loaded);
        QCOMPARE(listener.shown(), (QStringList{before, during}));
        QCOMPARE(log.matching(u"[Connectivity] Backend unreachable"_s).size(), 1);

        // The first probe after 2 s finds it still away; the next waits 4 s.
        listener.time.advance(Connectivity::kFirstRetry);
        QTRY_COMPARE_WITH_TIMEOUT(connectivity.retryDelay(), 2 * Connectivity::kFirstRetry, 15000);
        QVERIFY(connectivity.offline());

        QVERIFY2(backend(u"start"_s, &output), output.constData());
        listener.time.advance(2 * Connectivity::kFirstRetry);
        QTRY_VERIFY_WITH_TIMEOUT(!connectivity.offline(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(savedOnServer(userId, during), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!log.matching(u"Kept save sent: "_s + during).isEmpty(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(listener.shown(), (QStringList{before, during}), 15000);
        QVERIFY(savedOnServer(userId, before));
        QCOMPARE(log.matching(u"[Connectivity] Backend reachable again"_s).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestOfflineIntegration)
#include "tst_offline_integration.moc"
