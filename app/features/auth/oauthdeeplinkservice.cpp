#include "oauthdeeplinkservice.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "core/scheduler.h"
#include "data/backend/supabaseclient.h"
#include "main/approot.h"
#include "platform/deeplinkreceiver.h"

#include <QSet>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

QList<QPair<QString, QString>> formItems(const QString &encoded)
{
    QString text = encoded;
    text.replace(u'+', u"%20"_s);
    return QUrlQuery(text).queryItems(QUrl::FullyDecoded);
}

bool hasCallbackKey(const QString &encoded)
{
    static const QSet<QString> keys{u"code"_s, u"access_token"_s, u"error"_s, u"error_description"_s};
    for (const auto &[key, value] : formItems(encoded)) {
        if (keys.contains(key))
            return true;
    }
    return false;
}

} // namespace

OAuthDeepLinkService::OAuthDeepLinkService(SupabaseClient &client, DeepLinkReceiver &receiver, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_receiver(receiver)
{
}

QUrl OAuthDeepLinkService::normalize(const QString &link)
{
    QString text = link.trimmed();
    static const QStringList encoded{u"%3F"_s, u"%3D"_s, u"%26"_s};
    for (const QString &marker : encoded) {
        if (text.contains(marker, Qt::CaseInsensitive)) {
            text = QUrl::fromPercentEncoding(text.toUtf8());
            break;
        }
    }
    return QUrl(text, QUrl::TolerantMode);
}

bool OAuthDeepLinkService::isAuthCallback(const QUrl &link)
{
    // Only our own callback: any other link, even one of our scheme, is ignored.
    if (!link.isValid() || link.scheme().compare(u"tidelark"_s, Qt::CaseInsensitive) != 0
        || link.host().compare(u"login-callback"_s, Qt::CaseInsensitive) != 0)
        return false;
    return hasCallbackKey(link.query(QUrl::FullyEncoded)) || hasCallbackKey(link.fragment(QUrl::FullyEncoded));
}

QString OAuthDeepLinkService::redacted(const QUrl &link)
{
    static const QSet<QString> shown{u"error"_s, u"error_code"_s, u"error_description"_s, u"type"_s, u"sb"_s};
    const auto clean = [](const QString &encoded) {
        QStringList parts;
        for (const auto &[key, value] : formItems(encoded))
            parts.append(key + u'=' + (shown.contains(key) ? value : u"***"_s));
        return parts.join(u'&');
    };
    QUrl copy = link;
    if (copy.hasQuery())
        copy.setQuery(clean(copy.query(QUrl::FullyEncoded)));
    if (copy.hasFragment())
        copy.setFragment(clean(copy.fragment(QUrl::FullyEncoded)));
    return copy.toString(QUrl::PrettyDecoded);
}

QCoro::Task<> OAuthDeepLinkService::initialize()
{
    if (m_initialized)
        co_return;
    m_initialized = true;
    // The subscription's context is this service: the client stops calling once it is gone.
    m_authSubscription = m_client.onAuthStateChange(
        this,
        [this](const AuthState &state) {
            if (state.event == AuthChangeEvent::SignedIn && state.session)
                completeOk();
        },
        [this](std::exception_ptr error) {
            logTagged(kTag, u"auth stream error: "_s + BackendException::describe(error));
            completeError(error);
        });
    connect(&m_receiver, &DeepLinkReceiver::linkReceived, this, [this](const QString &link) { start(onUri(link)); });
    connect(&m_receiver, &DeepLinkReceiver::errorOccurred, this,
            [](const QString &error) { logTagged(kTag, u"deep link receiver error: "_s + error); });
    try {
        if (const auto initial = m_receiver.initialLink())
            co_await onUri(*initial);
    } catch (const std::exception &error) {
        logTagged(kTag, u"initial link read failed: "_s + failureText(error));
    } catch (const HandlerCancelled &) {
        // The service went away during start-up; start-up itself goes on.
    }
}

QCoro::Task<> OAuthDeepLinkService::onUri(QString text)
{
    const QUrl link = normalize(text);
    logTagged(kTag, u"incoming link: "_s + redacted(link));
    if (!isAuthCallback(link))
        co_return;
    const HandlerScope live(*this);
    // The client's own link detection goes first; a code handed to both is exchanged once.
    m_client.handleIncomingLink(link);
    co_await live(AppRoot::current().scheduler().delay(kClientFirst));
    if (m_client.currentSession()) {
        completeOk();
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await m_client.getSessionFromUrl(link);
    } catch (...) {
        failure = std::current_exception();
    }
    live.check();
    if (!failure) {
        completeOk();
        co_return;
    }
    logTagged(kTag, u"link exchange failed: "_s + BackendException::describe(failure) + u"\nstack unavailable"_s);
    completeError(failure);
}

QCoro::Task<> OAuthDeepLinkService::waitForSession()
{
    if (m_client.currentSession())
        co_return;
    // A newer wait replaces an older one; the older runs into its own time-out.
    OneShot<> pending;
    m_pending = pending;
    TimerHandle timer = AppRoot::current().scheduler().singleShot(kWaitTimeout, this, [pending]() mutable {
        pending.fail(std::make_exception_ptr(AuthException(u"Sign-in timed out. Please try again."_s, u"timeout"_s)));
    });
    // The caller gets the outcome even when the service is gone; only the slot needs the owner.
    const HandlerScope owner(*this);
    std::exception_ptr failure;
    try {
        co_await pending;
    } catch (...) {
        failure = std::current_exception();
    }
    timer.cancel();
    // Only this wait's own slot is cleared, so a newer wait stays pending.
    if (owner.current() && m_pending && m_pending->sameAs(pending))
        m_pending.reset();
    if (failure)
        std::rethrow_exception(failure);
}

void OAuthDeepLinkService::completeOk()
{
    // Completing resumes the waiter at once, which may clear the slot: work on a copy.
    if (m_pending && !m_pending->isDone()) {
        OneShot<> pending = *m_pending;
        pending.complete();
    }
}

void OAuthDeepLinkService::completeError(std::exception_ptr error)
{
    if (m_pending && !m_pending->isDone()) {
        OneShot<> pending = *m_pending;
        pending.fail(std::move(error));
    }
}
