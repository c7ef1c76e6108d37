/*
 * Reads and writes the audio preferences directly in the store and keeps no copy, so a getter
 * reflects the latest stored value. Values are repaired on reading, since the store may hold
 * something out of range.
 */
#include "audiosettingsprefs.h"

#include "data/models/voices.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
const QString kEnabled = u"bgm_enabled"_s;
const QString kLegacyEnabled = u"background_music_enabled"_s;
const QString kVolume = u"bgm_volume"_s;
const QString kSpeed = u"narration_speed"_s;

double clampedVolume(double volume)
{
    // NaN would pass std::clamp untouched and silence or blast the bed.
    if (std::isnan(volume))
        return AudioSettingsPrefs::kDefaultVolume;
    // For example, 0.5 becomes 0.2 and 0 becomes 0.1, so music that is switched on cannot be
    // turned down to silence here.
    return std::clamp(volume, AudioSettingsPrefs::kMinVolume, AudioSettingsPrefs::kMaxVolume);
}
} // namespace

AudioSettingsPrefs::AudioSettingsPrefs(PreferenceStore &store)
    : m_store(store)
{
}

bool AudioSettingsPrefs::isBackgroundMusicEnabled() const
{
    // The setter writes the newer key alone, so after the first change made here the older key no
    // longer has a say.
    if (m_store.contains(kEnabled))
        return m_store.getBool(kEnabled).value_or(true);
    return m_store.getBool(kLegacyEnabled).value_or(true);
}

void AudioSettingsPrefs::setBackgroundMusicEnabled(bool enabled)
{
    m_store.setBool(kEnabled, enabled);
}

double AudioSettingsPrefs::backgroundMusicVolume() const
{
    return clampedVolume(m_store.getDouble(kVolume).value_or(kDefaultVolume));
}

void AudioSettingsPrefs::setBackgroundMusicVolume(double volume)
{
    m_store.setDouble(kVolume, clampedVolume(volume));
}

QString AudioSettingsPrefs::getVoiceForLanguage(const QString &code) const
{
    // The normalised code both builds the key and selects the catalogue, so the two cannot
    // disagree.
    const QString language = ZeziridoduCatalog::normalizeLanguage(code);
    const QString stored = m_store.getString(u"voice_"_s + language).value_or(QString());
    return ZeziridoduCatalog::resolveSpeaker(language, stored);
}

double AudioSettingsPrefs::narrationSpeed() const
{
    const double speed = m_store.getDouble(kSpeed).value_or(1.0);
    // Zero, negative and infinite speeds also read as 1; this check is needed because
    // setNarrationSpeed stores its value unchecked.
    return std::isfinite(speed) && speed > 0 ? speed : 1.0;
}

void AudioSettingsPrefs::setNarrationSpeed(double speed)
{
    m_store.setDouble(kSpeed, speed);
}
