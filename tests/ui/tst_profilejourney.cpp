#include "main/approot.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "backendfixture.h"
#include "core/preferencestore.h"
#include "data/backend/backenderrors.h"
#include "data/backend/supabaseclient.h"
#include "data/repositories/apprepository.h"
#include "data/storage/audiosettingsprefs.h"
#include "data/storage/onboardingprefs.h"
#include "features/feed/feedbloc.h"
#include "features/listening/playbackbloc.h"
#include "features/listening/radiobedservice.h"
#include "features/profile/profilebloc.h"
#include "l10n/l10n.h"
#include "main/appsetup.h"
#include "theme/snackbar.h"
#include "theme/themebloc.h"

#include <QDir>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;
using namespace backendtest;

// The profile end to end in the real window against the local backend (scripts/backend start;
// source var/backend/env): the demo account opens the profile from the dock, changes its
// categories, region, name, theme, music, password and e-mail, and logs out. Whatever the
// journey changed in the demo account is put back in cleanup, also when it fails half-way.
class TestProfileJourney : public QObject
{
    Q_OBJECT

    TempPreferences m_prefs;
    Env m_env;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    QString m_email;
    QString m_password;
    QString m_userId;
    QJsonObject m_originalRow;
    bool m_originalDark = true;
    // What the journey may have changed, for cleanup.
    QString m_newEmail;
    QString m_newPassword;
    std::unique_ptr<SupabaseClient> m_checker;

