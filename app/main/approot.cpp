/*
 * Builds the run's controllers and services on first request and decides which root answers a
 * request. Roots form a chain from the newest, s_current, back through m_previous to the run's
 * root, the one without a predecessor. A request goes down that chain until a root holds the
 * object; if none does, the run's root builds it and keeps it. While building, collaborators are
 * mostly asked of current() and not of the building root, so what a newer root was given is used.
 * Controllers have a getter and a member each, while services reach their build() overload through
 * get<T>().
 */
#include "main/approot.h"

#include "core/appconfig.h"
#include "core/connectivity.h"
#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "core/startupgate.h"
#include "data/backend/supabaseclient.h"
#include "data/repositories/apprepository.h"
#include "data/repositories/savedsegmentsstore.h"
#include "data/storage/appstorage.h"
#include "data/storage/articlelistenprogress.h"
#include "data/storage/articlereadtracker.h"
#include "data/storage/listenresumestore.h"
#include "features/auth/accountservice.h"
#include "features/auth/authbloc.h"
#include "features/auth/oauthdeeplinkservice.h"
#include "features/feed/firstcardpaint.h"
#include "features/feed/storyactions.h"
#include "features/listening/audiooutputwatch.h"
#include "features/listening/audioplayerhandler.h"
#include "features/listening/listenresume.h"
#include "features/listening/playbackbloc.h"
#include "features/listening/radiobedservice.h"
#include "features/listening/sleeptimer.h"
#include "features/originals/originalsbloc.h"
#include "features/profile/languagebloc.h"
#include "features/profile/notificationservice.h"
#include "features/profile/profilebloc.h"
#include "features/saved/savedbloc.h"
#include "features/sharing/storycardcapture.h"
#include "l10n/l10n.h"
#include "platform/deeplinkreceiver.h"
#include "platform/desktopnotifier.h"
#include "platform/gallerysaver.h"
#include "platform/linkopener.h"
#include "platform/qtaudioplayer.h"
#include "platform/systemclipboard.h"
#include "platform/systemshare.h"
#include "theme/snackbar.h"
#include "theme/themebloc.h"

#include <QAudioDevice>
#include <QDBusConnection>
#include <QDir>
#include <QMediaDevices>
#include <QStandardPaths>

#include <random>

using namespace Qt::StringLiterals;

namespace {
// Head of the chain of roots. It stays null until the first call of current().
AppRoot *s_current = nullptr; // the newest root alive

// Who is signed in, for the per-user local store until the backend client is wired to it.
class SignedOut final : public UserIdProvider
{
public:
    QString currentUserId() const override { return {}; }
};
} // namespace

// Reading current() before s_current changes gives the predecessor, and creates the run's root if
// there is none yet. A root built this way therefore has a predecessor from the start and passes
// on what it was not given instead of building it.
AppRoot::AppRoot()
    : m_previous(&current())
{
    s_current = this;
}

// Leaves m_previous null, which is what lets this root build things. It must not go through the
// public constructor, which calls current() and would come straight back here.
AppRoot::AppRoot(RunRoot) {}

// Only mends the chain. The objects a root was given belong to the caller, so nothing is deleted.
AppRoot::~AppRoot()
{
    if (s_current == this) {
        s_current = m_previous;
        return;
    }
    // Gone before a root built after it: that one falls back past it.
    for (AppRoot *root = s_current; root; root = root->m_previous) {
        // With roots run, A and B in order, destroying A first finds B here and points it at the
        // run's root, so B never follows a pointer to the dead A. s_current stays B.
        if (root->m_previous == this) {
            root->m_previous = m_previous;
            break;
        }
    }
}

AppRoot &AppRoot::current()
{
    // s_current is assigned here because the run's root does not register itself.
    if (!s_current)
        s_current = new AppRoot(RunRoot{}); // kept to the end, like what it builds
    return *s_current;
}

// Each controller is built once, by the run's root, with its collaborators; a root of a
// test's own hands out what it was given and asks the root before it for the rest. What the
// run's root builds runs on the clock in force, so a test's virtual time drives it too.

