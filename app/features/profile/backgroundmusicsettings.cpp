/*
 * Keeps the switch and the volume in memory for the profile page and passes a real change on in a
 * fixed order: member, changed signal, stored preference, radio bed.
 */
#include "features/profile/backgroundmusicsettings.h"
#include "main/approot.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "data/storage/audiosettingsprefs.h"
#include "features/listening/radiobedservice.h"
#include "features/profile/profilerules.h"
#include "platform/audioplayerasync.h"

using namespace Qt::StringLiterals;

BackgroundMusicSettings::BackgroundMusicSettings(QObject *parent)
    : QObject(parent)
{
    const AudioSettingsPrefs prefs;
    m_enabled = prefs.isBackgroundMusicEnabled();
    m_volume = ProfileRules::clampMusicVolume(prefs.backgroundMusicVolume());
}

void BackgroundMusicSettings::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT changed();
    try {
        AudioSettingsPrefs().setBackgroundMusicEnabled(enabled);
    } catch (const std::exception &e) {
        // A failed save is just logged: the new value stays in force for this object and the radio
        // bed is still told.
        logTagged(u"[Profile] ", u"could not save the music switch: "_s + failureText(e));
    }
    fireAndForget(AppRoot::current().get<RadioBedService>().applyBackgroundMusicEnabled(enabled));
}

void BackgroundMusicSettings::setVolume(double volume)
{
    // Clamped before the comparison, so with 0.2 already set a request for 0.5 becomes 0.2 and
    // ends at the next check without a signal or a save.
    const double v = ProfileRules::clampMusicVolume(volume);
    if (qFuzzyCompare(v, m_volume))
        return;
    m_volume = v;
    Q_EMIT changed();
    try {
        AudioSettingsPrefs().setBackgroundMusicVolume(v);
    } catch (const std::exception &e) {
        logTagged(u"[Profile] ", u"could not save the music volume: "_s + failureText(e));
    }
    fireAndForget(AppRoot::current().get<RadioBedService>().applyVolume(v));
}
