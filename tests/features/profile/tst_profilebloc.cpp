/*
 * Checks ProfileBloc for signed-in users, whose data comes from a repository row, and for guests,
 * whose answers come from the local store. A load fills the state from one of the two, with
 * fallbacks for name and e-mail; edits change the state at once and are persisted afterwards. Auth
 * events trigger loads or reset the state. The fake repository records its calls and can hold or
 * fail them, which exposes the state in mid-load and after errors. Several tests merge the written
 * columns back into the row, to prove that an edit survives the next load.
 */
#include "features/profile/profilebloc.h"

#include "core/logging.h"
#include "data/backend/backenderrors.h"
#include "fakes/fakeapprepository.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The id is "u1" for every user made here, and the repository's call log contains it. An empty
// e-mail argument leaves the field at its default instead of setting an empty address.
User makeUser(const QString &email, const QJsonObject &metadata = {})
{
    User user;
    user.id = u"u1"_s;
    if (!email.isEmpty())
        user.email = email;
    user.userMetadata = metadata;
    return user;
}

struct Fixture
{
    Fixture()
        : bloc(repository, repository.client(), prefs.store())
    {
    }
    // Sets the repository's user without sending an auth event, so a test must call load() or emit
    // an event itself to get the profile loaded.
    void signIn(const User &user) { repository.user = user; }

    TempPreferences prefs;
    FakeAppRepository repository;
    ProfileBloc bloc;
};

QJsonArray array(const QStringList &values)
{
    return QJsonArray::fromStringList(values);
}

// Exactly the number of categories a complete setup needs; mid(0, 2) gives the case just below it.
const QStringList kThree{u"Sports"_s, u"World News"_s, u"Good News"_s};
} // namespace