AccountService &AppRoot::accounts()
{
    // The pattern of the getters: an object held here wins, then the root before is asked, and
    // only a root without a predecessor goes on to build.
    if (!m_accounts && m_previous)
        return m_previous->accounts();
    if (!m_accounts)
        m_accounts = new AccountService(nullptr);
    return *m_accounts;
}

AuthBloc &AppRoot::auth()
{
    if (!m_auth && m_previous)
        return m_previous->auth();
    if (!m_auth)
        m_auth = new AuthBloc(AppRoot::current().get<AppRepository>(), AppRoot::current().get<SupabaseClient>());
    return *m_auth;
}

LanguageBloc &AppRoot::language()
{
    // A controller supplied through use() is returned by one of these two checks, so it is not
    // connected to L10n by the code below.
    if (!m_language && m_previous)
        return m_previous->language();
    if (m_language)
        return *m_language;
    // Starts in the saved language; the interface's texts follow it.
    auto *language = m_language =
        new LanguageBloc(LanguageBloc::loadSavedLocale(current().get<PreferenceStore>()),
                         AppRoot::current().get<AppRepository>(), AppRoot::current().get<NotificationService>());
    // L10n starts in English and the connection below reports only later changes, so the saved
    // language has to be applied once by hand.
    AppRoot::current().get<L10n>().setLocale(language->locale());
    // stateChanged may come without a change of language; setLocale returns early when the same
    // language is already installed. With language as the context object, the connection ends when
    // it does.
    QObject::connect(language, &BlocBase::stateChanged, language,
                     [language] { AppRoot::current().get<L10n>().setLocale(language->locale()); });
    return *language;
}

OriginalsBloc &AppRoot::originals()
{
    if (!m_originals && m_previous)
        return m_previous->originals();
    if (!m_originals)
        m_originals = new OriginalsBloc(AppRoot::current().get<AppRepository>());
    return *m_originals;
}

PlaybackBloc &AppRoot::playback()
{
    if (m_playback)
        return *m_playback;
    if (m_previous)
        return m_previous->playback();
    // Narration starts in the listener's language and follows its changes.
    LanguageBloc &language = this->language();
    // The current code is handed to the constructor as a plain value; the stream brings the
    // changes that follow. The explicit this-> above is needed because the local variable hides
    // the method of the same name.
    auto *languages = new LanguageStream(&language);
    QObject::connect(&language, &LanguageBloc::languageCodeChanged, languages, &LanguageStream::push);
    m_playback =
        new PlaybackBloc(language.languageCode(), languages,
                         std::make_unique<QtAudioPlayer>(QStringLiteral("tidelark-voice"), QtAudioPlayer::Pitch::Kept),
                         AppRoot::current().get<RadioBedService>(), AppRoot::current().get<AudioPlayerHandler>(),
                         AppRoot::current().get<ArticleListenProgress>(), AppRoot::current().get<PreferenceStore>(),
                         current().scheduler());
    // m_playback is set before this call, so a request for playback() during the attach finds the
    // finished object instead of starting a second build.
    AppRoot::current().get<ListenResume>().attach(*m_playback);
    return *m_playback;
}

ProfileBloc &AppRoot::profile()
{
    if (!m_profile && m_previous)
        return m_previous->profile();
    if (!m_profile)
        m_profile = new ProfileBloc(AppRoot::current().get<AppRepository>(), AppRoot::current().get<SupabaseClient>(),
                                    AppRoot::current().get<PreferenceStore>());
    return *m_profile;
}

SavedBloc &AppRoot::saved()
{
    if (m_saved)
        return *m_saved;
    if (m_previous)
        return m_previous->saved();
    // The last argument lets the bloc subscribe to sign-in events without holding the client: the
    // client is looked up when the function is called.
    SavedBloc *saved = m_saved = new SavedBloc(
        AppRoot::current().get<AppRepository>(), AppRoot::current().get<SavedSegmentsStore>(),
        AppRoot::current().get<PreferenceStore>(), current().scheduler(),
        [](QObject *context, std::function<void(const AuthState &)> onEvent) {
            return AppRoot::current().get<SupabaseClient>().onAuthStateChange(context, std::move(onEvent));
        });
    // A restored connection is turned into an event, so the bloc handles it like its other input.
    QObject::connect(&AppRoot::current().get<Connectivity>(), &Connectivity::restored, saved,
                     [saved] { saved->add(SavedBackendRestored{}); });
    return *saved;
}

