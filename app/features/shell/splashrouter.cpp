/*
 * Turns a changing sign-in status into a single navigate signal. Status changes, the opening
 * start-up gate and the fail-safe timer all end in route(), which picks the target, and go() sets
 * a latch that makes later triggers return early. Status changes route only after bootstrap() has
 * run and the gate is open, while the timer armed by start() routes regardless of both.
 */
#include "splashrouter.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "core/startupgate.h"
#include "data/storage/onboardingprefs.h"
#include "features/auth/authbloc.h"
#include "main/approot.h"

#include <QElapsedTimer>

#include <exception>

using namespace Qt::StringLiterals;

namespace {
constexpr auto logTag = u"[SplashScreen] ";
}

SplashRouter::SplashRouter(QObject *parent)
    : QObject(parent)
{
}

void SplashRouter::setAuthStatus(int status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT authStatusChanged();
    // Before the first frame, or while start-up still restores the session, the bootstrap
    // looks at the status itself.
    if (m_bootstrapped && AppRoot::current().get<StartUpGate>().isOpen() && isFinal(status))
        route(status);
}

void SplashRouter::start()
{
    if (m_failSafe.isActive() || m_navigated)
        return;
    m_failSafe = AppRoot::current().scheduler().singleShot(kFailSafe, this, [this] {
        if (m_navigated || m_stopped)
            return;
        logTagged(logTag, u"Failsafe fired, status: "_s + statusText(m_status));
        // This may route a status that is not final: Loading, for example, is handled as not
        // signed in and leads to login or onboarding.
        route(m_status);
    });
}

void SplashRouter::bootstrap()
{
    if (m_navigated || m_stopped || m_bootstrapped)
        return;
    // Set before decide() can emit checkRequested, so a final status arriving from inside that
    // signal already gets through setAuthStatus().
    m_bootstrapped = true;
    Q_EMIT bootstrappedChanged();
    StartUpGate &gate = AppRoot::current().get<StartUpGate>();
    if (gate.isOpen()) {
        decide();
        return;
    }
    // Start-up is still restoring the session: asking now would find nobody signed in.
    connect(&gate, &StartUpGate::opened, this, &SplashRouter::decide, Qt::SingleShotConnection);
}

void SplashRouter::decide()
{
    // The gate can open after the fail-safe has routed or the page has left.
    if (m_navigated || m_stopped)
        return;
    if (isFinal(m_status))
        route(m_status);
    else
        Q_EMIT checkRequested();
}

void SplashRouter::stop()
{
    m_stopped = true;
    m_failSafe.cancel();
}

void SplashRouter::route(int status)
{
    if (m_navigated || m_stopped)
        return;
    logTagged(logTag, u"Routing with status: "_s + statusText(status));
    if (status == int(AuthBloc::Status::Authenticated)) {
        go(u"main"_s);
        return;
    }
    // The store answers synchronously; a read that throws or overruns the limit counts as
    // not seen, so a broken store still leads somewhere useful.
    bool seen = false;
    QElapsedTimer clock;
    clock.start();
    try {
        seen = OnboardingPrefs().isSeen();
        // The read cannot be interrupted, so its duration is judged afterwards: a true that took
        // 2100 ms is dropped and leads to onboarding, one that took exactly 2000 ms counts. The
        // throw shares the logging below.
        if (clock.elapsed() > kFlagReadLimit.count()) {
            seen = false;
            throw std::runtime_error("timed out");
        }
    } catch (const std::exception &error) {
        logTagged(logTag, u"Onboarding flag read failed: "_s + failureText(error));
    }
    go(seen ? u"login"_s : u"onboarding"_s);
}

void SplashRouter::go(const QString &target)
{
    if (m_navigated || m_stopped)
        return;
    // Latched before the signals, so a slot that calls back into the router meets the guard and
    // navigate is not emitted twice.
    m_navigated = true;
    m_failSafe.cancel();
    Q_EMIT navigatedChanged();
    Q_EMIT navigate(target);
}

bool SplashRouter::isFinal(int status)
{
    using S = AuthBloc::Status;
    return status == int(S::Authenticated) || status == int(S::Unauthenticated) || status == int(S::Error);
}

QString SplashRouter::statusText(int status)
{
    switch (AuthBloc::Status(status)) {
    case AuthBloc::Status::Initial: return u"AuthStatus.initial"_s;
    case AuthBloc::Status::Loading: return u"AuthStatus.loading"_s;
    case AuthBloc::Status::Authenticated: return u"AuthStatus.authenticated"_s;
    case AuthBloc::Status::Unauthenticated: return u"AuthStatus.unauthenticated"_s;
    case AuthBloc::Status::Error: return u"AuthStatus.error"_s;
    }
    return u"AuthStatus.unknown"_s;
}
