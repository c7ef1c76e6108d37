#pragma once

#include "core/bloc.h"
#include "core/oneshot.h"
#include "data/repositories/apprepository.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class DeepLinkReceiver;
class SupabaseClient;

/// Completes sign-ins that end outside the program: a "tidelark://login-callback" link from
/// a backend mail or from the browser after a provider sign-in becomes a session, and a
/// provider sign-in waiting for it is released.
class OAuthDeepLinkService : public QObject, public SessionWaiter
{
    Q_OBJECT
public:
    static constexpr auto kTag = u"[OAuth] ";
    static constexpr std::chrono::seconds kWaitTimeout{120};
    static constexpr std::chrono::milliseconds kClientFirst{80};

    OAuthDeepLinkService(SupabaseClient &client, DeepLinkReceiver &receiver, QObject *parent = nullptr);

    /// Subscribes to the client's events and the receiver's links, then handles the link the
    /// program was started with. Later calls do nothing.
    QCoro::Task<> initialize();
    [[nodiscard]] bool isInitialized() const { return m_initialized; }

    /// Finishes when a session exists; fails with the link exchange's error, or with
    /// "Sign-in timed out. Please try again." (status "timeout") after 120 s.
    QCoro::Task<> waitForSession() override;

    /// Decodes a link whose query was percent-encoded as a whole.
    [[nodiscard]] static QUrl normalize(const QString &link);
    /// A "tidelark://login-callback" link carrying "code", "access_token", "error" or
    /// "error_description" in its query or fragment.
    [[nodiscard]] static bool isAuthCallback(const QUrl &link);
    /// The link as it may be logged: codes and tokens replaced by "***".
    [[nodiscard]] static QString redacted(const QUrl &link);

private:
    QCoro::Task<> onUri(QString link);
    void completeOk();
    void completeError(std::exception_ptr error);

    SupabaseClient &m_client;
    DeepLinkReceiver &m_receiver;
    bool m_initialized = false;
    Subscription m_authSubscription;
    std::optional<OneShot<>> m_pending;
};