Scheduler &AppRoot::scheduler()
{
    if (!m_scheduler && m_previous)
        return m_previous->scheduler();
    // Controllers and services receive this by reference when they are built, so a scheduler of
    // the caller's own has to be given before they are first requested.
    if (!m_scheduler)
        m_scheduler = new QtScheduler; // kept to the end, like what runs on it
    return *m_scheduler;
}

ThemeBloc &AppRoot::theme()
{
    if (!m_theme && m_previous)
        return m_previous->theme();
    if (!m_theme)
        m_theme = new ThemeBloc(nullptr);
    return *m_theme;
}

// The services. Each is built once, by the run's root, on the collaborators in force when it
// is first asked for, and kept to the end of the run.

AppConfig &AppRoot::build(std::type_identity<AppConfig>)
{
    // The object comes from AppConfig itself, so nothing is allocated here; the pointer must not
    // be null.
    return *AppConfig::resolveForRun();
}

AppRepository &AppRoot::build(std::type_identity<AppRepository>)
{
    AppRoot &root = current();
    // Fetched once so that the repository and the local store are tied to the same client.
    SupabaseClient &client = root.get<SupabaseClient>();
    // The per-user local store learns who is signed in from the same client.
    root.get<SavedSegmentsStore>().setUserIdProvider(client);
    return *new AppRepository(client, root.get<PreferenceStore>(), root.get<LinkOpener>());
}

AppStorage &AppRoot::build(std::type_identity<AppStorage>)
{
    // Qt derives the cache path from the application's name, so that name must be set before the
    // first request for this service.
    return *new AppStorage(current().get<PreferenceStore>(), current().scheduler(),
                           QStandardPaths::writableLocation(QStandardPaths::CacheLocation), QDir::tempPath());
}

ArticleListenProgress &AppRoot::build(std::type_identity<ArticleListenProgress>)
{
    return *new ArticleListenProgress(current().get<PreferenceStore>());
}

ArticleReadTracker &AppRoot::build(std::type_identity<ArticleReadTracker>)
{
    return *new ArticleReadTracker(current().get<PreferenceStore>());
}

AudioOutputWatch &AppRoot::build(std::type_identity<AudioOutputWatch>)
{
    // Gives the default output's description, or no value when the system has no output, which
    // keeps "none" apart from a device with an odd name.
    auto *watch = new AudioOutputWatch([]() -> std::optional<QString> {
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull())
            return std::nullopt;
        return output.description();
    });
    // The signal needs a living QMediaDevices object. As a child of the watch it lasts exactly as
    // long as the watch does.
    auto *devices = new QMediaDevices(watch);
    QObject::connect(devices, &QMediaDevices::audioOutputsChanged, watch, &AudioOutputWatch::recheck);
    return *watch;
}

AudioPlayerHandler &AppRoot::build(std::type_identity<AudioPlayerHandler>)
{
    return *new AudioPlayerHandler;
}

CardRenderer &AppRoot::build(std::type_identity<CardRenderer>)
{
    // Returned as its interface type, so service() records the address of the CardRenderer part,
    // the type it later casts back to. The same holds for the other services built as a derived
    // class.
    return *new StoryCardCapture;
}

Connectivity &AppRoot::build(std::type_identity<Connectivity>)
{
    // The run's watch belongs to the run's client, whose requests it follows.
    return current().get<SupabaseClient>().connectivity();
}

DeepLinkReceiver &AppRoot::build(std::type_identity<DeepLinkReceiver>)
{
    return *new DeepLinkReceiver;
}

DesktopNotifier &AppRoot::build(std::type_identity<DesktopNotifier>)
{
    return *new DesktopNotifier(QDBusConnection::sessionBus(), current().scheduler());
}

FirstCardPaint &AppRoot::build(std::type_identity<FirstCardPaint>)
{
    return *new FirstCardPaint;
}

GallerySaver &AppRoot::build(std::type_identity<GallerySaver>)
{
    return *new PicturesFolderSaver;
}

