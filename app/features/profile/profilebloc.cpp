/*
 * Holds the user's profile and applies changes to the shown state first, saving them afterwards.
 * Auth changes and other callers feed events to add, which picks the on overload for the event
 * type. A signed-in user's data is kept in the backend row, a guest's in local preferences. A
 * failed save keeps the change on display and adds an error message, except at the end of setup.
 * m_loadedUserId tells whose profile is shown, which lets a failed reload keep that profile rather
 * than replace it.
 */
#include "features/profile/profilebloc.h"
#include "features/profile/profilerules.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "data/backend/supabaseclient.h"
#include "data/models/profilemodel.h"
#include "data/repositories/apprepository.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QPointer>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {
// One column for upsertProfile. Built outside the coroutines: GCC 12 rejects braced
// lists inside co_await expressions.
QJsonObject row(const QString &column, const QJsonValue &value)
{
    QJsonObject values;
    values.insert(column, value);
    return values;
}

std::optional<QString> nonEmpty(const QString &value)
{
    // Empty text counts as not set; the setup rule in LoadProfile relies on this, since it tests
    // preferredLanguage with has_value.
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

QStringList withoutDuplicates(const QStringList &values)
{
    // Keeps the first occurrence and the order: Sports, World News, Sports becomes Sports, World
    // News. Duplicates would otherwise count towards the minimum number of categories.
    QStringList out;
    for (const QString &v : values) {
        if (!out.contains(v))
            out << v;
    }
    return out;
}

QString emailLocalPart(const std::optional<User> &user)
{
    // Takes the text before the first @; no user, no e-mail or an empty local part gives "User".
    const QString email = user ? user->email.value_or(QString()) : QString();
    const QString local = email.section(u'@', 0, 0);
    return local.isEmpty() ? u"User"_s : local;
}
} // namespace

bool ProfileState::operator==(const ProfileState &other) const
{
    // Selected categories compare as sets, since a guest's come from a QSet in no fixed order; a
    // mere reordering is thus no change.
    const auto asSet = [](const QStringList &l) { return QSet<QString>(l.cbegin(), l.cend()); };
    return userName == other.userName && userEmail == other.userEmail
           && availableCategories == other.availableCategories
           && asSet(selectedCategories) == asSet(other.selectedCategories)
           && preferredLanguage == other.preferredLanguage && preferredRegion == other.preferredRegion
           && isProfileLoaded == other.isProfileLoaded && hasCompletedSetup == other.hasCompletedSetup
           && errorMessage == other.errorMessage;
}

const QStringList &ProfileState::allCategories()
{
    // These texts are also the values saved when all are selected, so rewording one would leave
    // older saved selections without a match.
    static const QStringList categories{
        u"Society & Human Rights"_s,
        u"Lifestyle & Travel"_s,
        u"Crypto & Web3"_s,
        u"Art & Culture"_s,
        u"Environment & Climate"_s,
        u"Health & Wellness"_s,
        u"Entertainment & Cinema"_s,
        u"Sports"_s,
        u"Science & Space"_s,
        u"Business & Economy"_s,
        u"Technology & AI"_s,
        u"World News"_s,
        u"Good News"_s,
        u"Inspiring People"_s,
        u"Trending Now"_s,
        u"Future & Innovation"_s,
    };
    return categories;
}

QString derivedDisplayName(const User &user)
{
    // Whitespace counts as missing: with a blank name and full_name "Ana" the result is "Ana".
    for (const QString &key : {u"name"_s, u"full_name"_s}) {
        const QString value = user.userMetadata.value(key).toString().trimmed();
        if (!value.isEmpty())
            return value;
    }
    return emailLocalPart(user);
}

ProfileBloc::ProfileBloc(AccountRepository &repository, SupabaseClient &client, PreferenceStore &store, QObject *parent)
    : Bloc<ProfileState>(ProfileState{}, parent)
    , m_repository(repository)
    , m_client(client)
    , m_prefs(store)
{
    addSubscription(m_client.onAuthStateChange(this, [this](const AuthState &event) {
        switch (event.event) {
        case AuthChangeEvent::InitialSession:
        case AuthChangeEvent::SignedIn:
        case AuthChangeEvent::TokenRefreshed:
        case AuthChangeEvent::UserUpdated: add(LoadProfile{}); break;
        case AuthChangeEvent::SignedOut: add(ResetProfile{}); break;
        default: break;
        }
    }));
}

