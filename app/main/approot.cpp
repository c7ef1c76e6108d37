#include "main/approot.h"

#include "core/connectivity.h"
#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "data/backend/supabaseclient.h"
#include "data/repositories/apprepository.h"
#include "data/repositories/savedsegmentsstore.h"
#include "data/storage/articlelistenprogress.h"
#include "features/auth/accountservice.h"
#include "features/auth/authbloc.h"
#include "features/listening/audioplayerhandler.h"
#include "features/listening/listenresume.h"
#include "features/listening/playbackbloc.h"
#include "features/listening/radiobedservice.h"
#include "features/originals/originalsbloc.h"
#include "features/profile/languagebloc.h"
#include "features/profile/notificationservice.h"
#include "features/profile/profilebloc.h"
#include "features/saved/savedbloc.h"
#include "l10n/l10n.h"
#include "platform/qtaudioplayer.h"
#include "theme/themebloc.h"

namespace {
AppRoot *s_current = nullptr; // the newest root alive
}

AppRoot::AppRoot()
    : m_previous(&current())
{
    s_current = this;
}

AppRoot::AppRoot(RunRoot) {}

AppRoot::~AppRoot()
{
    if (s_current == this) {
        s_current = m_previous;
        return;
    }
    // Gone before a root built after it: that one falls back past it.
    for (AppRoot *root = s_current; root; root = root->m_previous) {
        if (root->m_previous == this) {
            root->m_previous = m_previous;
            break;
        }
    }
}

AppRoot &AppRoot::current()
{
    if (!s_current)
        s_current = new AppRoot(RunRoot{}); // kept to the end, like what it builds
    return *s_current;
}

// Each controller is built once, by the run's root, with its collaborators; a root of a
// test's own hands out what it was given and asks the root before it for the rest. What the
// run's root builds runs on the clock in force, so a test's virtual time drives it too.

AccountService &AppRoot::accounts()
{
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
        m_auth = new AuthBloc(AppRepository::instance(), SupabaseClient::instance());
    return *m_auth;
}

LanguageBloc &AppRoot::language()
{
    if (!m_language && m_previous)
        return m_previous->language();
    if (m_language)
        return *m_language;
    // Starts in the saved language; the interface's texts follow it.
    auto *language = m_language =
        new LanguageBloc(LanguageBloc::loadSavedLocale(), AppRepository::instance(), NotificationService::instance());
    L10n::instance().setLocale(language->locale());
    QObject::connect(language, &BlocBase::stateChanged, language,
                     [language] { L10n::instance().setLocale(language->locale()); });
    return *language;
}

OriginalsBloc &AppRoot::originals()
{
    if (!m_originals && m_previous)
        return m_previous->originals();
    if (!m_originals)
        m_originals = new OriginalsBloc(AppRepository::instance());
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
    auto *languages = new LanguageStream(&language);
    QObject::connect(&language, &LanguageBloc::languageCodeChanged, languages, &LanguageStream::push);
    m_playback =
        new PlaybackBloc(language.languageCode(), languages,
                         std::make_unique<QtAudioPlayer>(QStringLiteral("tidelark-voice"), QtAudioPlayer::Pitch::Kept),
                         RadioBedService::instance(), AudioPlayerHandler::instance(), ArticleListenProgress::instance(),
                         PreferenceStore::instance(), current().scheduler());
    ListenResume::instance().attach(*m_playback);
    return *m_playback;
}

ProfileBloc &AppRoot::profile()
{
    if (!m_profile && m_previous)
        return m_previous->profile();
    if (!m_profile)
        m_profile = new ProfileBloc(AppRepository::instance(), SupabaseClient::instance(), PreferenceStore::instance());
    return *m_profile;
}

SavedBloc &AppRoot::saved()
{
    if (m_saved)
        return *m_saved;
    if (m_previous)
        return m_previous->saved();
    SavedBloc *saved = m_saved =
        new SavedBloc(AppRepository::instance(), SavedSegmentsStore::instance(), PreferenceStore::instance(),
                      current().scheduler(), [](QObject *context, std::function<void(const AuthState &)> onEvent) {
                          return SupabaseClient::instance().onAuthStateChange(context, std::move(onEvent));
                      });
    QObject::connect(&Connectivity::instance(), &Connectivity::restored, saved,
                     [saved] { saved->add(SavedBackendRestored{}); });
    return *saved;
}

Scheduler &AppRoot::scheduler()
{
    if (!m_scheduler && m_previous)
        return m_previous->scheduler();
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
