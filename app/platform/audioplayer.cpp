/*
 * Holds one audio context for the whole process and gives player states their lower-case names.
 */
#include "audioplayer.h"

using namespace Qt::StringLiterals;

namespace {
AudioContext &globalContext()
{
    // Built on first use with the struct's defaults, so reading it before any set works.
    static AudioContext context;
    return context;
}
} // namespace

QString playerStateName(PlayerState state)
{
    switch (state) {
    case PlayerState::Stopped: return u"stopped"_s;
    case PlayerState::Playing: return u"playing"_s;
    case PlayerState::Paused: return u"paused"_s;
    case PlayerState::Completed: return u"completed"_s;
    case PlayerState::Disposed: return u"disposed"_s;
    }
    // Reached only by a value outside the enumerators.
    return u"unknown"_s;
}

void AudioPlayer::setGlobalAudioContext(const AudioContext &context)
{
    globalContext() = context;
}

AudioContext AudioPlayer::globalAudioContext()
{
    return globalContext();
}