void ProfileBloc::add(ProfileEvent event)
{
    // The overloads differ in return type: some finish at once with void, others return a task,
    // and handle receives either through the lambda.
    std::visit([this](auto &&e) { handle([&] { return on(std::move(e)); }); }, std::move(event));
}

void ProfileBloc::on(ResetProfile)
{
    // The user id goes first, so the blank state is not taken for the former user's profile.
    setLoadedUser({});
    publish(ProfileState{});
}

void ProfileBloc::setLoadedUser(const QString &userId)
{
    if (m_loadedUserId == userId)
        return;
    m_loadedUserId = userId;
    Q_EMIT loadedUserChanged();
}

QCoro::Task<> ProfileBloc::on(ToggleCategory event)
{
    QStringList selected = state().selectedCategories;
    // removeAll returns the number removed, so 0 means the category was not selected: toggling
    // Sports in [Sports] gives [], toggling World News there gives [Sports, World News].
    if (!selected.removeAll(event.category))
        selected << event.category;
    return onCategories(selected, u"Category persistence failed: "_s);
}

QCoro::Task<> ProfileBloc::on(SelectAllCategories)
{
    return onCategories(ProfileState::allCategories(), u"Select all categories failed: "_s);
}

QCoro::Task<> ProfileBloc::on(ClearAllCategories)
{
    return onCategories({}, u"Clear all categories failed: "_s);
}

void ProfileBloc::on(ProfileErrorShown)
{
    ProfileState next = state();
    // Once cleared, the same message later differs from the state again and is published anew.
    next.errorMessage.reset();
    publish(next);
}

bool ProfileBloc::signedIn() const
{
    return m_repository.currentUser().has_value();
}

void ProfileBloc::publishFailure(const QString &prefix, const std::exception &error, const QString &logSuffix)
{
    // The suffix goes to the log alone, and the rest of the state stays, so the user's choice is
    // not rolled back.
    const QString message = prefix + failureText(error);
    logLine(message + logSuffix);
    ProfileState next = state();
    next.errorMessage = message;
    publish(next);
}

QCoro::Task<> ProfileBloc::on(LoadProfile)
{
    const HandlerScope live(*this);
    std::optional<User> user = m_repository.currentUser();
    // Another user (or none) than the one whose profile is shown: screens wait for this load.
    if (!user || user->id != m_loadedUserId)
        setLoadedUser({});
    ProfileState loading = state();
    loading.isProfileLoaded = false;
    publish(loading);

    try {
        ProfileState next;
        bool storedSetup = false;
        if (!user) {
            next.preferredRegion = m_prefs.getRegion();
            next.preferredLanguage = m_prefs.getLanguage();
            const QSet<QString> categories = m_prefs.getCategories();
            next.selectedCategories = QStringList(categories.cbegin(), categories.cend());
            storedSetup = m_prefs.isSetupCompleted();
        } else {
            const QJsonObject profileRow = co_await live(m_repository.ensureProfile(*user));
            const ProfileModel profile = ProfileModel::fromJson(profileRow);
            // An empty name becomes the placeholder "User", which the check below replaces: a
            // profile named "Guest" whose metadata holds no name ends up with the local part of
            // the e-mail.
            QString name = profile.fullName().isEmpty() ? u"User"_s : profile.fullName();
            next.userEmail = !profile.email().isEmpty() ? profile.email() : user->email.value_or(QString());
            next.preferredLanguage = nonEmpty(profile.language());
            next.preferredRegion = nonEmpty(profile.region());
            next.selectedCategories = withoutDuplicates(profile.categories());
            // Placeholder names stand for "no name given".
            if (name.isEmpty() || name == u"Guest"_s || name == u"User"_s || name == u"New User"_s)
                name = derivedDisplayName(*user);
            next.userName = name;
            if (next.userEmail.isEmpty() && user->email)
                next.userEmail = *user->email;
            storedSetup = profile.hasCompletedSetup();
        }
        // A missing flag is made up for by the data: enough categories plus a language count as a
        // finished setup, while enough categories alone do not.
        next.hasCompletedSetup =
            storedSetup
            || (next.selectedCategories.size() >= ProfileRules::kMinCategories && next.preferredLanguage.has_value());
        next.isProfileLoaded = true;
        publish(next);
        // Comes after publish, so whoever reacts to loadedUserChanged finds the loaded profile.
        setLoadedUser(user ? user->id : QString());
    } catch (const std::exception &error) {
        logLine(u"Auth failure: "_s + failureText(error) + u", stack: ProfileBloc.onLoad"_s);
        // The id was cleared at the start for a different user, so equality means a reload; a
        // guest has no user and gets the fallback.
        if (user && user->id == m_loadedUserId) {
            // A reload of the profile already shown: keep it rather than blank it out.
            ProfileState kept = state();
            kept.isProfileLoaded = true;
            publish(kept);
            co_return;
        }
        // Screens wait for a loaded profile; a failed load still ends as one.
        ProfileState fallback;
        fallback.userName = emailLocalPart(user);
        fallback.userEmail = user ? user->email.value_or(QString()) : QString();
        fallback.isProfileLoaded = true;
        publish(fallback);
        // Recorded after a failed load too, so a further failure for this user keeps what is shown
        // by then.
        setLoadedUser(user ? user->id : QString());
    }
}

