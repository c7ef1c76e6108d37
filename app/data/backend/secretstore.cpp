#include "secretstore.h"

#include "backenderrors.h"
#include "core/logging.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key)
{
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> MemorySecretStore::write(QString key, QString value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecretStore::remove(QString key)
{
    m_values.remove(key);
    co_return;
}

FileSecretStore::FileSecretStore(QString path)
    : m_path(std::move(path))
{
}

QString FileSecretStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/secrets.json"_s;
}

QHash<QString, QString> FileSecretStore::load() const
{
    QHash<QString, QString> values;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.value().isString())
            values.insert(it.key(), it.value().toString());
    }
    return values;
}

void FileSecretStore::save(const QHash<QString, QString> &values) const
{
    const QFileInfo info(m_path);
    QDir dir = info.absoluteDir();
    if (!dir.exists()) {
        if (!dir.mkpath(u"."_s))
            throw BackendException(u"Cannot create the secret store directory "_s + dir.path());
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QJsonObject json;
    for (auto it = values.begin(); it != values.end(); ++it)
        json.insert(it.key(), it.value());
    QSaveFile file(m_path);
    // Restrict before any secret is written, not after.
    if (!file.open(QIODevice::WriteOnly))
        throw BackendException(u"Cannot write the secret store "_s + m_path);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
    if (!file.commit())
        throw BackendException(u"Cannot write the secret store "_s + m_path);
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QCoro::Task<std::optional<QString>> FileSecretStore::read(QString key)
{
    const auto values = load();
    auto it = values.constFind(key);
    if (it == values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> FileSecretStore::write(QString key, QString value)
{
    auto values = load();
    values.insert(key, value);
    save(values);
    co_return;
}

QCoro::Task<> FileSecretStore::remove(QString key)
{
    auto values = load();
    if (values.remove(key) > 0)
        save(values);
    co_return;
}

KeychainSecretStore::KeychainSecretStore(QString service, QString fallbackPath, std::chrono::milliseconds timeout)
    : m_service(std::move(service))
    , m_fallbackPath(std::move(fallbackPath))
    , m_timeout(timeout)
{
}

void KeychainSecretStore::switchToFallback(const QString &reason)
{
    if (m_fallback)
        return;
    m_fallback = std::make_unique<FileSecretStore>(m_fallbackPath);
    logLine(u"[Supabase] No keychain service answered ("_s + reason + u"); keeping the session in "_s + m_fallbackPath
            + u", readable by this user only"_s);
}

namespace {
enum class Outcome { Done, NotFound, Unavailable };

struct JobResult
{
    Outcome outcome = Outcome::Unavailable;
    QString text;
    QString reason;
};

// Runs a started keychain job with a time-out; a keychain that never answers counts as none.
QCoro::Task<JobResult> runJob(QKeychain::Job *job, std::chrono::milliseconds timeout)
{
    QPointer<QKeychain::Job> guard(job);
    job->setAutoDelete(false);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    JobResult result;
    if (!finished || !guard) {
        if (guard) {
            // Let it delete itself if it ever finishes.
            QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        }
        result.reason = u"no answer"_s;
        co_return result;
    }
    switch (job->error()) {
    case QKeychain::NoError:
        result.outcome = Outcome::Done;
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job))
            result.text = read->textData();
        break;
    case QKeychain::EntryNotFound: result.outcome = Outcome::NotFound; break;
    default: result.reason = job->errorString(); break;
    }
    job->deleteLater();
    co_return result;
}
} // namespace

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    if (!m_fallback) {
        auto *job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(key);
        const JobResult result = co_await runJob(job, m_timeout);
        if (result.outcome == Outcome::Done)
            co_return result.text;
        if (result.outcome == Outcome::NotFound)
            co_return std::nullopt;
        switchToFallback(result.reason);
    }
    co_return co_await m_fallback->read(key);
}

QCoro::Task<> KeychainSecretStore::write(QString key, QString value)
{
    if (!m_fallback) {
        auto *job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(key);
        job->setTextData(value);
        const JobResult result = co_await runJob(job, m_timeout);
        if (result.outcome != Outcome::Unavailable)
            co_return;
        switchToFallback(result.reason);
    }
    co_await m_fallback->write(key, value);
}

QCoro::Task<> KeychainSecretStore::remove(QString key)
{
    if (!m_fallback) {
        auto *job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(key);
        const JobResult result = co_await runJob(job, m_timeout);
        if (result.outcome != Outcome::Unavailable)
            co_return;
        switchToFallback(result.reason);
    }
    co_await m_fallback->remove(key);
}
