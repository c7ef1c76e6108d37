#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The numbers behind the player bar, the full player and the dock: time labels, which
/// buttons are enabled, the timeline, seeking, volumes and the swipe-away gesture. Kept apart
/// from QML so each rule can be checked exactly.
class PlayerRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    static constexpr double kMaxDragOffset = 420;
    static constexpr double kDismissOffset = 120;
    static constexpr double kDismissVelocity = 800;
    static constexpr double kMuteThreshold = 0.001;

    /// "m:ss" under an hour, else "h:mm:ss"; negative counts as zero.
    Q_INVOKABLE static QString dockTime(double ms);
    /// "mm:ss" within the hour; hours are not shown.
    Q_INVOKABLE static QString playerTime(double ms);

    Q_INVOKABLE static bool previousEnabled(int queuePosition, int queueLength);
    Q_INVOKABLE static bool nextEnabled(int queuePosition, int queueLength);
    /// "n / m" (full player) or "n/m • " (bar, in front of the subtitle); empty without a queue.
    Q_INVOKABLE static QString queueCounter(int queuePosition, int queueLength, bool compact);

    /// Slider value 0-1 of the dock's timeline.
    Q_INVOKABLE static double timelineFraction(double positionMs, double durationMs);
    Q_INVOKABLE static double remainingMs(double positionMs, double durationMs);
    Q_INVOKABLE static bool canSeek(bool active, double durationMs);
    /// Where a move of the dock's timeline to fraction seeks, in whole milliseconds.
    Q_INVOKABLE static double seekTarget(double fraction, double durationMs);

    /// Full player slider: maximum in whole seconds (at least 1) and the value shown.
    Q_INVOKABLE static int sliderMaximum(double durationMs);
    Q_INVOKABLE static double sliderValue(double positionMs, double durationMs);
    /// A released slider value in seconds, truncated to whole seconds, as milliseconds.
    Q_INVOKABLE static double releasedSeekMs(double seconds);

    /// Narration speeds: the offered ones, one step faster or slower (staying at the ends),
    /// the next one of a chip tap (2x goes back to 0.75x), and the label ("1.25×").
    Q_INVOKABLE static QVariantList speeds();
    Q_INVOKABLE static double fasterSpeed(double speed);
    Q_INVOKABLE static double slowerSpeed(double speed);
    Q_INVOKABLE static double cycledSpeed(double speed);
    Q_INVOKABLE static QString speedLabel(double speed);
    /// How long storyMs of the story takes to hear at speed: what the time labels show.
    Q_INVOKABLE static double realMs(double storyMs, double speed);

    Q_INVOKABLE static double clampMasterVolume(double volume);
    Q_INVOKABLE static double clampBackgroundVolume(double volume);
    Q_INVOKABLE static bool isAudible(double volume) { return volume > kMuteThreshold; }

    /// Swipe to dismiss.
    Q_INVOKABLE static double dragOffset(double previous, double delta);
    Q_INVOKABLE static double dragOpacity(double offset);
    Q_INVOKABLE static bool dismissesOnRelease(double offset, double downwardVelocity);

    /// Height of equaliser bar index (0-2) with base height at pulse position t (0-1).
    Q_INVOKABLE static double equaliserBar(double base, int index, double t);
    /// 0-1 wave of loader dot index at controller value t (0-1).
    Q_INVOKABLE static double curatingWave(int index, double t);
};