class TestProfileBloc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows walk through the order in which a name is chosen: the row's own name, then "name"
    // from the metadata, then its "full_name", then the part of the e-mail before the at-sign, and
    // finally "User". Metadata names are trimmed.
    void signedInLoad_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QJsonObject>("metadata");
        QTest::addColumn<QString>("userEmail");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("setup");
        const QJsonObject noName{{u"id"_s, u"u1"_s}};
        QTest::newRow("metadata full_name trimmed")
            << noName << QJsonObject{{u"full_name"_s, u"  Ann Lee "_s}} << u"ann@example.com"_s << u"Ann Lee"_s
            << u"ann@example.com"_s << false;
        QTest::newRow("metadata name wins over full_name")
            << noName << QJsonObject{{u"name"_s, u" Bo "_s}, {u"full_name"_s, u"Robert"_s}} << u"b@example.com"_s
            << u"Bo"_s << u"b@example.com"_s << false;
        QTest::newRow("no metadata: e-mail before the at-sign")
            << noName << QJsonObject{} << u"ann.lee@example.com"_s << u"ann.lee"_s << u"ann.lee@example.com"_s << false;
        QTest::newRow("no metadata, no e-mail")
            << noName << QJsonObject{} << QString() << u"User"_s << QString() << false;
        // "New User" in the row counts as no name at all, so the metadata is used instead.
        QTest::newRow("placeholder name replaced")
            << QJsonObject{{u"full_name"_s, u"New User"_s}} << QJsonObject{{u"name"_s, u"Cy"_s}} << u"c@x.org"_s
            << u"Cy"_s << u"c@x.org"_s << false;
        // A real name and e-mail in the row win over those of the auth user.
        QTest::newRow("profile name and e-mail kept")
            << QJsonObject{{u"full_name"_s, u"Zed"_s}, {u"email"_s, u"zed@profile.org"_s}}
            << QJsonObject{{u"name"_s, u"Other"_s}} << u"zed@auth.org"_s << u"Zed"_s << u"zed@profile.org"_s << false;
        // Without the stored flag, setup counts as complete only with at least three categories
        // and a language; this row has the language but one category too few.
        QTest::newRow("2 categories and a language: not set up")
            << QJsonObject{{u"full_name"_s, u"Zed"_s},
                           {u"selected_categories"_s, array(kThree.mid(0, 2))},
                           {u"preferred_language"_s, u"es"_s}}
            << QJsonObject{} << u"z@x.org"_s << u"Zed"_s << u"z@x.org"_s << false;
        QTest::newRow("3 categories and a language: set up")
            << QJsonObject{{u"full_name"_s, u"Zed"_s},
                           {u"selected_categories"_s, array(kThree)},
                           {u"preferred_language"_s, u"es"_s}}
            << QJsonObject{} << u"z@x.org"_s << u"Zed"_s << u"z@x.org"_s << true;
        // The flag alone is enough, with neither categories nor a language in the row.
        QTest::newRow("stored flag") << QJsonObject{{u"full_name"_s, u"Zed"_s}, {u"has_completed_setup"_s, true}}
                                     << QJsonObject{} << u"z@x.org"_s << u"Zed"_s << u"z@x.org"_s << true;
    }
    void signedInLoad()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QJsonObject, metadata);
        QFETCH(QString, userEmail);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(bool, setup);
        Fixture f;
        f.signIn(makeUser(userEmail, metadata));
        f.repository.profile = row;
        // Holding ensureProfile stops the load halfway, so the state can be seen as not loaded
        // before the release.
        f.repository.gate.holding = true;
        f.bloc.load();
        QVERIFY(!f.bloc.isProfileLoaded());
        QVERIFY(f.repository.gate.release(u"ensureProfile"_s));
        QVERIFY(f.bloc.isProfileLoaded());
        QCOMPARE(f.bloc.userName(), name);
        QCOMPARE(f.bloc.userEmail(), email);
        QCOMPARE(f.bloc.hasCompletedSetup(), setup);
        QVERIFY(!f.bloc.state().errorMessage);
    }

    // Guests follow the same rule: three categories and a language, or the stored flag.
    void guestLoad_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QString>("language"); // null: none stored
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("setup");
        QTest::newRow("3 categories, no language") << kThree << QString() << false << false;
        QTest::newRow("3 categories and a language") << kThree << u"uk"_s << false << true;
        QTest::newRow("2 categories and a language") << kThree.mid(0, 2) << u"uk"_s << false << false;
        QTest::newRow("stored flag") << QStringList() << QString() << true << true;
    }
    void guestLoad()
    {
        QFETCH(QStringList, categories);
        QFETCH(QString, language);
        QFETCH(bool, flag);
        QFETCH(bool, setup);
        Fixture f;
        // A second OnboardingPrefs over the same store plays the part of an earlier first run,
        // whose answers the bloc then reads.
        OnboardingPrefs prefs(f.prefs.store());
        prefs.saveCategories(QSet<QString>(categories.cbegin(), categories.cend()));
        prefs.saveRegion(u"Europe"_s);
        if (!language.isNull())
            prefs.saveLanguage(language);
        if (flag)
            prefs.saveSetupCompleted();
        f.bloc.load();
        QCOMPARE(f.bloc.userName(), u"Guest"_s);
        QCOMPARE(f.bloc.userEmail(), QString());
        QCOMPARE(f.bloc.state().preferredRegion, std::optional(u"Europe"_s));
        // A language that was never stored must show up as no value, not as an empty string.
        QCOMPARE(f.bloc.state().preferredLanguage, language.isNull() ? std::nullopt : std::optional(language));
        // The categories went through a QSet, which keeps no order, so only their number is
        // compared.
        QCOMPARE(f.bloc.selectedCategories().size(), categories.size());
        QCOMPARE(f.bloc.hasCompletedSetup(), setup);
        // A guest's load must not touch the repository.
        QVERIFY(f.repository.calls.isEmpty());
    }

    void failedLoadStillEndsLoaded()
    {
        LogCapture log;
        Fixture f;
        f.signIn(makeUser(u"dee@example.com"_s, {{u"name"_s, u"Dee"_s}}));
        f.repository.failures.insert(u"ensureProfile"_s, std::make_exception_ptr(std::runtime_error("boom")));
        f.bloc.load();
        ProfileState expected;
        // After a failed load the name comes from the e-mail: "dee", not the "Dee" of the
        // metadata.
        expected.userName = u"dee"_s;
        expected.userEmail = u"dee@example.com"_s;
        expected.isProfileLoaded = true;
        // Comparing the whole state also proves that no error message was set; the failure shows
        // up in the log alone.
        QCOMPARE(f.bloc.state(), expected);
        QCOMPARE(log.matching(u"Auth failure: boom"_s).size(), 1);
    }

    void authEventsLoadAndReset()
    {
        Fixture f;
        f.signIn(makeUser(u"e@x.org"_s));
        f.repository.profile = {{u"full_name"_s, u"Eve"_s}};
        f.repository.client().emitEvent(AuthChangeEvent::InitialSession, *f.repository.user);
        // Lets pending events run, so that the load started by the auth event can finish.
        QCoreApplication::processEvents();
        QCOMPARE(f.bloc.userName(), u"Eve"_s);
        f.repository.client().emitEvent(AuthChangeEvent::PasswordRecovery, *f.repository.user);
        // Password recovery starts no load, so the count stays at the one from the initial
        // session; the token refresh below raises it to two.
        QCOMPARE(f.repository.calls.count(u"ensureProfile(u1)"_s), 1);
        f.repository.client().emitEvent(AuthChangeEvent::TokenRefreshed, *f.repository.user);
        QCOMPARE(f.repository.calls.count(u"ensureProfile(u1)"_s), 2);
        f.repository.client().emitEvent(AuthChangeEvent::SignedOut);
        // Signing out returns the state to its defaults, leaving nothing of the previous user.
        QCOMPARE(f.bloc.state(), ProfileState{});
    }

    void finishSetupNeedsThreeCategories_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("guest") << false;
        QTest::newRow("signed in") << true;
    }
    void finishSetupNeedsThreeCategories()
    {
        QFETCH(bool, signedIn);
        Fixture f;
        if (signedIn)
            f.signIn(makeUser(u"f@x.org"_s));
        f.bloc.toggleCategory(kThree[0]);
        f.bloc.toggleCategory(kThree[1]);
        // Drops the calls made by the two toggles, so that the check below sees only what
        // finishSetup() does.
        f.repository.calls.clear();
        QSignalSpy published(&f.bloc, &BlocBase::stateChanged);
        f.bloc.finishSetup();
        // With two categories finishSetup() has no effect: no new state, no repository call and no
        // stored flag.
        QCOMPARE(published.count(), 0);
        QVERIFY(f.repository.calls.isEmpty());
        QVERIFY(!f.prefs.store().contains(u"setup_completed"_s));

        f.bloc.toggleCategory(kThree[2]);
        f.bloc.finishSetup();
        QVERIFY(f.bloc.hasCompletedSetup());
        // The flag goes to the profile row for a signed-in user and to the local store for a
        // guest.
        if (signedIn)
            QCOMPARE(f.repository.upserts.last(), (QJsonObject{{u"has_completed_setup"_s, true}}));
        else
            QCOMPARE(f.prefs.store().getBool(u"setup_completed"_s), std::optional(true));
    }

    void togglingRemovesAndAppends()
    {
        Fixture f;
        f.signIn(makeUser(u"g@x.org"_s));
        // Both upserts are held, so the second toggle can't rely on a stored result of the first.
        f.repository.gate.holding = true;
        // A quick second toggle works on what the first one published.
        f.bloc.toggleCategory(u"Sports"_s);
        f.bloc.toggleCategory(u"World News"_s);
        QCOMPARE(f.bloc.selectedCategories(), (QStringList{u"Sports"_s, u"World News"_s}));
        f.repository.gate.holding = false;
        // Releases the held upserts one after the other until none is waiting.
        while (f.repository.gate.release(u"upsertProfile"_s)) {
        }
        // Removing and adding again moves a category to the end: Sports, World News becomes World
        // News, then World News, Sports.
        f.bloc.toggleCategory(u"Sports"_s);
        f.bloc.toggleCategory(u"Sports"_s);
        QCOMPARE(f.bloc.selectedCategories(), (QStringList{u"World News"_s, u"Sports"_s}));
        // The list is written to both category columns, in the order shown to the user.
        QCOMPARE(f.repository.upserts.last(),
                 (QJsonObject{{u"selected_categories"_s, array({u"World News"_s, u"Sports"_s})},
                              {u"categories"_s, array({u"World News"_s, u"Sports"_s})}}));
        // This test calls no load(), so the state is marked as loaded by the edits themselves.
        QVERIFY(f.bloc.isProfileLoaded());
    }

    void persistFailureKeepsTheChangeAndReportsOnce()
    {
        Fixture f;
        f.signIn(makeUser(u"h@x.org"_s));
        // Stays in place for each upsertProfile call of this test.
        f.repository.failures.insert(u"upsertProfile"_s,
                                     std::make_exception_ptr(PostgrestException(u"permission denied"_s, u"42501"_s)));
        f.bloc.selectRegion(u"Asia"_s);
        QCOMPARE(f.bloc.preferredRegion(), u"Asia"_s);
        // The message combines the step that failed with the exception's text; the error code is
        // not part of it.
        QCOMPARE(f.bloc.errorMessage(), u"Region persistence failed: PostgrestException: permission denied"_s);
        // Acknowledging the error clears the message and nothing else, so the region stays.
        f.bloc.errorShown();
        QCOMPARE(f.bloc.errorMessage(), QString());
        QCOMPARE(f.bloc.preferredRegion(), u"Asia"_s);
    }

    // Both kinds of user get the language persisted through the repository; the guest also gets
    // "onboarding_language" in the local store, which must stay absent for a signed-in user.
    void selectLanguage_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("guest also stores the first-run answer") << false;
        QTest::newRow("signed in") << true;
    }
    void selectLanguage()
    {
        QFETCH(bool, signedIn);
        Fixture f;
        if (signedIn)
            f.signIn(makeUser(u"i@x.org"_s));
        f.bloc.selectLanguage(u"es"_s);
        QCOMPARE(f.bloc.preferredLanguage(), u"es"_s);
        QCOMPARE(f.repository.persistedLanguages, QStringList{u"es"_s});
        QCOMPARE(f.prefs.store().getString(u"onboarding_language"_s), signedIn ? std::nullopt : std::optional(u"es"_s));
    }
    // The saved name is what the next load (every token refresh) reads back, whichever of
    // the two name columns the row had before.
    void editedNameSurvivesTheNextLoad_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::newRow("full name set") << QJsonObject{{u"full_name"_s, u"Old Name"_s}, {u"name"_s, u"Old Name"_s}};
        QTest::newRow("only name set") << QJsonObject{{u"name"_s, u"Old Name"_s}};
    }
    void editedNameSurvivesTheNextLoad()
    {
        QFETCH(QJsonObject, row);
        Fixture f;
        f.signIn(makeUser(u"k@x.org"_s));
        f.repository.profile = row;
        f.bloc.load();
        QCOMPARE(f.bloc.userName(), u"Old Name"_s);

        f.bloc.updateProfile(u"New Name"_s, u"k@x.org"_s);
        QCOMPARE(f.bloc.userName(), u"New Name"_s);
        // The backend merges the written columns into the row.
        const QJsonObject written = f.repository.upserts.last();
        // Overwrites the written columns and keeps the others, so an old name left in a column
        // that updateProfile() did not write could come back on the next load.
        for (auto it = written.begin(); it != written.end(); ++it)
            f.repository.profile.insert(it.key(), it.value());
        f.repository.client().emitEvent(AuthChangeEvent::TokenRefreshed, *f.repository.user);
        QCoreApplication::processEvents();
        // One call from load() and one from the token refresh, which proves that the new name was
        // read back and not just left in the state.
        QCOMPARE(f.repository.calls.count(u"ensureProfile(u1)"_s), 2);
        QCOMPARE(f.bloc.userName(), u"New Name"_s);
    }

    // A chosen category stays after the next load, also where the row has both category columns.
    void chosenCategoriesSurviveTheNextLoad()
    {
        Fixture f;
        f.signIn(makeUser(u"n@x.org"_s));
        f.repository.profile = {{u"categories"_s, array(kThree)}, {u"selected_categories"_s, array(kThree)}};
        f.bloc.load();
        // Sports was selected, so this removes it. If only one of the two category columns were
        // written, the other would still hold it for the next load to find.
        f.bloc.toggleCategory(u"Sports"_s);
        const QJsonObject written = f.repository.upserts.last();
        for (auto it = written.begin(); it != written.end(); ++it)
            f.repository.profile.insert(it.key(), it.value());
        f.bloc.load();
        QCOMPARE(f.bloc.selectedCategories(), (QStringList{u"World News"_s, u"Good News"_s}));
    }

    // Screens wait for a first load, or another user's, but not for a reload of the same one;
    // a failed reload keeps the profile shown.
    void reloadsOfTheSameUser()
    {
        Fixture f;
        // Must fire when the loaded user changes, not on every load.
        QSignalSpy changed(&f.bloc, &ProfileBloc::loadedUserChanged);
        f.signIn(makeUser(u"l@x.org"_s));
        f.repository.profile = {
            {u"full_name"_s, u"Lee"_s}, {u"selected_categories"_s, array(kThree)}, {u"preferred_language"_s, u"en"_s}};
        f.repository.gate.holding = true;
        f.bloc.load();
        QVERIFY(!f.bloc.loadedForSignedInUser());
        QVERIFY(f.repository.gate.release(u"ensureProfile"_s));
        QVERIFY(f.bloc.loadedForSignedInUser());
        // One signal for the first completed load; the count is checked again after the reload.
        QCOMPARE(changed.count(), 1);

        f.bloc.load(); // held: the reload is under way
        // The two answers differ on purpose here: isProfileLoaded() follows the load in progress,
        // while loadedForSignedInUser() stays true because this user's data is already there.
        QVERIFY(!f.bloc.isProfileLoaded());
        QVERIFY(f.bloc.loadedForSignedInUser());
        QVERIFY(f.bloc.hasCompletedSetup());
        // Added while the call is held, so it is the reload that fails once released.
        f.repository.failures.insert(u"ensureProfile"_s, std::make_exception_ptr(std::runtime_error("offline")));
        QVERIFY(f.repository.gate.release(u"ensureProfile"_s));
        QVERIFY(f.bloc.isProfileLoaded());
        // Unlike a failed first load, which falls back to the e-mail part, a failed reload keeps
        // "Lee" together with the categories and the setup state.
        QCOMPARE(f.bloc.userName(), u"Lee"_s);
        QCOMPARE(f.bloc.selectedCategories(), kThree);
        QVERIFY(f.bloc.hasCompletedSetup());
        QCOMPARE(changed.count(), 1);

        User other = makeUser(u"m@x.org"_s);
        // A different id is what makes this another user, so the data loaded for "u1" no longer
        // counts.
        other.id = u"u2"_s;
        f.signIn(other);
        // Without this the load for the second user would fail as well.
        f.repository.failures.clear();
        f.bloc.load();
        QVERIFY(!f.bloc.loadedForSignedInUser());
        QVERIFY(f.repository.gate.release(u"ensureProfile"_s));
        QVERIFY(f.bloc.loadedForSignedInUser());

        f.repository.gate.holding = false;
        f.repository.client().emitEvent(AuthChangeEvent::SignedOut);
        QCoreApplication::processEvents();
        // The test leaves repository.user set, so the answer turns false because of the sign-out
        // event.
        QVERIFY(!f.bloc.loadedForSignedInUser());
    }
};

QTEST_GUILESS_MAIN(TestProfileBloc)
#include "tst_profilebloc.moc"
