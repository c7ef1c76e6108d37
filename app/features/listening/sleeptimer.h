#pragma once

#include "core/scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class PlaybackBloc;
class RadioBedService;
class QJSEngine;
class QQmlEngine;

/// Ends the evening's listening: after 15, 30, 45 or 60 minutes the narration and the bed fade
/// out together and playback stops; or playback stops when the story now playing ends. Kept in
/// memory only: it outlives a language change, not a restart.
class SleepTimer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// 0 off, the minutes of a countdown, or kEndOfStory.
    Q_PROPERTY(int choice READ choice NOTIFY choiceChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY choiceChanged)
    /// Milliseconds left on a countdown, 0 otherwise; moves once a second.
    Q_PROPERTY(double remaining READ remainingMs NOTIFY remainingChanged)
    Q_PROPERTY(bool fading READ isFading NOTIFY fadingChanged)
    Q_PROPERTY(int kEndOfStoryChoice READ endOfStoryChoice CONSTANT)
public:
    static constexpr int kEndOfStory = -1;
    static constexpr std::chrono::milliseconds kFadeLength{3000};
    static constexpr int kFadeSteps = 30;
    static constexpr std::chrono::milliseconds kTick{1000};

    SleepTimer(PlaybackBloc &playback, RadioBedService &bed, Scheduler &scheduler, QObject *parent = nullptr);
    static SleepTimer *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// The choices offered, in menu order: off (0), 15, 30, 45, 60 and kEndOfStory.
    Q_INVOKABLE static QVariantList choices();
    /// 15, 30, 45 or 60 starts a countdown from now, kEndOfStory stops after the story now
    /// playing; 0 or anything else turns the timer off.
    Q_INVOKABLE void choose(int choice);
    Q_INVOKABLE void cancel() { choose(0); }

    [[nodiscard]] static int endOfStoryChoice() { return kEndOfStory; }
    [[nodiscard]] int choice() const { return m_choice; }
    [[nodiscard]] bool isActive() const { return m_choice != 0; }
    [[nodiscard]] double remainingMs() const;
    [[nodiscard]] bool isFading() const { return m_fading; }

Q_SIGNALS:
    void choiceChanged();
    void remainingChanged();
    void fadingChanged();
    /// The timer ended playback (or found nothing left to end).
    void finished();

private:
    void setChoice(int choice);
    void onDeadline();
    void fadeStep();
    void finishFade();

    QPointer<PlaybackBloc> m_playback;
    RadioBedService &m_bed;
    Scheduler &m_scheduler;
    int m_choice = 0;
    QDateTime m_deadline;
    TimerHandle m_deadlineTimer;
    TimerHandle m_tickTimer;
    TimerHandle m_fadeTimer;
    bool m_fading = false;
    int m_fadeStep = 0;
    double m_voiceStart = 1.0;
    double m_bedStart = 0.0;
};
