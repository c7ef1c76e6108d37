#pragma once

#include "authtypes.h"
#include "secretstore.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

/// Keeps the session and the pending PKCE verifier between runs in the secret store, under
/// "sb-<ref>-auth-token" and "sb-<ref>-auth-token-code-verifier". Failed writes and removals
/// are logged, not thrown: a session that cannot be stored still serves this run. Each call
/// copies what it needs before its first wait, so it may finish after the store's owner is gone.
class SessionStore
{
public:
    SessionStore() = default;
    SessionStore(std::shared_ptr<SecretStore> store, QString key);

    [[nodiscard]] const QString &key() const { return m_key; }

    /// The stored session, or none. One that cannot be read or has no explicit expiry is not
    /// trusted: it is removed. Read failures of the store are thrown.
    QCoro::Task<std::optional<Session>> load(qint64 nowSecs);
    QCoro::Task<> save(Session session);
    /// Removes both the session and the verifier.
    QCoro::Task<> clear();

    QCoro::Task<std::optional<QString>> readVerifier();
    QCoro::Task<> writeVerifier(QString verifier);
    QCoro::Task<> removeVerifier();

private:
    [[nodiscard]] QString verifierKey() const { return m_key + QStringLiteral("-code-verifier"); }

    std::shared_ptr<SecretStore> m_store;
    QString m_key;
};
