// A new listener through the controllers, against the running local backend: sign-up, the
// confirmation mail, its link coming back as a callback link, the signed-in controllers,
// first-run setup, a feed in the chosen language, a digest with an article and a daily
// segment that survives a reload, and sign-out clearing profile and digest.
#include "data/repositories/apprepository.h"

#include "core/scheduler.h"
#include "data/repositories/backendfixture.h"
#include "data/repositories/savedsegmentsstore.h"
#include "data/storage/articlelistenprogress.h"
#include "features/auth/authbloc.h"
#include "features/auth/oauthdeeplinkservice.h"
#include "features/feed/feedbloc.h"
#include "features/profile/profilebloc.h"
#include "features/saved/savedbloc.h"
#include "main/approot.h"
#include "platform/deeplinkreceiver.h"
#include "platform/linkopener.h"
#include "testsupport.h"

using namespace Qt::StringLiterals;
using namespace backendtest;

namespace {

class RecordingOpener final : public LinkOpener
{
public:
    QList<QUrl> opened;
    bool openExternal(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

// The program's wiring for one run, on the test's preferences and the local backend.
struct Run
{
    TempPreferences prefs;
    SupabaseClient client;
    DeepLinkReceiver receiver;
    OAuthDeepLinkService links{client, receiver};
    RecordingOpener opener;
    AppRepository repo{client, prefs.store(), opener, &links};
    SavedSegmentsStore segments{prefs.store(), client, AppRoot::current().scheduler()};
    ArticleListenProgress progress{prefs.store()};
    std::unique_ptr<AuthBloc> auth;
    std::unique_ptr<ProfileBloc> profile;
    std::unique_ptr<SavedBloc> saved;

    explicit Run(const Env &env)
    {
        blockingWait(client.initialize(env.options()));
        blockingWait(links.initialize());
        auth = std::make_unique<AuthBloc>(repo, client);
        profile = std::make_unique<ProfileBloc>(repo, client, prefs.store());
        saved = makeSavedBloc();
    }

    std::unique_ptr<SavedBloc> makeSavedBloc()
    {
        return std::make_unique<SavedBloc>(repo, segments, prefs.store(), AppRoot::current().scheduler(),
                                           [this](QObject *context, std::function<void(const AuthState &)> onEvent) {
                                               return client.onAuthStateChange(context, std::move(onEvent));
                                           });
    }
};

const SavedLoaded *loaded(const SavedBloc &bloc)
{
    return std::get_if<SavedLoaded>(&bloc.state());
}

} // namespace

class TestListenerJourneyIntegration : public QObject
{
    Q_OBJECT
    Env m_env;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        m_env = Env::load(&error);
        if (!error.isEmpty())
            QFAIL(qPrintable(error));
    }

