/*
 * Stores one session as compact JSON in a SecretStore, and beside it the verifier of a sign-in
 * that is still under way. save writes what load later reads back; load parses the text, checks it
 * and deletes an entry it cannot use. The verifier has its own key, derived from the session's, so
 * it can be written and removed without touching the session.
 */
#include "sessionstore.h"

#include "backenderrors.h"
#include "core/logging.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {
constexpr auto kTag = u"[Supabase] ";
}

SessionStore::SessionStore(std::shared_ptr<SecretStore> store, QString key)
    : m_store(std::move(store))
    , m_key(std::move(key))
{
}

QCoro::Task<std::optional<Session>> SessionStore::load(qint64 nowSecs)
{
    const auto store = m_store;
    const QString key = m_key;
    const auto stored = co_await store->read(key);
    if (!stored)
        co_return std::nullopt;
    // Text that is not JSON gives an empty object here instead of an error, so a damaged entry
    // ends in the removal below.
    const QJsonObject json = QJsonDocument::fromJson(stored->toUtf8()).object();
    std::optional<Session> session = Session::fromJson(json, nowSecs);
    // A stored session without an explicit expiry is not trusted.
    if (session && json.value(u"expires_at"_s).toInteger(0) > 0)
        co_return session;
    co_await store->remove(key);
    co_return std::nullopt;
}

QCoro::Task<> SessionStore::save(Session session)
{
    const auto store = m_store;
    const QString key = m_key;
    const QString text = QString::fromUtf8(QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact));
    try {
        co_await store->write(key, text);
    } catch (const BackendException &error) {
        logLine(kTag + u"Could not store the session: "_s + error.message());
    }
}

QCoro::Task<> SessionStore::clear()
{
    const auto store = m_store;
    const QString key = m_key;
    const QString verifier = verifierKey();
    try {
        // The session goes first: if this removal throws, the verifier is not tried and stays
        // stored.
        co_await store->remove(key);
        co_await store->remove(verifier);
    } catch (const BackendException &error) {
        logLine(kTag + u"Could not clear the stored session: "_s + error.message());
    }
}

QCoro::Task<std::optional<QString>> SessionStore::readVerifier()
{
    const auto store = m_store;
    co_return co_await store->read(verifierKey());
}

QCoro::Task<> SessionStore::writeVerifier(QString verifier)
{
    const auto store = m_store;
    const QString key = verifierKey();
    try {
        co_await store->write(key, verifier);
    } catch (const BackendException &error) {
        logLine(kTag + u"Could not store the sign-in verifier: "_s + error.message());
    }
}

QCoro::Task<> SessionStore::removeVerifier()
{
    const auto store = m_store;
    const QString key = verifierKey();
    try {
        // A failed removal passes without a log line; the next writeVerifier overwrites whatever
        // was left under the key.
        co_await store->remove(key);
    } catch (const BackendException &) {
    }
}
