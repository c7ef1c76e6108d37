#pragma once

#include <QJSEngine>

#include <type_traits>

class AccountService;
class AuthBloc;
class LanguageBloc;
class OriginalsBloc;
class PlaybackBloc;
class ProfileBloc;
class QQmlEngine;
class SavedBloc;
class Scheduler;
class ThemeBloc;

/// The composition root: the one place that knows how the run's controllers are wired. It
/// builds each on first use with its collaborators and hands it to QML (create()). The run
/// has one, built on first use and kept to the end with what it built. A test builds its
/// own on fakes (use()), which is the root in force while it lives; it asks the root before
/// it for whatever it was not given.
class AppRoot
{
public:
    AppRoot();
    /// Gives the root in force back to the one before.
    ~AppRoot();
    AppRoot(const AppRoot &) = delete;
    AppRoot &operator=(const AppRoot &) = delete;

    /// The root in force.
    [[nodiscard]] static AppRoot &current();

    [[nodiscard]] AccountService &accounts();
    [[nodiscard]] AuthBloc &auth();
    [[nodiscard]] LanguageBloc &language();
    [[nodiscard]] OriginalsBloc &originals();
    [[nodiscard]] PlaybackBloc &playback();
    [[nodiscard]] ProfileBloc &profile();
    [[nodiscard]] SavedBloc &saved();
    [[nodiscard]] ThemeBloc &theme();
    /// The run's clock and timers (a test gives its ManualScheduler through use()).
    [[nodiscard]] Scheduler &scheduler();

    /// A controller of the caller's own in place of the one this root would build; the caller
    /// keeps it and keeps it alive as long as the root. Before anything asks for it.
    void use(AccountService &accounts) { m_accounts = &accounts; }
    void use(AuthBloc &auth) { m_auth = &auth; }
    void use(LanguageBloc &language) { m_language = &language; }
    void use(OriginalsBloc &originals) { m_originals = &originals; }
    void use(PlaybackBloc &playback) { m_playback = &playback; }
    void use(ProfileBloc &profile) { m_profile = &profile; }
    void use(SavedBloc &saved) { m_saved = &saved; }
    void use(ThemeBloc &theme) { m_theme = &theme; }
    void use(Scheduler &scheduler) { m_scheduler = &scheduler; }

    /// The controller of that type.
    template<typename T>
    [[nodiscard]] T &get()
    {
        return of(std::type_identity<T>{});
    }

    /// QML's singleton factory for every controller the root owns: the root in force's
    /// object, which the engine must not delete.
    template<typename T>
    static T *create(QQmlEngine *, QJSEngine *)
    {
        T *object = &current().get<T>();
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }

private:
    struct RunRoot
    {
    };
    AccountService &of(std::type_identity<AccountService>) { return accounts(); }
    AuthBloc &of(std::type_identity<AuthBloc>) { return auth(); }
    LanguageBloc &of(std::type_identity<LanguageBloc>) { return language(); }
    OriginalsBloc &of(std::type_identity<OriginalsBloc>) { return originals(); }
    PlaybackBloc &of(std::type_identity<PlaybackBloc>) { return playback(); }
    ProfileBloc &of(std::type_identity<ProfileBloc>) { return profile(); }
    SavedBloc &of(std::type_identity<SavedBloc>) { return saved(); }
    ThemeBloc &of(std::type_identity<ThemeBloc>) { return theme(); }
    explicit AppRoot(RunRoot);

    AppRoot *m_previous = nullptr; // none for the run's root
    AccountService *m_accounts = nullptr;
    AuthBloc *m_auth = nullptr;
    LanguageBloc *m_language = nullptr;
    OriginalsBloc *m_originals = nullptr;
    PlaybackBloc *m_playback = nullptr;
    ProfileBloc *m_profile = nullptr;
    SavedBloc *m_saved = nullptr;
    ThemeBloc *m_theme = nullptr;
    Scheduler *m_scheduler = nullptr;
};
