// The whole provider sign-in without a person: the authorize address, the local consent
// page, the browser's redirect to tidelark://login-callback delivered by a second launch
// of the program, the code exchange, the session and the signed-in event.
#include "data/repositories/apprepository.h"

#include "core/logging.h"
#include "data/backend/requestsinflight.h"
#include "data/repositories/backendfixture.h"
#include "features/auth/oauthdeeplinkservice.h"
#include "platform/deeplinkreceiver.h"
#include "platform/linkopener.h"
#include "platform/singleinstance.h"
#include "testsupport.h"

#include <QProcess>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace backendtest;

namespace {

// The "browser": approves the consent page, then launches the program with the redirect
// target, as the desktop does for a registered scheme.
class LaunchingOpener final : public LinkOpener
{
public:
    QString email;
    QString instanceName;
    // A member and not a local, because the launched program outlives openExternal() and
    // destroying a running QProcess kills it. The test also reads its exit state later.
    QProcess process;
    // Kept so the test can check the redirect, search the log for its code and send the same link
    // a second time.
    QString callback;

    bool openExternal(const QUrl &url) override
    {
        callback = approveConsent(url, email, u"Grace Provider"_s);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the second launch at the instance this test listens as, so it hands its link to
        // the test's receiver.
        environment.insert(u"TIDELARK_INSTANCE_NAME"_s, instanceName);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TIDELARK_HOST_BINARY), {callback});
        // Waits for the start alone, for at most 5 s. Waiting for the exit here would block the
        // event loop that has to answer the second launch.
        return process.waitForStarted(5000);
    }
};

} // namespace

