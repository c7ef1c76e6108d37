#pragma once

#include "core/preferencestore.h"
#include "core/scheduler.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

/// Where a story was left, per story and language, so that playing it again picks up there;
/// and which item a digest or feed-radio session was on, so that Play All later the same day
/// goes back to it. Kept under "listen_resume_points" and "listen_resume_sessions", written
/// through on every change; entries older than 14 days are dropped.
class ListenResumeStore : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kPointsKey = "listen_resume_points";
    static constexpr auto kSessionsKey = "listen_resume_sessions";
    static constexpr qint64 kKeepSeconds = 14 * 24 * 60 * 60;
    /// At or past this share of the story it counts as finished and starts over next time.
    static constexpr double kFinishedRatio = 0.95;
    /// Playing again starts this much before where the story was left, to pick up the thread.
    static constexpr std::chrono::milliseconds kBackOff{2000};

    enum class Session { Digest, FeedRadio };

    ListenResumeStore(PreferenceStore &store, Scheduler &clock, QObject *parent = nullptr);

    /// Keeps position for the story in language; a position within the back-off, or at 95 %
    /// or more of a positive duration, forgets it instead. Nothing for an empty id or a
    /// duration that is not positive.
    void record(const QString &articleId, const QString &language, std::chrono::milliseconds position,
                std::chrono::milliseconds duration);
    void forget(const QString &articleId, const QString &language);
    /// Where playing the story again starts: the kept position less the back-off.
    [[nodiscard]] std::optional<std::chrono::milliseconds> resumePoint(const QString &articleId,
                                                                       const QString &language) const;
    /// Share of the story heard (0-1) when it was left part-way, else 0.
    [[nodiscard]] double heardFraction(const QString &articleId, const QString &language) const;

    void recordSession(Session session, const QString &language, const QString &itemId);
    void forgetSession(Session session);
    /// The item the session was on, when it was left today in the same language.
    [[nodiscard]] std::optional<QString> sessionItemToday(Session session, const QString &language) const;

Q_SIGNALS:
    /// A story's kept position changed (or was forgotten).
    void pointsChanged();

private:
    struct Point
    {
        qint64 positionMs = 0;
        qint64 durationMs = 0;
        QDateTime savedAt;
    };
    void ensureLoaded() const;
    void writePoints();
    [[nodiscard]] bool expired(const QDateTime &savedAt) const;
    [[nodiscard]] static QString keyOf(const QString &articleId, const QString &language);

    PreferenceStore &m_store;
    Scheduler &m_clock;
    mutable bool m_loaded = false;
    mutable QHash<QString, Point> m_points;
};
