/*
 * Signs users in and out of Supabase, keeps their access token usable and sends data requests with
 * it. initialize has to run first: it sets the address and key, restores m_session and starts the
 * ticker. Sign-in paths obtain a session, pass it to saveSession, which updates memory and then
 * the store, and announce it through notify. Data requests and calls about the user take their
 * token from freshSession, which sends a nearly expired one through doRefresh; the ticker and a
 * 401 lead there too. Other calls can run during a co_await, so m_session may have changed after
 * one.
 */
#include "supabaseclient.h"

#include "callbacklink.h"

#include "core/handlerscope.h"
#include "core/logging.h"
#include "main/approot.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTag = u"[Supabase] ";
constexpr qint64 kExpiryMarginSecs = 90; // refresh before use when less is left
constexpr qint64 kTickMs = 30'000;       // auto-refresh ticker
constexpr int kTickThreshold = 3;        // refresh when at most this many ticks are left

QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Draws 14 words of 4 bytes from the system's random source. The 56 bytes become 75 characters of
// unpadded base64url, within the 43 to 128 that PKCE allows. That alphabet has no slash, which
// lets startPkce append a marker after one.
QString newCodeVerifier()
{
    std::array<quint32, 14> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return base64Url(QByteArray(reinterpret_cast<const char *>(words.data()), int(sizeof(words))));
}

