#pragma once

#include "core/preferencestore.h"
#include "main/approot.h"

#include <QString>

/// Background-music switch and volume, the narration voice per language and the narration speed.
class AudioSettingsPrefs
{
public:
    static constexpr double kMinVolume = 0.1;
    static constexpr double kMaxVolume = 0.2;
    static constexpr double kDefaultVolume = 0.15;

    explicit AudioSettingsPrefs(PreferenceStore &store = AppRoot::current().get<PreferenceStore>());

    /// "bgm_enabled" when set (a non-boolean value reads as on), else the older
    /// "background_music_enabled", else on.
    [[nodiscard]] bool isBackgroundMusicEnabled() const;
    void setBackgroundMusicEnabled(bool enabled);
    /// "bgm_volume" or 0.15, clamped to 0.1..0.2.
    [[nodiscard]] double backgroundMusicVolume() const;
    /// Stores the volume clamped to 0.1..0.2.
    void setBackgroundMusicVolume(double volume);
    /// Always a valid voice id of the language's catalogue ("M1" unless "voice_<key>" names another).
    [[nodiscard]] QString getVoiceForLanguage(const QString &code) const;
    /// "narration_speed", or 1 when missing or not a number. Not checked against the offered speeds.
    [[nodiscard]] double narrationSpeed() const;
    void setNarrationSpeed(double speed);

private:
    PreferenceStore &m_store;
};
