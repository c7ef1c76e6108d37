#pragma once

#include "core/oneshot.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

class RadioBedService;

/// The station opener's handshake with a digest or feed-radio session. From the session's start
/// until the narration sounds (or the opener is cut) the opener is active: next, previous and
/// resume act on it, not on the queue. Its punch-in is the wait the session's first item starts
/// after, taken once by that item.
class StationOpener
{
public:
    explicit StationOpener(RadioBedService &bed)
        : m_bed(bed)
    {
    }

    [[nodiscard]] bool isActive() const { return m_active; }
    [[nodiscard]] bool hasLeadIn() const { return m_leadIn.has_value(); }

    /// A session starts with its opener.
    void activate() { m_active = true; }
    /// Plays the opener for session `session`; its punch-in becomes the pending lead-in.
    void play(quint64 session);
    /// The punch-in wait, handed to the item it opens.
    [[nodiscard]] std::optional<OneShot<>> takeLeadIn() { return std::exchange(m_leadIn, std::nullopt); }
    /// The narration sounds: the opener holds the controls no more.
    void deactivate() { m_active = false; }
    /// The opener holds nothing any more: no control, no pending wait.
    void release()
    {
        m_active = false;
        m_leadIn.reset();
    }

    /// Cuts the opener short; its wait ends, so a waiting item starts at once.
    QCoro::Task<> cut();
    /// Resume while the opener still plays: it goes on.
    QCoro::Task<> resumeIfPaused();

private:
    RadioBedService &m_bed;
    bool m_active = false;
    std::optional<OneShot<>> m_leadIn;
};
