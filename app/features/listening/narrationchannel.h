#pragma once

#include "platform/audioplayer.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

class QObject;
class Scheduler;

/// The narration player and how a story's narration starts on it: the player's set-up, the
/// settings each start applies, a time limit on the start, and silence for a start that sounds
/// after a newer one was asked for. Its waits are scoped to the controller that owns it: when
/// that one goes or closes, a start in progress ends with it.
class NarrationChannel
{
public:
    /// How long a start may take before it counts as failed.
    static constexpr std::chrono::milliseconds kStartTimeout{12000};

    NarrationChannel(std::unique_ptr<AudioPlayer> player, Scheduler &scheduler, QObject &owner);

    [[nodiscard]] AudioPlayer &player() const { return *m_player; }

    /// The player's first set-up (release mode, volume, audio context); a failure is logged.
    QCoro::Task<> configure(double volume);

    /// Starts `url` at `volume` and `rate`. `generation` is the owner's request counter: when it
    /// moves on during the settings, the start is dropped; when the narration starts sounding
    /// after it moved on, it is silenced, unless a newer start played on the player meanwhile.
    /// Throws AudioPlayerError when the player has not started within kStartTimeout.
    QCoro::Task<> start(QString url, double volume, double rate, const quint64 *generation);

    /// Whether the narration still stands at its start (a position that cannot be read counts
    /// as standing).
    QCoro::Task<bool> standsStill();

private:
    std::unique_ptr<AudioPlayer> m_player;
    Scheduler &m_scheduler;
    QObject &m_owner;
    quint64 m_plays = 0; // play calls made on the player
};
