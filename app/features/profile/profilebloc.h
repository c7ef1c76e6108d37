#pragma once

#include "main/approot.h"

#include "core/bloc.h"
#include "core/preferencestore.h"
#include "data/backend/authtypes.h"
#include "data/storage/onboardingprefs.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>
#include <variant>

class AccountRepository;
class SupabaseClient;
class QJSEngine;
class QQmlEngine;

/// The listener's profile as screens show it. Compared over all fields; the selected
/// categories compare as a set.
struct ProfileState
{
    QString userName = QStringLiteral("Guest");
    QString userEmail;
    /// Always the sixteen topic categories, in their fixed order.
    QStringList availableCategories = allCategories();
    /// Chosen categories without duplicates, in the order they were added.
    QStringList selectedCategories;
    /// "en", "es" or "uk".
    std::optional<QString> preferredLanguage;
    std::optional<QString> preferredRegion;
    bool isProfileLoaded = false;
    bool hasCompletedSetup = false;
    /// The last persistence failure, until a screen has shown it.
    std::optional<QString> errorMessage;

    bool operator==(const ProfileState &other) const;
    [[nodiscard]] static const QStringList &allCategories();
};

struct LoadProfile
{
    bool operator==(const LoadProfile &) const = default;
};
struct ResetProfile
{
    bool operator==(const ResetProfile &) const = default;
};
/// Adds the category, or removes it when already selected.
struct ToggleCategory
{
    QString category;
    bool operator==(const ToggleCategory &) const = default;
};
struct SelectAllCategories
{
    bool operator==(const SelectAllCategories &) const = default;
};
struct ClearAllCategories
{
    bool operator==(const ClearAllCategories &) const = default;
};
struct SelectRegion
{
    QString region;
    bool operator==(const SelectRegion &) const = default;
};
/// Records the language in the profile; the interface language is LanguageBloc's.
struct SelectLanguage
{
    QString languageCode;
    bool operator==(const SelectLanguage &) const = default;
};
struct UpdateProfile
{
    QString name;
    QString email;
    bool operator==(const UpdateProfile &) const = default;
};
/// Completes first-run setup; needs at least three categories.
struct FinishSetup
{
    bool operator==(const FinishSetup &) const = default;
};
struct ProfileErrorShown
{
    bool operator==(const ProfileErrorShown &) const = default;
};

using ProfileEvent = std::variant<LoadProfile, ResetProfile, ToggleCategory, SelectAllCategories, ClearAllCategories,
                                  SelectRegion, SelectLanguage, UpdateProfile, FinishSetup, ProfileErrorShown>;

/// The display name for a user whose profile has none: the metadata's "name", else its
/// "full_name" (trimmed), else the e-mail before the first "@", else "User".
[[nodiscard]] QString derivedDisplayName(const User &user);

/// The listener's profile for the run: from the backend when someone is signed in, from the
/// first-run store otherwise, and written back to the same place. Changes are published
/// before they are stored; a failed store keeps the change and sets errorMessage.
class ProfileBloc : public Bloc<ProfileState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString userName READ userName NOTIFY stateChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY stateChanged)
    Q_PROPERTY(QStringList availableCategories READ availableCategories CONSTANT)
    Q_PROPERTY(QStringList selectedCategories READ selectedCategories NOTIFY stateChanged)
    Q_PROPERTY(QString preferredLanguage READ preferredLanguage NOTIFY stateChanged)
    Q_PROPERTY(QString preferredRegion READ preferredRegion NOTIFY stateChanged)
    Q_PROPERTY(bool isProfileLoaded READ isProfileLoaded NOTIFY stateChanged)
    Q_PROPERTY(bool hasCompletedSetup READ hasCompletedSetup NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    /// A profile has loaded for the user signed in now; stays true while that same user's
    /// profile reloads (token refresh, user update), so screens need not wait again.
    Q_PROPERTY(bool loadedForSignedInUser READ loadedForSignedInUser NOTIFY loadedUserChanged)
public:
    ProfileBloc(AccountRepository &repository, SupabaseClient &client, PreferenceStore &store,
                QObject *parent = nullptr);

    /// QML reaches the composition root's controller as a singleton.
    static ProfileBloc *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
    {
        return AppRoot::create<ProfileBloc>(qmlEngine, jsEngine);
    }

    [[nodiscard]] QString userName() const { return state().userName; }
    [[nodiscard]] QString userEmail() const { return state().userEmail; }
    [[nodiscard]] QStringList availableCategories() const { return ProfileState::allCategories(); }
    [[nodiscard]] QStringList selectedCategories() const { return state().selectedCategories; }
    [[nodiscard]] QString preferredLanguage() const { return state().preferredLanguage.value_or(QString()); }
    [[nodiscard]] QString preferredRegion() const { return state().preferredRegion.value_or(QString()); }
    [[nodiscard]] bool isProfileLoaded() const { return state().isProfileLoaded; }
    [[nodiscard]] bool hasCompletedSetup() const { return state().hasCompletedSetup; }
    [[nodiscard]] QString errorMessage() const { return state().errorMessage.value_or(QString()); }
    [[nodiscard]] bool loadedForSignedInUser() const { return !m_loadedUserId.isEmpty(); }

    void add(ProfileEvent event);
    Q_INVOKABLE void load() { add(LoadProfile{}); }
    Q_INVOKABLE void toggleCategory(const QString &category) { add(ToggleCategory{category}); }
    Q_INVOKABLE void selectRegion(const QString &region) { add(SelectRegion{region}); }
    Q_INVOKABLE void selectLanguage(const QString &code) { add(SelectLanguage{code}); }
    Q_INVOKABLE void updateProfile(const QString &name, const QString &email) { add(UpdateProfile{name, email}); }
    Q_INVOKABLE void finishSetup() { add(FinishSetup{}); }
    Q_INVOKABLE void errorShown() { add(ProfileErrorShown{}); }

Q_SIGNALS:
    void loadedUserChanged();

private:
    QCoro::Task<> on(LoadProfile event);
    void on(ResetProfile event);
    QCoro::Task<> on(ToggleCategory event);
    QCoro::Task<> on(SelectAllCategories event);
    QCoro::Task<> on(ClearAllCategories event);
    QCoro::Task<> on(SelectRegion event);
    QCoro::Task<> on(SelectLanguage event);
    QCoro::Task<> on(UpdateProfile event);
    QCoro::Task<> on(FinishSetup event);
    void on(ProfileErrorShown event);
    QCoro::Task<> onCategories(QStringList categories, QString failurePrefix);
    [[nodiscard]] bool signedIn() const;
    void publishFailure(const QString &prefix, const std::exception &error, const QString &logSuffix = {});
    void setLoadedUser(const QString &userId);

    AccountRepository &m_repository;
    SupabaseClient &m_client;
    OnboardingPrefs m_prefs;
    /// Whose profile the last finished load was; empty for a guest or none yet.
    QString m_loadedUserId;
};