L10n &AppRoot::build(std::type_identity<L10n>)
{
    // The saved language arrives when language() first builds its controller and calls setLocale.
    return *new L10n; // starts in English; installs its translators for the run
}

LinkOpener &AppRoot::build(std::type_identity<LinkOpener>)
{
    return *new DesktopLinkOpener; // unless the host gave its platform's (use())
}

ListenResume &AppRoot::build(std::type_identity<ListenResume>)
{
    // The player is attached in playback(), not here. Asking for playback() at this point would
    // request ListenResume again before this one is recorded, and a second would be built.
    return *new ListenResume(current().get<ListenResumeStore>());
}

ListenResumeStore &AppRoot::build(std::type_identity<ListenResumeStore>)
{
    return *new ListenResumeStore(current().get<PreferenceStore>(), current().scheduler());
}

LocalNotifier &AppRoot::build(std::type_identity<LocalNotifier>)
{
    // The same object is then recorded under both types, so requests for either share one
    // notifier.
    return current().get<DesktopNotifier>(); // unless the host gave its platform's (use())
}

NotificationService &AppRoot::build(std::type_identity<NotificationService>)
{
    AppRoot &root = current();
    return *new NotificationService(root.get<PreferenceStore>(), root.get<LocalNotifier>(), root.scheduler());
}

OAuthDeepLinkService &AppRoot::build(std::type_identity<OAuthDeepLinkService>)
{
    AppRoot &root = current();
    auto *service = new OAuthDeepLinkService(root.get<SupabaseClient>(), root.get<DeepLinkReceiver>());
    // The repository is not given the service when it is constructed, so this call joins the two.
    // It runs when the service is first requested, not when the repository is.
    root.get<AppRepository>().setSessionWaiter(service);
    return *service;
}

PreferenceStore &AppRoot::build(std::type_identity<PreferenceStore>)
{
    return *new PreferenceStore(PreferenceStore::defaultFilePath());
}

RadioBedService &AppRoot::build(std::type_identity<RadioBedService>)
{
    // Each player is moved in and belongs to the service. The last argument is a fresh random
    // number drawn once, at construction.
    return *new RadioBedService(std::make_unique<QtAudioPlayer>(u"tidelark-intro"_s),
                                std::make_unique<QtAudioPlayer>(u"tidelark-bgm"_s),
                                std::make_unique<QtAudioPlayer>(u"tidelark-opener"_s), current().scheduler(),
                                current().get<PreferenceStore>(), std::random_device{}());
}

SavedSegmentsStore &AppRoot::build(std::type_identity<SavedSegmentsStore>)
{
    // Static, so the provider outlives this call and the store can go on using it until the
    // AppRepository build replaces it with the client.
    static const SignedOut signedOut;
    return *new SavedSegmentsStore(current().get<PreferenceStore>(), signedOut, current().scheduler());
}

SleepTimer &AppRoot::build(std::type_identity<SleepTimer>)
{
    AppRoot &root = current();
    // The first request for the timer also builds the playback controller if there is none yet,
    // and with it the language controller and its wiring.
    return *new SleepTimer(root.playback(), root.get<RadioBedService>(), root.scheduler());
}

SnackBar &AppRoot::build(std::type_identity<SnackBar>)
{
    return *new SnackBar(nullptr);
}

StartUpGate &AppRoot::build(std::type_identity<StartUpGate>)
{
    return *new StartUpGate;
}

StoryActions &AppRoot::build(std::type_identity<StoryActions>)
{
    return *new StoryActions;
}

SupabaseClient &AppRoot::build(std::type_identity<SupabaseClient>)
{
    // Also the source of the run's Connectivity and of the user id for the saved segments, so
    // those follow whichever client is in force when they are set up.
    return *new SupabaseClient;
}

SystemClipboard &AppRoot::build(std::type_identity<SystemClipboard>)
{
    return *new QtSystemClipboard;
}

SystemShare &AppRoot::build(std::type_identity<SystemShare>)
{
    // Shares the clipboard service with its other users, so a clipboard given through use() serves
    // sharing as well.
    return *new FreedesktopShare(current().get<SystemClipboard>(), QDBusConnection::sessionBus());
}