class TestOAuthSignInIntegration : public QObject
{
    Q_OBJECT
    Env m_env;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        // A failure in initTestCase() makes Qt Test skip the test functions, so none of them runs
        // with an environment that did not load.
        m_env = Env::load(&error);
        if (!error.isEmpty())
            QFAIL(qPrintable(error));
    }

    void providerSignInThroughSecondLaunch()
    {
        TempPreferences prefs;
        // A fresh name for each run keeps tests running side by side from receiving each other's
        // links.
        const QString name = u"tidelark-test-"_s + uniqueSuffix();
        DeepLinkReceiver receiver;
        SingleInstance instance(name);
        // Listening must begin before the sign-in, since the launched program looks for a running
        // instance under this name.
        QVERIFY(instance.listen(receiver));

        SupabaseClient client;
        blockingWait(client.initialize(m_env.options()));
        OAuthDeepLinkService service(client, receiver);
        blockingWait(service.initialize());
        // Declared before the subscription, whose callback writes to it by reference, so the list
        // is destroyed after the subscription object.
        QList<AuthChangeEvent> events;
        auto subscription = client.onAuthStateChange(nullptr, [&](const AuthState &s) { events.append(s.event); });

        LaunchingOpener browser;
        browser.email = uniqueEmail(u"grace"_s);
        browser.instanceName = name;
        AppRepository repository(client, prefs.store(), browser, &service);

        LogCapture log;
        blockingWait(repository.signInWithGoogle());

        QVERIFY(browser.callback.startsWith(u"tidelark://login-callback?code="_s));
        // Keep the event loop running: the running program answers the second launch.
        QTRY_VERIFY_WITH_TIMEOUT(browser.process.state() == QProcess::NotRunning, 20000);
        QCOMPARE(browser.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(browser.process.exitCode(), 0);

        const auto user = repository.currentUser();
        QVERIFY(user);
        QCOMPARE(user->email, std::optional<QString>(browser.email));
        QCOMPARE(user->userMetadata.value(u"full_name"_s).toString(), u"Grace Provider"_s);
        QTRY_VERIFY(events.contains(AuthChangeEvent::SignedIn));
        QCOMPARE(AccountAuthMethods::fromUser(user).hasGoogle, true);

        // Just the first three lines are compared by position. The later ones are looked up
        // anywhere in the log, so their order is left open.
        QCOMPARE(log.lines().mid(0, 3),
                 (QStringList{u"[Supabase] --- STARTING OAUTH ---"_s, u"[Supabase] Provider: google"_s,
                              u"[Supabase] Expected Redirect: tidelark://login-callback"_s}));
        QVERIFY(log.contains(u"[Supabase] In-App Browser launched: true"_s));
        QVERIFY(log.contains(u"[OAuth] incoming link: tidelark://login-callback?code=***"_s));
        QVERIFY(log.contains(u"[Supabase] GET auth/oauth | provider=google"_s));
        // Takes the real code out of the redirect, so the loop proves that the masking seen above
        // holds for the whole captured log and not just for the incoming link line.
        const QString code = QUrlQuery(QUrl(browser.callback)).queryItemValue(u"code"_s);
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(code), qPrintable(line));

        // The same redirect again (a second click): no second exchange, the session stays.
        // The service's pause before it looks at the link runs on virtual time from here.
        const QString token = client.currentSession()->accessToken;
        VirtualTime time;
        QSignalSpy arrived(&receiver, &DeepLinkReceiver::linkReceived);
        QVERIFY(SingleInstance::sendToRunning(name, {browser.callback}));
        QTRY_COMPARE(arrived.count(), 1);
        // A plain QCOMPARE is used on purpose here and after the pause. A retrying check would
        // also pass if a request went out and was answered meanwhile, while this one sees it still
        // in flight.
        QCOMPARE(requestsInFlight(client), 0); // the client's own link detection
        time.advance(OAuthDeepLinkService::kClientFirst);
        QCOMPARE(requestsInFlight(client), 0); // the service, after its pause
        QCOMPARE(client.currentSession()->accessToken, token);
        QVERIFY(log.matching(u"[OAuth] link exchange failed"_s).isEmpty());
    }

    // Runs without a second launch: the opener plays the person who cancels and hands the redirect
    // straight to the receiver. The failure has to reach the caller of the repository through the
    // service's wait.
    void cancelledConsentFailsTheWait()
    {
        TempPreferences prefs;
        DeepLinkReceiver receiver;
        SupabaseClient client;
        blockingWait(client.initialize(m_env.options()));
        OAuthDeepLinkService service(client, receiver);
        blockingWait(service.initialize());
        struct CancellingOpener final : LinkOpener
        {
            DeepLinkReceiver *receiver = nullptr;
            bool openExternal(const QUrl &url) override
            {
                // The authorize address answers with a redirect to the consent page. The state in
                // that page's query ties the decision to this sign-in, so it is read from there
                // and sent back in the form, while the post goes to the page's address without its
                // query.
                const HttpResult start = http("GET", url);
                const QUrl consent(QString::fromUtf8(start.location));
                QUrl post = consent;
                post.setQuery(QString());
                const QByteArray form =
                    "state=" + QUrlQuery(consent).queryItemValue(u"state"_s).toUtf8() + "&decision=cancel";
                const HttpResult decision =
                    http("POST", post, form, {{"Content-Type", "application/x-www-form-urlencoded"}});
                const QString callback = QString::fromUtf8(decision.location);
                // Queued, so the link arrives only once control is back in the event loop, after
                // openExternal() has returned true. A direct call would deliver it while the
                // sign-in is still opening the browser.
                QMetaObject::invokeMethod(
                    receiver, [r = receiver, callback] { r->deliver(callback); }, Qt::QueuedConnection);
                return true;
            }
        } browser;
        browser.receiver = &receiver;
        AppRepository repository(client, prefs.store(), browser, &service);
        LogCapture log;
        try {
            blockingWait(repository.signInWithApple());
            // Reached only when the sign-in returns without throwing, so a cancelled consent can't
            // pass as a success.
            QFAIL("no error");
        } catch (const AuthException &e) {
            QCOMPARE(e.message(), u"The user cancelled the sign-in"_s);
        }
        QVERIFY(!repository.currentUser());
        QVERIFY(log.contains(u"[Supabase] ERROR GET auth/oauth -> AuthException: The user cancelled the sign-in"_s));
    }
};

QTEST_GUILESS_MAIN(TestOAuthSignInIntegration)
#include "tst_oauthsignin_integration.moc"
