/*
 * Keeps the dock's two volumes and passes language choices on. A volume change is clamped, stored
 * in the member, signalled, then applied and saved, with a failed save only logged. restore()
 * loads both volumes once QML has completed the object, and mute is simply an inaudible master
 * volume.
 */
#include "dockcontroller.h"
#include "main/approot.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "core/preferencestore.h"
#include "data/storage/audiosettingsprefs.h"
#include "features/listening/playbackbloc.h"
#include "features/listening/playerrules.h"
#include "features/listening/radiobedservice.h"
#include "features/profile/languagebloc.h"
#include "features/profile/profilebloc.h"
#include "l10n/applocalizations.h"
#include "platform/audioplayerasync.h"

using namespace Qt::StringLiterals;

DockController::DockController(QObject *parent)
    : QObject(parent)
{
}

void DockController::restore()
{
    const double saved =
        AppRoot::current().get<PreferenceStore>().getDouble(QString::fromLatin1(kMasterVolumeKey)).value_or(1.0);
    m_volume = PlayerRules::clampMasterVolume(saved);
    // An inaudible saved volume is not remembered here, so after a muted start the first unmute
    // goes to the initial 1.0.
    if (PlayerRules::isAudible(m_volume))
        m_lastAudible = m_volume;
    // Set before the signal because volumeReady is notified through volumeChanged too.
    m_volumeReady = true;
    Q_EMIT volumeChanged();
    AppRoot::current().playback().applyMasterVolume(m_volume);

    m_bgmVolume = PlayerRules::clampBackgroundVolume(AudioSettingsPrefs().backgroundMusicVolume());
    m_bgmReady = true;
    Q_EMIT bgmChanged();
}

bool DockController::isMuted() const
{
    return !PlayerRules::isAudible(m_volume);
}

void DockController::setVolume(double volume)
{
    const double v = PlayerRules::clampMasterVolume(volume);
    m_volume = v;
    if (PlayerRules::isAudible(v))
        m_lastAudible = v;
    Q_EMIT volumeChanged();
    AppRoot::current().playback().applyMasterVolume(v);
    try {
        AppRoot::current().get<PreferenceStore>().setDouble(QString::fromLatin1(kMasterVolumeKey), v);
    } catch (const std::exception &e) {
        // The volume still applies for this run.
        logTagged(u"[Dock] ", u"could not save the volume: "_s + failureText(e));
    }
}

void DockController::toggleMute()
{
    if (PlayerRules::isAudible(m_volume)) {
        // Muting at 0.6 remembers 0.6 and sets 0; the next toggle brings 0.6 back. Both go through
        // setVolume(), so the muted state is saved as well.
        m_lastAudible = m_volume;
        setVolume(0.0);
    } else {
        setVolume(PlayerRules::isAudible(m_lastAudible) ? m_lastAudible : 1.0);
    }
}

void DockController::setBgmVolume(double volume)
{
    const double v = PlayerRules::clampBackgroundVolume(volume);
    m_bgmVolume = v;
    Q_EMIT bgmChanged();
    try {
        AudioSettingsPrefs().setBackgroundMusicVolume(v);
    } catch (const std::exception &e) {
        logTagged(u"[Dock] ", u"could not save the music volume: "_s + failureText(e));
    }
    // Outside the try block, so the music volume reaches the radio bed even when saving failed.
    fireAndForget(AppRoot::current().get<RadioBedService>().applyVolume(v));
}

void DockController::chooseLanguage(const QString &code)
{
    const QLocale chosen = localeFromLanguageCode(code);
    // Must run before setLanguage(), while the bloc still holds the old language to compare with.
    // Only the language part of the locale counts, so picking the current language again does not
    // cut playback.
    if (chosen.language() != AppRoot::current().language().locale().language())
        AppRoot::current().playback().cutPlaybackImmediate();
    AppRoot::current().language().setLanguage(code);
    AppRoot::current().profile().selectLanguage(code.toLower());
}
