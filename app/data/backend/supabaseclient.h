#pragma once

#include "authtypes.h"
#include "backenderrors.h"
#include "backendtransport.h"
#include "core/oneshot.h"
#include "postgrestquery.h"
#include "secretstore.h"
#include "sessionstore.h"

#include "core/bloc.h"
#include "core/connectivity.h"
#include "core/scheduler.h"
#include "data/repositories/useridprovider.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>

/// How the client is set up: the service address and publishable key (settings), the
/// authentication options and the network time-outs.
struct ClientOptions
{
    QUrl url;
    QString publishableKey;
    bool pkceFlow = true;
    bool autoRefreshToken = true;
    bool detectSessionInUri = true;
    /// Connecting, or a transfer that stalls this long, fails the request.
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(10);
    /// No request takes longer than this in all.
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
    /// Where the session and PKCE verifier live; the OS keychain (file fallback) when null.
    std::shared_ptr<SecretStore> secretStore;

    /// TIDELARK_BACKEND_URL and TIDELARK_PUBLISHABLE_KEY.
    static ClientOptions fromEnvironment();
};

/// The result of turning a callback link into a session.
struct SessionFromUrl
{
    Session session;
    std::optional<QString> redirectType; ///< "recovery" for a password-reset link
};

/// What updateUser changes; unset fields are left alone.
struct UserAttributes
{
    std::optional<QString> email;
    std::optional<QString> password;
    std::optional<QJsonObject> data;
};

/// A native client of the hosted backend (Supabase): authentication with PKCE, automatic
/// token refresh, a session kept in the OS keychain, authentication events replayed to new
/// subscribers, and the data API. Runs on the UI thread; every call is a coroutine.
class SupabaseClient : public QObject, public UserIdProvider
{
    Q_OBJECT
public:
    explicit SupabaseClient(QObject *parent = nullptr);
    ~SupabaseClient() override;

    /// Applies the options and restores the stored session (refreshing it when it is close
    /// to expiry), then announces the initial session. Throws BackendException on a missing
    /// address or key.
    QCoro::Task<> initialize(ClientOptions options);
    [[nodiscard]] bool isInitialized() const { return m_initialized; }
    [[nodiscard]] const ClientOptions &options() const { return m_options; }

    // Session, read locally.
    [[nodiscard]] const std::optional<Session> &currentSession() const { return m_session; }
    [[nodiscard]] std::optional<User> currentUser() const;
    /// Empty when signed out.
    [[nodiscard]] QString currentUserId() const override;

    /// Virtual so controller tests can play authentication events.
    /// Calls onEvent with the latest event first (on the next turn of the event loop), then
    /// with every later one, until the subscription is cancelled or context is destroyed.
    /// onError receives failures of the client's own callback-link handling.
    virtual Subscription onAuthStateChange(QObject *context, std::function<void(const AuthState &)> onEvent,
                                           std::function<void(std::exception_ptr)> onError = {});

    // Authentication. Failures: AuthException (server said no), NetworkException.
    QCoro::Task<AuthResponse> signUp(QString email, QString password, QJsonObject data = {},
                                     std::optional<QString> emailRedirectTo = std::nullopt);
    QCoro::Task<AuthResponse> signInWithPassword(QString email, QString password);
    /// Stores a fresh PKCE verifier and gives the authorize address to open in a browser.
    QCoro::Task<QUrl> getOAuthSignInUrl(QString provider, QString redirectTo);
    /// Code exchange with the kept verifier, tokens from the fragment, or the link's error.
    /// The same code handed in twice is exchanged once; both callers get that result.
    QCoro::Task<SessionFromUrl> getSessionFromUrl(QUrl url);
    QCoro::Task<Session> exchangeCodeForSession(QString authCode);
    /// Drops the local session; the server-side revocation is best effort.
    QCoro::Task<> signOut();
    QCoro::Task<> resendSignUpConfirmation(QString email, std::optional<QString> emailRedirectTo = std::nullopt);
    QCoro::Task<> resetPasswordForEmail(QString email, std::optional<QString> redirectTo = std::nullopt);
    /// Fetches the user afresh and updates the session's copy.
    QCoro::Task<User> getUser();
    QCoro::Task<User> updateUser(UserAttributes attributes, std::optional<QString> emailRedirectTo = std::nullopt);
    QCoro::Task<> unlinkIdentity(UserIdentity identity);
    /// Refreshes now (concurrent calls share one request).
    QCoro::Task<Session> refreshSession();

    // Data.
    [[nodiscard]] PostgrestQuery from(const QString &table) { return PostgrestQuery(this, table); }
    /// Calls a procedure with named parameters; gives its JSON result (a list of rows for
    /// set-returning procedures).
    QCoro::Task<QJsonValue> rpc(QString function, QJsonObject params = {});

    /// Asks the authentication service's health address; true when the backend answers
    /// (below 500), false when it cannot be reached or is not initialised.
    QCoro::Task<bool> probe();
    /// Whether this client's requests reach the backend.
    [[nodiscard]] Connectivity &connectivity() const { return *m_connectivity; }

    /// Low-level data request used by PostgrestQuery: refreshes an expiring token first and
    /// retries once after a 401. Throws PostgrestException or NetworkException.
    QCoro::Task<QJsonValue> restRequest(QByteArray verb, QString path, QByteArray query, QJsonValue body,
                                        QList<QByteArray> prefer);

    /// Handles a callback link delivered by the platform when link detection is on; failures
    /// go to the subscribers' onError.
    void handleIncomingLink(const QUrl &url);

    /// The storage key of the session, "sb-<ref>-auth-token".
    [[nodiscard]] QString storageKey() const;

    using HttpResponse = BackendTransport::Response;

private:
    struct Subscriber;

    QCoro::Task<QJsonValue> authRequest(QByteArray verb, QString path, QUrlQuery query, QJsonObject body,
                                        std::optional<QString> bearer);
    void requireInitialized() const;

    /// A session good for at least 90 s more, refreshed when needed; a refresh that fails
    /// for network reasons keeps (and returns) the old one.
    QCoro::Task<std::optional<Session>> freshSession();
    QCoro::Task<Session> doRefresh(QString refreshToken);
    void onTick();

    QCoro::Task<> saveSession(Session session);
    /// POST /token with the grant; throws when the answer holds no usable session.
    QCoro::Task<Session> tokenGrant(QString grantType, QJsonObject body, QString answer);
    QCoro::Task<> removeSession();
    QCoro::Task<QString> startPkce(bool recovery);
    QCoro::Task<SessionFromUrl> exchangeOnce(QString authCode);
    QCoro::Task<SessionFromUrl> exchangeShared(QString authCode);
    void notify(AuthChangeEvent event);
    void notifyError(std::exception_ptr error);
    [[nodiscard]] qint64 nowSecs() const;

    ClientOptions m_options;
    bool m_initialized = false;
    BackendTransport *m_transport = nullptr;
    Connectivity *m_connectivity = nullptr;
    SessionStore m_sessions;
    std::optional<Session> m_session;
    std::optional<QString> m_codeVerifier;
    std::optional<AuthState> m_lastEvent;
    std::list<std::shared_ptr<Subscriber>> m_subscribers;
    std::optional<OneShot<Session>> m_refreshing;
    QHash<QString, OneShot<SessionFromUrl>> m_exchanges;
    QSet<QString> m_exchangedCodes;
    TimerHandle m_ticker;
};
