#pragma once

#include <QJSEngine>

#include <type_traits>
#include <unordered_map>

class AccountService;
class AppConfig;
class AppRepository;
class AppStorage;
class ArticleListenProgress;
class ArticleReadTracker;
class AudioOutputWatch;
class AudioPlayerHandler;
class AuthBloc;
class CardRenderer;
class Connectivity;
class DeepLinkReceiver;
class DesktopNotifier;
class FirstCardPaint;
class GallerySaver;
class L10n;
class LanguageBloc;
class LinkOpener;
class ListenResume;
class ListenResumeStore;
class LocalNotifier;
class NotificationService;
class OAuthDeepLinkService;
class OriginalsBloc;
class PlaybackBloc;
class PreferenceStore;
class ProfileBloc;
class QQmlEngine;
class RadioBedService;
class SavedBloc;
class SavedSegmentsStore;
class Scheduler;
class SleepTimer;
class SnackBar;
class StartUpGate;
class StoryActions;
class SupabaseClient;
class SystemClipboard;
class SystemShare;
class ThemeBloc;

/// The composition root: the one place that knows how the run's services and controllers are
/// wired. It builds each on first use with its collaborators and hands it out (get<T>()) and
/// to QML (create()). The run has one, built on first use and kept to the end with what it
/// built. A test builds its own on fakes (use()), which is the root in force while it lives;
/// it asks the root before it for whatever it was not given.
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
    /// A service of the caller's own, named by the type it is asked for as
    /// (root.use<LinkOpener>(opener)); kept alive by the caller as long as the root.
    template<typename T>
    void use(std::type_identity_t<T> &service)
    {
        m_services[&serviceKey<T>] = &service;
    }

    /// The service or controller of that type.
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
    template<typename T>
    T &of(std::type_identity<T>)
    {
        return service<T>();
    }
    explicit AppRoot(RunRoot);

    // Services: what this root was given, else the root before's, else built by the run's root.
    template<typename T>
    static inline const char serviceKey = 0;
    template<typename T>
    T &service()
    {
        if (const auto found = m_services.find(&serviceKey<T>); found != m_services.end())
            return *static_cast<T *>(found->second);
        if (m_previous)
            return m_previous->service<T>();
        T &built = build(std::type_identity<T>{});
        m_services[&serviceKey<T>] = &built;
        return built;
    }
    // How the run's root builds each service (approot.cpp).
    AppConfig &build(std::type_identity<AppConfig>);
    AppRepository &build(std::type_identity<AppRepository>);
    AppStorage &build(std::type_identity<AppStorage>);
    ArticleListenProgress &build(std::type_identity<ArticleListenProgress>);
    ArticleReadTracker &build(std::type_identity<ArticleReadTracker>);
    AudioOutputWatch &build(std::type_identity<AudioOutputWatch>);
    AudioPlayerHandler &build(std::type_identity<AudioPlayerHandler>);
    CardRenderer &build(std::type_identity<CardRenderer>);
    Connectivity &build(std::type_identity<Connectivity>);
    DeepLinkReceiver &build(std::type_identity<DeepLinkReceiver>);
    DesktopNotifier &build(std::type_identity<DesktopNotifier>);
    FirstCardPaint &build(std::type_identity<FirstCardPaint>);
    GallerySaver &build(std::type_identity<GallerySaver>);
    L10n &build(std::type_identity<L10n>);
    LinkOpener &build(std::type_identity<LinkOpener>);
    ListenResume &build(std::type_identity<ListenResume>);
    ListenResumeStore &build(std::type_identity<ListenResumeStore>);
    LocalNotifier &build(std::type_identity<LocalNotifier>);
    NotificationService &build(std::type_identity<NotificationService>);
    OAuthDeepLinkService &build(std::type_identity<OAuthDeepLinkService>);
    PreferenceStore &build(std::type_identity<PreferenceStore>);
    RadioBedService &build(std::type_identity<RadioBedService>);
    SavedSegmentsStore &build(std::type_identity<SavedSegmentsStore>);
    SleepTimer &build(std::type_identity<SleepTimer>);
    SnackBar &build(std::type_identity<SnackBar>);
    StartUpGate &build(std::type_identity<StartUpGate>);
    StoryActions &build(std::type_identity<StoryActions>);
    SupabaseClient &build(std::type_identity<SupabaseClient>);
    SystemClipboard &build(std::type_identity<SystemClipboard>);
    SystemShare &build(std::type_identity<SystemShare>);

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
    std::unordered_map<const void *, void *> m_services;
};