// The S256 challenge: the 32 byte SHA-256 hash of the verifier's text, not of the random bytes
// behind it, gives 43 characters. The server repeats this on the verifier it receives at the
// exchange, so both sides must hash the same characters.
QString codeChallenge(const QString &verifier)
{
    return base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

// A missing key, a JSON null and a value of another type all give nullopt, while an empty string
// is kept as a value.
std::optional<QString> optionalString(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

bool isRejection(const AuthException &error)
{
    // Only a refresh token the server refused ends the session; server trouble, rate limits
    // and time-outs keep it for a later attempt.
    bool ok = false;
    // A missing or non-numeric status leaves ok false and so counts as no rejection. "400" is a
    // rejection; "429" and "503" are not.
    const int status = error.statusCode().value_or(QString()).toInt(&ok);
    return ok && status >= 400 && status < 500 && status != 408 && status != 429;
}

} // namespace

// One listener, shared by the client's list, the queued replay and the Subscription. Cancelling
// only sets a flag, and notify drops dead entries later, so a listener may cancel from inside a
// callback. hasContext tells a listener registered without a context, which lives until cancelled,
// from one whose context was destroyed, since the QPointer is null in both cases.
struct SupabaseClient::Subscriber
{
    bool hasContext = false;
    QPointer<QObject> context;
    std::function<void(const AuthState &)> onEvent;
    std::function<void(std::exception_ptr)> onError;
    bool primed = false;
    bool cancelled = false;
    [[nodiscard]] bool alive() const { return !cancelled && (!hasContext || context); }
};

// Unset variables give empty values here; it is initialize that refuses them.
ClientOptions ClientOptions::fromEnvironment()
{
    ClientOptions options;
    options.url = QUrl(qEnvironmentVariable("TIDELARK_BACKEND_URL").trimmed());
    options.publishableKey = qEnvironmentVariable("TIDELARK_PUBLISHABLE_KEY").trimmed();
    return options;
}

SupabaseClient::SupabaseClient(QObject *parent)
    : QObject(parent)
    , m_transport(new BackendTransport(this))
    , m_connectivity(new Connectivity([this] { return probe(); }, nullptr, this))
{
    // The two helpers need each other: Connectivity calls probe, which sends through the
    // transport, and the transport is given the Connectivity. The link is therefore made once both
    // exist.
    m_transport->setConnectivity(m_connectivity);
}

SupabaseClient::~SupabaseClient()
{
    // The ticker's callback captures this, so it is stopped before the members it uses go away.
    m_ticker.cancel();
}

// The run's watch belongs to the run's client, whose requests it follows.
qint64 SupabaseClient::nowSecs() const
{
    // Expiry is measured on the scheduler's clock, the same one that onTick reads, so the two
    // cannot disagree about how much time is left.
    return AppRoot::current().scheduler().now().toSecsSinceEpoch();
}

QString SupabaseClient::storageKey() const
{
    // Only the first label of the host enters the key: "abc.example.com" gives
    // "sb-abc-auth-token". Hosts that share a first label therefore share a stored session.
    return u"sb-"_s + m_options.url.host().section(u'.', 0, 0) + u"-auth-token"_s;
}

// Inside a coroutine this exception reaches the caller through the awaited task. authRequest is a
// plain function, so there it is thrown at the call itself.
void SupabaseClient::requireInitialized() const
{
    if (!m_initialized)
        throw BackendException(u"The backend client is not initialised"_s);
}

QCoro::Task<> SupabaseClient::initialize(ClientOptions options)
{
    const QString scheme = options.url.scheme();
    if (!options.url.isValid() || options.url.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
        throw BackendException(u"No valid backend address (set TIDELARK_BACKEND_URL)"_s);
    if (options.publishableKey.isEmpty())
        throw BackendException(u"No publishable key (set TIDELARK_PUBLISHABLE_KEY)"_s);

    // The options are checked before anything changes, so a refused call leaves a working client
    // as it was. From here on the old setup is torn down, beginning with the ticker, which must
    // not refresh while the state is being replaced.
    m_ticker.cancel();
    m_options = std::move(options);
    m_transport->configure(m_options.url, m_options.publishableKey.toUtf8(), m_options.connectTimeout,
                           m_options.requestTimeout);
    auto store = m_options.secretStore;
    if (!store)
        store = std::make_shared<KeychainSecretStore>(u"Tidelark"_s, FileSecretStore::defaultPath());
    // storageKey reads m_options, so the new options have to be in place by now.
    m_sessions = SessionStore(std::move(store), storageKey());
    m_session.reset();
    m_codeVerifier.reset();
    m_lastEvent.reset();
    m_refreshing.reset();
    m_exchanges.clear();
    m_exchangedCodes.clear();
    // Set before the waits below because the refresh of a restored session goes through
    // authRequest, which throws while this is false.
    m_initialized = true;

    m_session = co_await m_sessions.load(nowSecs());
    m_codeVerifier = co_await m_sessions.readVerifier();

    // A failed refresh does not fail the start. If the server rejected the token, doRefresh has
    // already cleared the session and announced SignedOut; after other failures the old session
    // stays for a later attempt.
    if (m_session && m_session->expiresAt - nowSecs() < kExpiryMarginSecs) {
        try {
            co_await doRefresh(m_session->refreshToken);
        } catch (const BackendException &error) {
            logLine(kTag + u"Stored session could not be refreshed: "_s + error.toString());
        }
    }
    if (m_options.autoRefreshToken)
        m_ticker =
            AppRoot::current().scheduler().periodic(std::chrono::milliseconds(kTickMs), this, [this] { onTick(); });
    // Sent even when no session was found, so listeners learn that restoring has ended.
    notify(AuthChangeEvent::InitialSession);
}

std::optional<User> SupabaseClient::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

QString SupabaseClient::currentUserId() const
{
    return m_session ? m_session->user.id : QString();
}

Subscription SupabaseClient::onAuthStateChange(QObject *context, std::function<void(const AuthState &)> onEvent,
                                               std::function<void(std::exception_ptr)> onError)
{
    // Until the queued call sets primed, notify passes this listener over. Nothing is lost by
    // that, because m_lastEvent is read only when the replay runs: if InitialSession and then
    // SignedIn arrive before it, the listener gets SignedIn alone. If there has been no event yet,
    // the listener is just primed and hears the next one directly.
    auto subscriber = std::make_shared<Subscriber>();
    subscriber->hasContext = context != nullptr;
    subscriber->context = context;
    subscriber->onEvent = std::move(onEvent);
    subscriber->onError = std::move(onError);
    m_subscribers.push_back(subscriber);
    // The replay waits for the next turn of the loop so the subscriber can finish its own
    // construction first; later events reach it only after the replay.
    QMetaObject::invokeMethod(
        this,
        [this, subscriber] {
            if (!subscriber->alive())
                return;
            subscriber->primed = true;
            if (m_lastEvent && subscriber->onEvent)
                subscriber->onEvent(*m_lastEvent);
        },
        Qt::QueuedConnection);
    return Subscription([subscriber] { subscriber->cancelled = true; });
}

// Records the event for later subscribers, then tells the present ones. The state and the list are
// copied because a callback may subscribe, cancel or cause another notify, which would change the
// originals during the loop.
void SupabaseClient::notify(AuthChangeEvent event)
{
    m_lastEvent = AuthState{event, m_session};
    const AuthState state = *m_lastEvent;
    m_subscribers.remove_if([](const auto &s) { return !s->alive(); });
    const auto subscribers = m_subscribers;
    for (const auto &subscriber : subscribers) {
        // alive is asked again for each listener, since an earlier callback in this same round may
        // have cancelled it or destroyed its context.
        if (subscriber->primed && subscriber->alive() && subscriber->onEvent)
            subscriber->onEvent(state);
    }
}

// Unlike an event, an error is not kept: a listener that subscribes or is primed later never hears
// of it.
void SupabaseClient::notifyError(std::exception_ptr error)
{
    const auto subscribers = m_subscribers;
    for (const auto &subscriber : subscribers) {
        if (subscriber->primed && subscriber->alive() && subscriber->onError)
            subscriber->onError(error);
    }
}

QCoro::Task<bool> SupabaseClient::probe()
{
    if (!m_initialized)
        co_return false;
    // Built before the await: GCC 12 mishandles temporaries inside an awaited expression.
    const QUrl url = m_transport->endpoint(u"/auth/v1/health"_s);
    const QList<QPair<QByteArray, QByteArray>> headers{{"apikey", m_options.publishableKey.toUtf8()},
                                                       {"Accept", "application/json"}};
    try {
        const HttpResponse response = co_await m_transport->send(QByteArrayLiteral("GET"), url, headers, QByteArray());
        // Any answer below 500 shows that the backend was reached, so a 401 or 404 counts as true
        // as well.
        co_return response.status < 500;
    } catch (const NetworkException &) {
        co_return false;
    }
}

QCoro::Task<QJsonValue> SupabaseClient::authRequest(QByteArray verb, QString path, QUrlQuery query, QJsonObject body,
                                                    std::optional<QString> bearer)
{
    requireInitialized();
    // This is no coroutine: it hands back the transport's own task, so no extra frame stands
    // between the caller and the request.
    return m_transport->authRequest(std::move(verb), std::move(path), std::move(query), std::move(body),
                                    std::move(bearer));
}

// Makes and keeps a verifier and returns its challenge for the request that starts the flow. The
// recovery marker is stored with the verifier, as in "abc/PASSWORD_RECOVERY", so that exchangeOnce
// can tell a password reset from a sign-in, even in a later run. The challenge covers only the
// bare "abc", because that is the part sent to the server.
QCoro::Task<QString> SupabaseClient::startPkce(bool recovery)
{
    const QString verifier = newCodeVerifier();
    // One slot: a later flow replaces an earlier pending one, as the hosted client does.
    m_codeVerifier = recovery ? verifier + u"/PASSWORD_RECOVERY"_s : verifier;
    co_await m_sessions.writeVerifier(*m_codeVerifier);
    co_return codeChallenge(verifier);
}

// Memory is updated before the first wait, so other calls see the new session while the store is
// still writing. A failed write is logged by the store and does not undo the change.
QCoro::Task<> SupabaseClient::saveSession(Session session)
{
    m_session = std::move(session);
    co_await m_sessions.save(*m_session);
}

// Also forgets a pending verifier, so a sign-in link requested before a sign-out can no longer be
// exchanged.
QCoro::Task<> SupabaseClient::removeSession()
{
    m_session.reset();
    m_codeVerifier.reset();
    co_await m_sessions.clear();
}

QCoro::Task<AuthResponse> SupabaseClient::signUp(QString email, QString password, QJsonObject data,
                                                 std::optional<QString> emailRedirectTo)
{
    requireInitialized();
    QJsonObject body{{u"email"_s, email}, {u"password"_s, password}, {u"data"_s, data}};
    if (m_options.pkceFlow) {
        body.insert(u"code_challenge"_s, co_await startPkce(false));
        body.insert(u"code_challenge_method"_s, u"s256"_s);
    }
    QUrlQuery query;
    // QUrlQuery takes its values as already encoded text, so characters such as & or + in the
    // address have to be encoded before they are added.
    if (emailRedirectTo)
        query.addQueryItem(u"redirect_to"_s, QString::fromLatin1(QUrl::toPercentEncoding(*emailRedirectTo)));
    const QJsonObject json = (co_await authRequest("POST", u"signup"_s, query, body, std::nullopt)).toObject();
    AuthResponse response;
    // Tokens in the answer mean the account is signed in at once. Without them the answer is read
    // as the bare user, response.session stays empty and no event is sent.
    if (json.contains(u"access_token"_s) && json.contains(u"refresh_token"_s) && json.contains(u"expires_in"_s)) {
        auto session = Session::fromJson(json, nowSecs());
        if (!session)
            throw AuthException(u"The sign-up answer held no usable session"_s);
        co_await saveSession(*session);
        response.session = m_session;
        response.user = m_session->user;
        notify(AuthChangeEvent::SignedIn);
    } else {
        response.user = User::fromJson(json);
    }
    co_return response;
}

QCoro::Task<AuthResponse> SupabaseClient::signInWithPassword(QString email, QString password)
{
    requireInitialized();
    const QJsonObject credentials{{u"email"_s, email}, {u"password"_s, password}};
    const QString grant = u"password"_s;
    const QString answer = u"sign-in"_s;
    // A refused password or a network failure throws here, before saveSession, so an existing
    // session survives a failed sign-in.
    const Session session = co_await tokenGrant(grant, credentials, answer);
    co_await saveSession(session);
    notify(AuthChangeEvent::SignedIn);
    co_return AuthResponse{m_session, m_session->user};
}

// Shared by password sign-in, code exchange and refresh. It only fetches and parses: saving and
// announcing are left to the caller, because doRefresh must first check that its result is still
// wanted. answer serves the error text alone: "refresh" gives "The refresh answer held no usable
// session".
QCoro::Task<Session> SupabaseClient::tokenGrant(QString grantType, QJsonObject body, QString answer)
{
    QUrlQuery query;
    query.addQueryItem(u"grant_type"_s, grantType);
    const HandlerScope live(*this);
    const QJsonObject json = (co_await live(authRequest("POST", u"token"_s, query, body, std::nullopt))).toObject();
    std::optional<Session> session = Session::fromJson(json, nowSecs());
    if (!session)
        throw AuthException(u"The "_s + answer + u" answer held no usable session"_s);
    co_return std::move(*session);
}

// Sends no request; it only prepares the verifier and builds the address. A verifier kept for an
// earlier flow is replaced, so only the address handed out last can be completed.
QCoro::Task<QUrl> SupabaseClient::getOAuthSignInUrl(QString provider, QString redirectTo)
{
    requireInitialized();
    QList<QPair<QString, QString>> items{{u"provider"_s, provider}, {u"redirect_to"_s, redirectTo}};
    if (m_options.pkceFlow) {
        const QString challenge = co_await startPkce(false);
        items.append({u"flow_type"_s, u"pkce"_s});
        items.append({u"code_challenge"_s, challenge});
        items.append({u"code_challenge_method"_s, u"s256"_s});
    }
    QStringList parts;
    for (const auto &[key, value] : items)
        parts.append(key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    QUrl url = m_transport->endpoint(u"/auth/v1/authorize"_s);
    url.setQuery(parts.join(u'&'), QUrl::StrictMode);
    co_return url;
}

// Trades a code for a session without any guard against repeats; exchangeShared adds that and is
// the way in.
QCoro::Task<SessionFromUrl> SupabaseClient::exchangeOnce(QString authCode)
{
    const HandlerScope live(*this);
    // Memory comes first and the store is the fallback, for a link that is opened in a later run
    // than the one that asked for it.
    if (!m_codeVerifier)
        m_codeVerifier = co_await live(m_sessions.readVerifier());
    if (!m_codeVerifier || m_codeVerifier->isEmpty())
        throw AuthException(u"Code verifier could not be found in local storage."_s);
    const QString stored = *m_codeVerifier;
    // "abc/PASSWORD_RECOVERY" splits into the verifier "abc" and the marker; a plain "abc" has an
    // empty second part and counts as an ordinary sign-in.
    const QString verifier = stored.section(u'/', 0, 0);
    const bool recovery = stored.section(u'/', 1) == u"PASSWORD_RECOVERY"_s;
    const QJsonObject exchange{{u"auth_code"_s, authCode}, {u"code_verifier"_s, verifier}};
    const QString grant = u"pkce"_s;
    const QString answer = u"code exchange"_s;
    const Session session = co_await live(tokenGrant(grant, exchange, answer));
    co_await live(saveSession(session));
    // The verifier is dropped only after the exchange has succeeded and the session is saved. A
    // failed exchange leaves it in place, so the same link can be tried again.
    m_codeVerifier.reset();
    co_await live(m_sessions.removeVerifier());
    notify(recovery ? AuthChangeEvent::PasswordRecovery : AuthChangeEvent::SignedIn);
    co_return SessionFromUrl{*m_session, recovery ? std::optional<QString>(u"recovery"_s) : std::nullopt};
}

QCoro::Task<SessionFromUrl> SupabaseClient::exchangeShared(QString authCode)
{
    requireInitialized();
    // A code is single-use at the server: a second hand-over of the same link (the client's
    // own detection and the deep-link service both see it) must not exchange it again.
    if (m_exchangedCodes.contains(authCode)) {
        // A repeated code is answered with the present session, whichever sign-in it came from,
        // and without a redirect type.
        if (!m_session)
            throw AuthException(u"This sign-in link was already used"_s, u"400"_s, u"flow_state_not_found"_s);
        co_return SessionFromUrl{*m_session, std::nullopt};
    }
    if (m_exchanges.contains(authCode)) {
        // A copy, because the entry is removed from m_exchanges before the result is delivered.
        const OneShot<SessionFromUrl> running = m_exchanges.value(authCode);
        co_return co_await running;
    }
    OneShot<SessionFromUrl> done;
    // Entered before the first wait, so a second call with the same code finds it and waits
    // instead of starting its own exchange.
    m_exchanges.insert(authCode, done);
    const HandlerScope live(*this);
    std::exception_ptr failure;
    SessionFromUrl result;
    try {
        result = co_await exchangeOnce(authCode);
    } catch (...) {
        failure = std::current_exception();
    }
    // The client may have gone while the exchange waited: then its bookkeeping went with it.
    if (!live.current()) {
        done.fail(std::make_exception_ptr(HandlerCancelled{}));
        throw HandlerCancelled{};
    }
    // The bookkeeping is settled before the waiting callers are released. A failed code is in
    // neither collection and may be tried again; a successful one is in m_exchangedCodes before
    // anyone resumes.
    m_exchanges.remove(authCode);
    if (failure) {
        done.fail(failure);
        std::rethrow_exception(failure);
    }
    m_exchangedCodes.insert(authCode);
    done.complete(result);
    co_return result;
}

QCoro::Task<Session> SupabaseClient::exchangeCodeForSession(QString authCode)
{
    // Only the redirect type is dropped; repeated codes and failures behave as in exchangeShared.
    co_return (co_await exchangeShared(authCode)).session;
}

QCoro::Task<SessionFromUrl> SupabaseClient::getSessionFromUrl(QUrl url)
{
    requireInitialized();
    const HandlerScope live(*this);
    const CallbackLink link = CallbackLink::parse(url);
    switch (link.kind) {
    case CallbackLink::Kind::Error:
        throw AuthException(link.message,
                            link.errorCode.isEmpty() ? std::nullopt : std::optional<QString>(link.errorCode),
                            link.errorCode);
    case CallbackLink::Kind::Invalid: throw AuthException(link.message);
    case CallbackLink::Kind::Code: co_return co_await exchangeShared(link.code);
    case CallbackLink::Kind::Tokens: break;
    }
    // The link is outside input: the tokens count only once the server accepts them.
    const QJsonObject userJson = (co_await live(authRequest("GET", u"user"_s, {}, {}, link.accessToken))).toObject();
    auto user = User::fromJson(userJson);
    if (!user)
        throw AuthException(u"The sign-in link's session has no user"_s);
    Session session;
    session.accessToken = link.accessToken;
    session.refreshToken = link.refreshToken;
    session.tokenType = link.tokenType;
    session.expiresIn = link.expiresIn;
    // Without an expiry time in the link it is counted from now: at 1000 with expiresIn 3600 the
    // session ends at 4600.
    session.expiresAt = link.expiresAt.value_or(nowSecs() + link.expiresIn);
    session.user = *user;
    co_await live(saveSession(session));
    notify(link.isRecovery() ? AuthChangeEvent::PasswordRecovery : AuthChangeEvent::SignedIn);
    co_return SessionFromUrl{*m_session, link.isRecovery() ? std::optional<QString>(u"recovery"_s) : std::nullopt};
}

void SupabaseClient::handleIncomingLink(const QUrl &url)
{
    if (!m_initialized || !m_options.detectSessionInUri)
        return;
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine's frame. Captures would live in the lambda object, which is gone when this
    // function returns while the coroutine may still be waiting.
    const auto run = [](SupabaseClient *client, QUrl link) -> QCoro::Task<> {
        const HandlerScope live(*client);
        std::exception_ptr failure;
        try {
            co_await client->getSessionFromUrl(link);
        } catch (...) {
            failure = std::current_exception();
        }
        // Has to come before client is used, as the client may have been destroyed during the
        // wait. That is also why the failure is carried out of the catch block first.
        live.check();
        if (failure)
            client->notifyError(failure);
    };
    start(run(this, url));
}

// Works without a session too: the store and any pending verifier are still cleared and SignedOut
// is still sent. With a session, the event comes only after the server request has ended, in
// success or failure.
QCoro::Task<> SupabaseClient::signOut()
{
    requireInitialized();
    if (m_session) {
        const QString token = m_session->accessToken;
        QUrlQuery query;
        query.addQueryItem(u"scope"_s, u"local"_s);
        try {
            co_await authRequest("POST", u"logout"_s, query, {}, token);
        } catch (const BackendException &error) {
            // Best effort: the local session goes whatever the server said.
            logLine(kTag + u"Server sign-out failed, signing out locally: "_s + error.message());
        }
    }
    co_await removeSession();
    notify(AuthChangeEvent::SignedOut);
}

QCoro::Task<> SupabaseClient::resendSignUpConfirmation(QString email, std::optional<QString> emailRedirectTo)
{
    QUrlQuery query;
    if (emailRedirectTo)
        query.addQueryItem(u"redirect_to"_s, QString::fromLatin1(QUrl::toPercentEncoding(*emailRedirectTo)));
    const QJsonObject body{{u"type"_s, u"signup"_s}, {u"email"_s, email}};
    // There is no check at the top because authRequest makes it before sending anything.
    co_await authRequest("POST", u"resend"_s, query, body, std::nullopt);
}

QCoro::Task<> SupabaseClient::resetPasswordForEmail(QString email, std::optional<QString> redirectTo)
{
    requireInitialized();
    QJsonObject body{{u"email"_s, email}};
    if (m_options.pkceFlow) {
        // true marks the verifier as a recovery, so the code from the mailed link is later
        // announced as PasswordRecovery instead of SignedIn.
        body.insert(u"code_challenge"_s, co_await startPkce(true));
        body.insert(u"code_challenge_method"_s, u"s256"_s);
    }
    QUrlQuery query;
    if (redirectTo)
        query.addQueryItem(u"redirect_to"_s, QString::fromLatin1(QUrl::toPercentEncoding(*redirectTo)));
    co_await authRequest("POST", u"recover"_s, query, body, std::nullopt);
}

QCoro::Task<User> SupabaseClient::getUser()
{
    requireInitialized();
    const auto session = co_await freshSession();
    if (!session)
        throw AuthException(u"Auth session missing!"_s, u"400"_s);
    QJsonObject json;
    // The error is carried out of the handler because C++ forbids co_await inside a catch block,
    // and the clean-up below has to wait.
    std::optional<AuthException> failure;
    try {
        json = (co_await authRequest("GET", u"user"_s, {}, {}, session->accessToken)).toObject();
    } catch (const AuthException &error) {
        failure = error;
    }
    if (failure) {
        const QString code = failure->errorCode();
        // The session is dropped only if it still holds the token that was refused. A sign-in or
        // refresh completed during the request has put another token there, and that session is
        // kept.
        if ((code == u"session_not_found"_s || code == u"user_not_found"_s) && m_session
            && m_session->accessToken == session->accessToken) {
            co_await removeSession();
            notify(code == u"user_not_found"_s ? AuthChangeEvent::UserDeleted : AuthChangeEvent::SignedOut);
        }
        throw *failure;
    }
    auto user = User::fromJson(json);
    if (!user)
        throw AuthException(u"The user answer held no user"_s);
    // The id is compared because another user may have signed in during the wait; the fetched user
    // must not end up in that person's session. No event is sent for this update.
    if (m_session && m_session->user.id == user->id) {
        Session updated = *m_session;
        updated.user = *user;
        co_await saveSession(updated);
    }
    co_return *user;
}

QCoro::Task<User> SupabaseClient::updateUser(UserAttributes attributes, std::optional<QString> emailRedirectTo)
{
    requireInitialized();
    const auto session = co_await freshSession();
    if (!session)
        throw AuthException(u"Auth session missing!"_s, u"400"_s);
    QJsonObject body;
    if (attributes.email) {
        body.insert(u"email"_s, *attributes.email);
        // Only a change of address gets a challenge, and starting one replaces a pending verifier.
        // Changing just the password or the data leaves that verifier alone.
        if (m_options.pkceFlow) {
            body.insert(u"code_challenge"_s, co_await startPkce(false));
            body.insert(u"code_challenge_method"_s, u"s256"_s);
        }
    }
    if (attributes.password)
        body.insert(u"password"_s, *attributes.password);
    if (attributes.data)
        body.insert(u"data"_s, *attributes.data);
    QUrlQuery query;
    if (emailRedirectTo)
        query.addQueryItem(u"redirect_to"_s, QString::fromLatin1(QUrl::toPercentEncoding(*emailRedirectTo)));
    const QJsonObject json = (co_await authRequest("PUT", u"user"_s, query, body, session->accessToken)).toObject();
    auto user = User::fromJson(json);
    if (!user)
        throw AuthException(u"The user answer held no user"_s);
    if (m_session && m_session->user.id == user->id) {
        Session updated = *m_session;
        updated.user = *user;
        co_await saveSession(updated);
    }
    notify(AuthChangeEvent::UserUpdated);
    co_return *user;
}

QCoro::Task<> SupabaseClient::unlinkIdentity(UserIdentity identity)
{
    requireInitialized();
    const auto session = co_await freshSession();
    if (!session)
        throw AuthException(u"Auth session missing!"_s, u"400"_s);
    // The session's copy of the user is not changed here, so it still lists the identity until
    // getUser or another answer replaces it.
    co_await authRequest("DELETE",
                         u"user/identities/"_s + QString::fromLatin1(QUrl::toPercentEncoding(identity.identityId)), {},
                         {}, session->accessToken);
}

QCoro::Task<Session> SupabaseClient::refreshSession()
{
    requireInitialized();
    if (!m_session)
        throw AuthException(u"Auth session missing!"_s, u"400"_s);
    // Asks for new tokens however long the old ones are valid, and unlike freshSession passes a
    // failure on to the caller.
    co_return co_await doRefresh(m_session->refreshToken);
}

// Runs at most one refresh at a time. A call made meanwhile ignores its own refreshToken and
// shares the running result or failure, so one token is not sent twice in parallel. It saves and
// announces the new session itself, and on a rejection signs out, so callers need do neither.
QCoro::Task<Session> SupabaseClient::doRefresh(QString refreshToken)
{
    if (m_refreshing) {
        // A copy, because m_refreshing is emptied before the result is delivered.
        const OneShot<Session> running = *m_refreshing;
        co_return co_await running;
    }
    OneShot<Session> done;
    m_refreshing = done;
    std::exception_ptr failure;
    bool rejected = false;
    QString reason;
    std::optional<Session> fresh;
    try {
        const QJsonObject body{{u"refresh_token"_s, refreshToken}};
        const QString grant = u"refresh_token"_s;
        const QString answer = u"refresh"_s;
        fresh = co_await tokenGrant(grant, body, answer);
    } catch (const AuthException &error) {
        failure = std::current_exception();
        rejected = isRejection(error);
        reason = error.toString();
    } catch (const BackendException &error) {
        failure = std::current_exception();
        reason = error.toString();
    }
    // Cleared before done is settled, so a caller that resumes and refreshes again starts a new
    // request instead of joining the finished one.
    m_refreshing.reset();
    // A sign-in or sign-out that happened meanwhile wins over this refresh.
    const bool stillCurrent = m_session && m_session->refreshToken == refreshToken;
    if (failure) {
        // The sign-out is complete before done.fail releases the waiting callers, so they find
        // m_session already empty. A rejected token that is no longer the current one signs nobody
        // out.
        if (rejected && stillCurrent) {
            logLine(kTag + u"Session refresh rejected, signing out: "_s + reason);
            co_await removeSession();
            notify(AuthChangeEvent::SignedOut);
        } else {
            logLine(kTag + u"Session refresh failed, keeping the session for a later attempt: "_s + reason);
        }
        done.fail(failure);
        std::rethrow_exception(failure);
    }
    if (stillCurrent) {
        co_await saveSession(*fresh);
        notify(AuthChangeEvent::TokenRefreshed);
    }
    // If another sign-in replaced the session meanwhile, callers get that one, and the refreshed
    // tokens are not stored.
    const Session result = m_session ? *m_session : *fresh;
    done.complete(result);
    co_return result;
}

// Does not pass on a BackendException from the refresh. The result can be empty even if there was
// a session at the start, because a rejected refresh signs out, so callers have to check it.
QCoro::Task<std::optional<Session>> SupabaseClient::freshSession()
{
    if (!m_session)
        co_return std::nullopt;
    // With 90 seconds left the token is used as it is; with 89 it is refreshed first.
    if (m_session->expiresAt - nowSecs() >= kExpiryMarginSecs)
        co_return std::optional<Session>(m_session); // a copy: QCoro moves from lvalues
    try {
        co_await doRefresh(m_session->refreshToken);
    } catch (const BackendException &) {
        // Network trouble keeps the old session (the request may still fail on its own);
        // a rejection has already signed out.
    }
    co_return std::optional<Session>(m_session); // a copy: QCoro moves from lvalues
}

void SupabaseClient::onTick()
{
    if (!m_session || m_refreshing)
        return;
    const qint64 msLeft = m_session->expiresAt * 1000 - AppRoot::current().scheduler().now().toMSecsSinceEpoch();
    // Whole ticks are compared: 120000 ms left gives 4 and waits, 119999 ms gives 3 and refreshes.
    // That is ahead of the 90 second margin, so requests seldom have to wait for a refresh. An
    // expired session gives zero or less and is refreshed too.
    if (msLeft / kTickMs > kTickThreshold)
        return;
    // No captures, for the same reason as in handleIncomingLink: the coroutine outlives this
    // lambda object.
    const auto run = [](SupabaseClient *client, QString token) -> QCoro::Task<> {
        try {
            co_await client->doRefresh(token);
        } catch (const BackendException &) {
            // Logged by doRefresh; the next tick tries again.
        }
    };
    start(run(this, m_session->refreshToken));
}

QCoro::Task<QJsonValue> SupabaseClient::restRequest(QByteArray verb, QString path, QByteArray query, QJsonValue body,
                                                    QList<QByteArray> prefer)
{
    requireInitialized();
    QUrl url = m_transport->endpoint(u"/rest/v1/"_s + path);
    // StrictMode uses the query as given, so the caller must have encoded it already.
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    const QByteArray key = m_transport->publishableKey();
    QByteArray payload;
    // Null and undefined send an empty body. Anything else must be an array or an object; a bare
    // string or number would go out as {}.
    if (!body.isUndefined() && !body.isNull()) {
        payload = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    }
    HttpResponse response;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Asked for again on each pass, so the second attempt picks up the token refreshed after a
        // 401.
        const auto session = co_await freshSession();
        QList<QPair<QByteArray, QByteArray>> headers{
            {"apikey", key},
            {"Authorization", "Bearer " + (session ? session->accessToken.toUtf8() : key)},
            {"X-Client-Info", "tidelark-qt/0.1"},
            {"Accept", "application/json"},
        };
        // PostgREST reads the schema name from Accept-Profile on reads and from Content-Profile on
        // writes.
        if (verb == "GET" || verb == "HEAD") {
            headers.append(qMakePair(QByteArray("Accept-Profile"), QByteArray("public")));
        } else {
            headers.append(qMakePair(QByteArray("Content-Profile"), QByteArray("public")));
            headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        }
        if (!prefer.isEmpty())
            headers.append(qMakePair(QByteArray("Prefer"), prefer.join(',')));
        response = co_await m_transport->send(verb, url, headers, payload);
        // An access token the server no longer accepts: refresh once and try again.
        if (response.status == 401 && session && attempt == 0) {
            try {
                // The second attempt is made even if this fails. After a rejection the session is
                // gone and the request goes out with the publishable key; after network trouble it
                // carries the old token again. A second 401 is not retried and ends in the
                // exception below.
                co_await doRefresh(session->refreshToken);
            } catch (const BackendException &) {
            }
            continue;
        }
        break;
    }
    // Parsed before the status is looked at, because a failed request describes its error in JSON
    // too.
    const QJsonValue json = BackendTransport::parseJson(response.body);
    if (response.status >= 200 && response.status < 300)
        co_return json;
    const QJsonObject error = json.toObject();
    QString message = error.value(u"message"_s).toString();
    if (message.isEmpty())
        message = u"Request failed with status "_s + QString::number(response.status);
    // Going through QVariant turns a numeric code into text as well, which toString on the JSON
    // value would leave empty.
    throw PostgrestException(message, error.value(u"code"_s).toVariant().toString(),
                             optionalString(error, u"details"_s), optionalString(error, u"hint"_s), response.status);
}

QCoro::Task<QJsonValue> SupabaseClient::rpc(QString function, QJsonObject params)
{
    // An empty params still sends {}, since an empty object is not null.
    co_return co_await restRequest("POST", u"rpc/"_s + QString::fromLatin1(QUrl::toPercentEncoding(function)), {},
                                   params, {});
}