    void signUpToDigestAndSignOut()
    {
        Run run(m_env);
        const QString email = uniqueEmail(u"journey"_s);
        const QString password = u"tidal-Marsh-2026"_s;

        // Sign-up: the address must be confirmed first, so nobody is signed in yet.
        run.auth->add(account::SignUpRequested{u"Marina Vega"_s, email, password});
        QTRY_COMPARE_WITH_TIMEOUT(run.auth->state().infoMessage.value_or(QString()), u"confirmationEmailSent"_s, 10000);
        QCOMPARE(run.auth->state().status, account::AuthStatus::Unauthenticated);

        // The mailed link confirms the address and sends the browser back to the program.
        const QJsonObject mail = latestMail(m_env, email, u"confirmation"_s);
        const QString link = mail.value(u"links"_s).toArray().first().toString();
        QVERIFY2(!link.isEmpty(), "no confirmation mail");
        const HttpResult confirmed = http("GET", QUrl(link));
        QCOMPARE(confirmed.status, 303);
        const QString callback = QString::fromUtf8(confirmed.location);
        QVERIFY2(callback.startsWith(u"tidelark://login-callback"_s), qPrintable(callback));
        run.receiver.deliver(callback);

        QTRY_COMPARE_WITH_TIMEOUT(run.auth->state().status, account::AuthStatus::Authenticated, 10000);
        QCOMPARE(run.auth->state().user->email.value_or(QString()), email);

        // A new account's profile: loaded, named from sign-up, setup still to do.
        run.profile->add(LoadProfile{});
        QTRY_VERIFY_WITH_TIMEOUT(run.profile->state().isProfileLoaded, 10000);
        QVERIFY(!run.profile->state().hasCompletedSetup);
        QCOMPARE(run.profile->state().userEmail, email);

        // First-run choices, then finishing setup.
        const QStringList categories{u"Science & Space"_s, u"Sports"_s, u"Health & Wellness"_s};
        for (const QString &category : categories)
            run.profile->add(ToggleCategory{category});
        run.profile->add(SelectRegion{u"Europe"_s});
        run.profile->add(SelectLanguage{u"es"_s});
        run.profile->add(FinishSetup{});
        QTRY_VERIFY_WITH_TIMEOUT(run.profile->state().hasCompletedSetup, 10000);
        QCOMPARE(run.profile->state().selectedCategories, categories);
        QCOMPARE(run.profile->state().preferredLanguage.value_or(QString()), u"es"_s);

        // What was chosen reaches the backend (the state above is published before the writes
        // land): a second run of the program sees it.
        const auto stored = [&run](const QString &column, const QString &expected) {
            const auto row = blockingWait(run.repo.getProfile());
            return row.has_value() && row->value(column).toString() == expected;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stored(u"preferred_language"_s, u"es"_s), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(stored(u"preferred_region"_s, u"Europe"_s), 10000);

        // The feed: narrated stories in Spanish, from the chosen categories.
        FeedBloc feed(run.repo, run.progress, run.prefs.store(), AppRoot::current().scheduler());
        feed.add(LoadFeed{u"es"_s, categories, QStringList{u"Europe"_s}});
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<FeedLoaded>(feed.state()), 15000);
        const QList<FeedItem> stories = std::get<FeedLoaded>(feed.state()).items;
        QVERIFY(stories.size() >= 2);
        for (const FeedItem &story : stories) {
            QVERIFY2(story.audioUrl().has_value() && story.audioUrl()->contains(u"es"_s),
                     qPrintable(story.id() + u" "_s + story.audioUrl().value_or(u"<none>"_s)));
            QVERIFY(!story.isOriginal());
        }

        // The digest: one story and one daily segment, still there after a reload.
        const QList<DailySegment> daily = blockingWait(run.repo.getDailySegments(u"es"_s));
        QVERIFY(!daily.isEmpty());
        run.saved->add(LoadSavedItems{u"es"_s});
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*run.saved), 10000);
        run.saved->add(ToggleSaved{stories.first()});
        run.saved->add(ToggleSavedSegment{daily.first()});
        QTRY_VERIFY_WITH_TIMEOUT(blockingWait(run.repo.isArticleSaved(stories.first().id())), 10000);

        // A fresh digest (as at the next start) finds both, and in the same order each time.
        const auto reload = [&run] {
            auto bloc = run.makeSavedBloc();
            bloc->add(LoadSavedItems{u"es"_s});
            [&] { QTRY_VERIFY_WITH_TIMEOUT(loaded(*bloc), 10000); }();
            return loaded(*bloc) ? ids(loaded(*bloc)->savedItems) : QStringList{};
        };
        const QStringList digest = reload();
        QCOMPARE(QSet<QString>(digest.begin(), digest.end()),
                 (QSet<QString>{stories.first().id(), daily.first().id()}));
        QCOMPARE(reload(), digest);

        // Sign-out leaves nothing of the listener behind.
        run.auth->add(account::LogoutRequested{});
        QTRY_COMPARE_WITH_TIMEOUT(run.auth->state().status, account::AuthStatus::Unauthenticated, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!run.profile->state().isProfileLoaded, 10000);
        QVERIFY(run.profile->state().selectedCategories.isEmpty());
        QCOMPARE(run.profile->state().userEmail, QString());
        QTRY_VERIFY_WITH_TIMEOUT(!loaded(*run.saved) || loaded(*run.saved)->savedItems.isEmpty(), 10000);
    }
};

QTEST_GUILESS_MAIN(TestListenerJourneyIntegration)
#include "tst_listener_journey_integration.moc"
