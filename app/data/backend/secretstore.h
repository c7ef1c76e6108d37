#pragma once

#include <QHash>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

/// Where the client keeps its session and PKCE verifier. Values are secrets: no
/// implementation logs them.
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

/// Kept in memory only (tests, or a run that must leave nothing behind).
class MemorySecretStore final : public SecretStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    [[nodiscard]] const QHash<QString, QString> &values() const { return m_values; }

private:
    QHash<QString, QString> m_values;
};

/// A JSON file readable and writable by the user alone (0600 in a 0700 directory).
/// Throws BackendException when the file cannot be written.
class FileSecretStore final : public SecretStore
{
public:
    explicit FileSecretStore(QString path);
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    [[nodiscard]] const QString &path() const { return m_path; }
    /// The default location: secrets.json in the application's data directory.
    static QString defaultPath();

private:
    QHash<QString, QString> load() const;
    void save(const QHash<QString, QString> &values) const;
    QString m_path;
};

/// The OS keychain through QtKeychain. When no keychain service answers (or answers
/// too slowly) the store switches to a FileSecretStore for the rest of the run and writes
/// one warning line.
class KeychainSecretStore final : public SecretStore
{
public:
    KeychainSecretStore(QString service, QString fallbackPath,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(1500));
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    [[nodiscard]] bool usingFallback() const { return m_fallback != nullptr; }

private:
    void switchToFallback(const QString &reason);
    QString m_service;
    QString m_fallbackPath;
    std::chrono::milliseconds m_timeout;
    std::unique_ptr<FileSecretStore> m_fallback;
};