    QQuickItem *item(const QString &name) { return findItem(m_window.get(), name); }
    QObject *navigator() { return m_window->property("navigator").value<QObject *>(); }
    QString pageName()
    {
        QObject *page = navigator() ? navigator()->property("currentItem").value<QObject *>() : nullptr;
        return page ? page->objectName() : QString();
    }
    bool sheetOpened(const QString &name)
    {
        const QObject *sheet = m_window->findChild<QObject *>(name);
        return sheet && sheet->property("opened").toBool();
    }
    static bool clickable(QQuickItem *target)
    {
        return target && target->isVisible() && target->isEnabled() && target->opacity() > 0.99;
    }
    void click(const QString &name)
    {
        // Pages take no input while a stack still moves them, nor dialogs while they grow in.
        QTRY_VERIFY(navigator() && !navigator()->property("busy").toBool());
        if (QQuickItem *page = item(u"profilePage"_s))
            QTRY_VERIFY(!page->property("stack").value<QObject *>()->property("busy").toBool());
        QTRY_VERIFY(!popupMoving(m_window.get()));
        QTRY_VERIFY2_WITH_TIMEOUT(clickable(item(name)), qPrintable(name),
                                  15000); // a loaded machine grows sheets in slowly
        // Into view in every list that holds it: a sub-page's own list may have scrolled it out.
        for (QQuickItem *at = item(name)->parentItem(); at; at = at->parentItem()) {
            if (at->inherits("QQuickFlickable"))
                scrollIntoView(at, item(name));
        }
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(item(name)));
        QTest::mouseMove(m_window.get(), QPoint(2, 2)); // the next click is not a double-click
    }
    void type(const QString &box, const QString &text)
    {
        QTRY_VERIFY2(item(box), qPrintable(box));
        QObject *field = item(box)->property("field").value<QObject *>();
        QVERIFY2(field, qPrintable(box));
        // A copy of its own: a password field wipes the text it held in place, shared or not.
        field->setProperty("text", QString(text.constData(), text.size()));
    }
    QString tileValue(const QString &tile)
    {
        QQuickItem *value = item(tile) ? findItem(item(tile), u"tileValue"_s) : nullptr;
        return value ? value->property("text").toString() : QString();
    }
    void shoot(const QString &file)
    {
        if (qEnvironmentVariableIsEmpty("TIDELARK_SCREENSHOT_DIR"))
            return;
        QTest::qWait(500); // the theme's glide and page transitions settle
        QVERIFY(saveScreenshot(m_window.get(), file));
    }
    QObject *profileStack() { return item(u"profilePage"_s)->property("stack").value<QObject *>(); }
    FeedBloc *feed()
    {
        QQuickItem *page = item(u"desktopFeedPage"_s);
        return page ? qvariant_cast<FeedBloc *>(page->property("bloc")) : nullptr;
    }
    QJsonObject profileRow()
    {
        const HttpResult r = service(m_env, "GET", u"profiles?id=eq."_s + m_userId + u"&select=*"_s);
        return QJsonDocument::fromJson(r.body).array().first().toObject();
    }
    // Signs in on the test's own client (not the program's); true when the backend accepts the
    // pair. The client lives as long as the test: its background work outlasts a sign-in.
    bool canSignIn(const QString &email, const QString &password)
    {
        try {
            blockingWait(m_checker->signInWithPassword(email, password));
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }
    // Follows the e-mail-change links sent to both addresses, as the listener would.
    void confirmEmailChange(const QString &from, const QString &to)
    {
        for (const auto &[address, kind] :
             {std::pair{from, u"email_change_current"_s}, std::pair{to, u"email_change_new"_s}}) {
            const QJsonObject mail = latestMail(m_env, address, kind);
            const QString link = mail.value(u"links"_s).toArray().first().toString();
            QVERIFY2(!link.isEmpty(), qPrintable(u"no mail for "_s + address));
            const HttpResult result = http("GET", QUrl(link));
            QVERIFY2(result.status == 303 || result.status == 302, qPrintable(QString::number(result.status)));
        }
    }
    void restoreDemoAccount()
    {
        // Sign-in: whichever address and password the journey left, back to the originals.
        SupabaseClient &client = *m_checker;
        QString email, password;
        for (const QString &e : {m_email, m_newEmail}) {
            for (const QString &p : {m_password, m_newPassword}) {
                if (email.isEmpty() && !e.isEmpty() && !p.isEmpty() && canSignIn(e, p)) {
                    email = e;
                    password = p;
                }
            }
        }
        QVERIFY2(!email.isEmpty(), "the demo account accepts none of the journey's passwords");
        if (password != m_password) {
            UserAttributes back;
            back.password = m_password;
            blockingWait(client.updateUser(back));
        }
        const User user = blockingWait(client.getUser());
        if (user.email.value_or(QString()) != m_email || !user.newEmail.value_or(QString()).isEmpty()) {
            UserAttributes back;
            back.email = m_email;
            try {
                blockingWait(client.updateUser(back, u"tidelark://login-callback"_s));
            } catch (const AuthException &error) {
                // Run again within a minute: the backend's per-address mail window must pass first.
                static const QRegularExpression after(u"after (\\d+) seconds"_s);
                const QRegularExpressionMatch wait = after.match(error.message());
                if (!wait.hasMatch())
                    throw;
                QTest::qWait((wait.captured(1).toInt() + 1) * 1000);
                blockingWait(client.updateUser(back, u"tidelark://login-callback"_s));
            }
            if (user.email.value_or(QString()) != m_email)
                confirmEmailChange(user.email.value_or(QString()), m_email);
        }
        QVERIFY(canSignIn(m_email, m_password));
        // Profile row: the columns the journey touches. A category change writes both category
        // columns, and a load reads "categories" first.
        QJsonObject row;
        for (const QString &key :
             {u"name"_s, u"full_name"_s, u"categories"_s, u"selected_categories"_s, u"preferred_region"_s,
              u"preferred_language"_s, u"has_completed_setup"_s, u"email"_s}) {
            if (m_originalRow.contains(key))
                row.insert(key, m_originalRow.value(key));
        }
        const HttpResult patched = service(m_env, "PATCH", u"profiles?id=eq."_s + m_userId, row);
        QVERIFY2(patched.status == 200 || patched.status == 204, patched.body.constData());
        // This machine's settings.
        if (AppRoot::current().theme().isDark() != m_originalDark)
            AppRoot::current().theme().toggle();
        AudioSettingsPrefs(m_prefs.store()).setBackgroundMusicEnabled(true);
        AudioSettingsPrefs(m_prefs.store()).setBackgroundMusicVolume(AudioSettingsPrefs::kDefaultVolume);
        blockingWait(client.signOut());
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpApplicationLook();
        QString error;
        m_env = Env::load(&error);
        if (!error.isEmpty())
            QFAIL(qPrintable(error));
        QVERIFY(startLocalBackendClient());
        m_email = qEnvironmentVariable("TIDELARK_DEMO_EMAIL", u"demo@tidelark.local"_s).toLower();
        m_password = qEnvironmentVariable("TIDELARK_DEMO_PASSWORD", u"tidelark-demo-2026"_s);
        m_checker = std::make_unique<SupabaseClient>();
        blockingWait(m_checker->initialize(m_env.options()));
        QVERIFY2(canSignIn(m_email, m_password), "the demo account does not sign in");
        m_userId = m_checker->currentSession()->user.id;
        blockingWait(m_checker->signOut());
        m_originalRow = profileRow();
        QVERIFY(!m_originalRow.isEmpty());
        m_originalDark = AppRoot::current().theme().isDark();
    }
    void cleanup()
    {
        AppRoot::current().playback().cutPlaybackImmediate();
        m_window.reset();
        m_engine.reset();
        try {
            SupabaseClient &client = AppRoot::current().get<SupabaseClient>();
            if (client.currentSession())
                blockingWait(client.signOut());
        } catch (const std::exception &) {
            // A session the journey's password change ended: gone either way.
        }
        try {
            restoreDemoAccount();
        } catch (const std::exception &error) {
            QFAIL(qPrintable(u"could not put the demo account back: "_s + QString::fromUtf8(error.what())));
        }
    }

    void profileJourney()
    {
        OnboardingPrefs(m_prefs.store()).markSeen();
        m_engine = makeEngine();
        AppRoot::current().get<L10n>().registerEngine(m_engine.get());
        QQmlComponent component(m_engine.get(), QUrl(u"qrc:/qt/qml/Tidelark/main/Main.qml"_s));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        QTRY_COMPARE_WITH_TIMEOUT(pageName(), u"loginPage"_s, 20000);
        item(u"loginEmail"_s)->setProperty("text", QString(m_email.constData(), m_email.size()));
        item(u"loginPassword"_s)->setProperty("text", QString(m_password.constData(), m_password.size()));
        click(u"loginSubmit"_s);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"desktopMainScreen"_s), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(feed() && feed()->status() == FeedBloc::Status::Loaded, 20000);

        // The dock's settings button opens the profile.
        click(u"dockSettings"_s);
        QTRY_VERIFY(item(u"profilePage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(item(u"authorizationSection"_s), 10000);
        shoot(u"profile-dark.png"_s);
        click(u"notificationsTile"_s);
        QTRY_VERIFY(item(u"notificationsSheet"_s));
        shoot(u"profile-notifications.png"_s);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!item(u"notificationsSheet"_s));

        // Categories: one more; the feed reloads with it.
        click(u"categoriesTile"_s);
        QString added;
        for (const QString &category : AppRoot::current().profile().availableCategories()) {
            if (!AppRoot::current().profile().selectedCategories().contains(category)) {
                added = category;
                break;
            }
        }
        QVERIFY(!added.isEmpty());
        click(u"category:"_s + added);
        QTRY_VERIFY(AppRoot::current().profile().selectedCategories().contains(added));
        QTRY_VERIFY_WITH_TIMEOUT(profileRow().value(u"selected_categories"_s).toArray().contains(added), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(feed()->categories().contains(added), 20000);
        shoot(u"profile-categories.png"_s);
        click(u"subPageBack"_s);
        QTRY_COMPARE(profileStack()->property("depth").toInt(), 1);

        // Region: another one, stored and fed to the feed.
        const QString region =
            AppRoot::current().profile().preferredRegion() == u"Oceania"_s ? u"Europe"_s : u"Oceania"_s;
        click(u"regionTile"_s);
        click(u"region:"_s + region);
        QTRY_COMPARE(tileValue(u"regionTile"_s), region);
        QTRY_COMPARE_WITH_TIMEOUT(profileRow().value(u"preferred_region"_s).toString(), region, 10000);

        // The name survives a token refresh and a restart (a fresh load from the backend).
        const QString name = u"Journey "_s + uniqueSuffix().left(6);
        click(u"profileEditButton"_s);
        QTRY_VERIFY(item(u"editProfilePage"_s));
        type(u"editName"_s, name);
        shoot(u"profile-edit.png"_s);
        click(u"subPageAction"_s);
        QTRY_COMPARE(item(u"profileName"_s)->property("text").toString(), name);
        QTRY_COMPARE_WITH_TIMEOUT(profileRow().value(u"full_name"_s).toString(), name, 10000);
        blockingWait(AppRoot::current().get<SupabaseClient>().refreshSession());
        QTRY_VERIFY_WITH_TIMEOUT(AppRoot::current().profile().isProfileLoaded(), 10000);
        QCOMPARE(AppRoot::current().profile().userName(), name);
        QVERIFY(AppRoot::current().profile().selectedCategories().contains(added));
        QCOMPARE(AppRoot::current().profile().preferredRegion(), region);
        QVERIFY(item(u"desktopMainScreen"_s)); // the shell stayed
        {
            ProfileBloc restarted(AppRoot::current().get<AppRepository>(), AppRoot::current().get<SupabaseClient>(),
                                  m_prefs.store());
            restarted.load();
            QTRY_VERIFY_WITH_TIMEOUT(restarted.isProfileLoaded(), 10000);
            QCOMPARE(restarted.userName(), name);
        }

        // The light theme and back.
        const bool dark = AppRoot::current().theme().isDark();
        click(u"appearanceTile"_s);
        QTRY_COMPARE(AppRoot::current().theme().isDark(), !dark);
        shoot(dark ? u"profile-light.png"_s : u"profile-dark-again.png"_s);
        {
            // The sign-in methods, scrolled into view.
            QQuickItem *scroller = item(u"profileScroller"_s);
            QQuickItem *section = item(u"authorizationSection"_s);
            scroller->setProperty("contentY",
                                  section->mapToItem(scroller->childItems().first(), QPointF(0, 0)).y() - 20);
            shoot(u"profile-signin-methods.png"_s);
            scroller->setProperty("contentY", 0);
        }
        click(u"appearanceTile"_s);
        QTRY_COMPARE(AppRoot::current().theme().isDark(), dark);

        // Music off: a story then plays with no bed.
        click(u"musicTile"_s);
        click(u"musicSwitch"_s);
        QTRY_COMPARE(tileValue(u"musicTile"_s), u"Off"_s);
        QTest::keyClick(m_window.get(), Qt::Key_Escape); // the sheet
        QTRY_VERIFY(!clickable(item(u"musicSwitch"_s)));
        QTest::keyClick(m_window.get(), Qt::Key_Escape); // the dialog
        QTRY_VERIFY(!item(u"profilePage"_s));
        click(u"listenButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(AppRoot::current().playback().state().position.count() > 1500, 30000);
        QVERIFY(!AppRoot::current().get<RadioBedService>().isBedPlaying());
        AppRoot::current().playback().cutPlaybackImmediate();

        // The password: the old one is refused afterwards, the new one signs in.
        click(u"dockSettings"_s);
        // The section has loaded the account's methods: it has a password to change.
        QTRY_VERIFY_WITH_TIMEOUT(item(u"passwordRow"_s)
                                     && item(u"passwordRow"_s)->property("title").toString() == u"Change Password"_s,
                                 10000);
        m_newPassword = u"journey-"_s + uniqueSuffix() + u"!"_s;
        click(u"passwordRow"_s);
        type(u"currentPasswordField"_s, m_password);
        type(u"newPasswordField"_s, m_newPassword);
        type(u"confirmPasswordField"_s, m_newPassword);
        click(u"passwordSubmit"_s);
        QTRY_COMPARE_WITH_TIMEOUT(AppRoot::current().get<SnackBar>().message(), u"Password updated successfully"_s,
                                  15000);
        // A click while the sheet still fades out lands on it and is lost.
        const QPointer<QObject> passwordSheet = m_window->findChild<QObject *>(u"passwordSheet"_s);
        QVERIFY(passwordSheet);
        QTRY_VERIFY_WITH_TIMEOUT(!passwordSheet || !passwordSheet->property("visible").toBool(), 10000);
        QVERIFY(!canSignIn(m_email, m_password));
        QVERIFY(canSignIn(m_email, m_newPassword));

        // The e-mail: pending until both links are followed, then the new one signs in.
        m_newEmail = u"journey-"_s + uniqueSuffix().toLower() + u"@tidelark.local"_s;
        QTRY_VERIFY(clickable(item(u"emailRow"_s)));
        click(u"emailRow"_s);
        QTRY_VERIFY_WITH_TIMEOUT(sheetOpened(u"emailSheet"_s), 10000);
        type(u"newEmailField"_s, m_newEmail);
        type(u"emailCurrentPassword"_s, m_newPassword);
        click(u"sendVerification"_s);
        QTRY_COMPARE_WITH_TIMEOUT(AppRoot::current().get<SnackBar>().message(),
                                  u"Confirmation email sent! Please check both your old and new inbox to confirm."_s,
                                  15000);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"pendingEmail"_s)->isVisible(), 10000);
        confirmEmailChange(m_email, m_newEmail);
        QVERIFY(canSignIn(m_newEmail, m_newPassword));

        // Log out: the digest asks to sign in. The e-mail sheet has closed first, so the click
        // cannot land on it.
        const auto sheetGone = [this] {
            QQuickItem *send = item(u"sendVerification"_s);
            return !send || !send->isVisible();
        };
        if (!QTest::qWaitFor(sheetGone, 5000))
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(sheetGone(), 10000);
        click(u"logoutButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"loginRequiredView"_s) && item(u"loginRequiredView"_s)->isVisible(), 20000);
    }
};

QTEST_MAIN(TestProfileJourney)
#include "tst_profilejourney.moc"