// Both arguments come by value because they must outlive the caller's locals: the on overloads
// return the task without awaiting it.
QCoro::Task<> ProfileBloc::onCategories(QStringList categories, QString failurePrefix)
{
    const HandlerScope live(*this);
    ProfileState next = state();
    next.selectedCategories = categories;
    next.isProfileLoaded = true;
    publish(next);
    try {
        if (signedIn()) {
            // Loading reads "categories" before "selected_categories": both carry the set, so
            // the next load shows what was chosen.
            QJsonObject both = row(u"selected_categories"_s, QJsonArray::fromStringList(categories));
            both.insert(u"categories"_s, QJsonArray::fromStringList(categories));
            co_await live(m_repository.upsertProfile(both));
        } else {
            m_prefs.saveCategories(QSet<QString>(categories.cbegin(), categories.cend()));
        }
    } catch (const std::exception &error) {
        publishFailure(failurePrefix, error);
    }
}

QCoro::Task<> ProfileBloc::on(SelectRegion event)
{
    const HandlerScope live(*this);
    ProfileState next = state();
    next.preferredRegion = event.region;
    publish(next);
    try {
        // Sign-in is asked at save time and decides the target: the backend row, or the
        // preferences that a guest's load reads.
        if (signedIn())
            co_await live(m_repository.upsertProfile(row(u"preferred_region"_s, event.region)));
        else
            m_prefs.saveRegion(event.region);
    } catch (const std::exception &error) {
        publishFailure(u"Region persistence failed: "_s, error);
    }
}

QCoro::Task<> ProfileBloc::on(SelectLanguage event)
{
    const HandlerScope live(*this);
    ProfileState next = state();
    next.preferredLanguage = event.languageCode;
    publish(next);
    try {
        // Runs for guests as well; saveLanguage is needed on top because a guest's load takes the
        // language from getLanguage.
        co_await live(m_repository.persistAppLanguage(event.languageCode));
        if (!signedIn())
            m_prefs.saveLanguage(event.languageCode);
    } catch (const std::exception &error) {
        publishFailure(u"Language persistence failed: "_s, error);
    }
}

QCoro::Task<> ProfileBloc::on(UpdateProfile event)
{
    const HandlerScope live(*this);
    ProfileState next = state();
    next.userName = event.name;
    next.userEmail = event.email; // shown until the next load; the e-mail itself changes elsewhere
    publish(next);
    try {
        // Loading reads "full_name" before "name": both carry the new name, so the next load
        // (every token refresh) shows what was saved.
        QJsonObject names = row(u"name"_s, event.name);
        names.insert(u"full_name"_s, event.name);
        co_await live(m_repository.upsertProfile(names));
    } catch (const std::exception &error) {
        publishFailure(u"Profile update failed: "_s, error, u"\nProfileBloc.onUpdateProfile"_s);
    }
}

QCoro::Task<> ProfileBloc::on(FinishSetup)
{
    // With too few categories the request is dropped without a message.
    if (state().selectedCategories.size() < ProfileRules::kMinCategories)
        co_return;
    ProfileState next = state();
    next.hasCompletedSetup = true;
    publish(next);
    try {
        if (signedIn())
            co_await m_repository.upsertProfile(row(u"has_completed_setup"_s, true));
        else
            m_prefs.saveSetupCompleted();
    } catch (const std::exception &error) {
        // Unlike the other saves, this failure sets no errorMessage; hasCompletedSetup stays set
        // until a later load works it out again from what was stored.
        logLine(u"Finish setup failed: "_s + failureText(error));
    }
}
