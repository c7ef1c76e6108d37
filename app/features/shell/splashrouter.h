#pragma once

#include "core/scheduler.h"

#include <QObject>
#include <QQmlEngine>

/// The splash screen's decision: waits for a final sign-in status (or the 2.5 s fail-safe)
/// and announces exactly one target page. Timers run on the run's Scheduler so tests drive
/// them on virtual time; the page wires authStatus to AuthBloc and does the navigation.
class SplashRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// An AuthBloc.Status value.
    Q_PROPERTY(int authStatus READ authStatus WRITE setAuthStatus NOTIFY authStatusChanged)
    Q_PROPERTY(bool navigated READ navigated NOTIFY navigatedChanged)
    Q_PROPERTY(bool bootstrapped READ bootstrapped NOTIFY bootstrappedChanged)
public:
    static constexpr std::chrono::milliseconds kFailSafe{2500};
    static constexpr std::chrono::milliseconds kFlagReadLimit{2000};

    explicit SplashRouter(QObject *parent = nullptr);

    [[nodiscard]] int authStatus() const { return m_status; }
    void setAuthStatus(int status);
    [[nodiscard]] bool navigated() const { return m_navigated; }
    [[nodiscard]] bool bootstrapped() const { return m_bootstrapped; }

    /// Starts the fail-safe timer; the page calls it when created.
    Q_INVOKABLE void start();
    /// After the first frame: routes from a final status at once, else asks for a check; while
    /// the start-up gate is held, both wait until it opens.
    Q_INVOKABLE void bootstrap();
    /// The page is leaving: nothing routes any more.
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void authStatusChanged();
    void navigatedChanged();
    void bootstrappedChanged();
    /// The status is not final yet; the page sends AuthCheckRequested.
    void checkRequested();
    /// "main", "login" or "onboarding"; emitted at most once.
    void navigate(const QString &target);

private:
    void decide();
    void route(int status);
    void go(const QString &target);
    [[nodiscard]] static bool isFinal(int status);
    [[nodiscard]] static QString statusText(int status);

    int m_status = 0;
    bool m_navigated = false;
    bool m_stopped = false;
    bool m_bootstrapped = false;
    TimerHandle m_failSafe;
};
