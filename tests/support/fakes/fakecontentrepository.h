#pragma once

#include "data/repositories/contentrepository.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

class SupabaseClient;

/// One backend call that stays pending until the test finishes it with succeed() or fail().
/// The waiting handler resumes inside that call, so the test decides the order in which
/// overlapping calls complete.
template<typename T>
class PendingCall
{
public:
    explicit PendingCall(QStringList args)
        : m_args(std::move(args))
    {
    }

    /// What the call was given, in a readable form (see each method of FakeContentRepository).
    [[nodiscard]] const QStringList &args() const { return m_args; }
    [[nodiscard]] bool isSettled() const { return m_settled; }

    void succeed(T value = T())
    {
        m_value = std::move(value);
        settle();
    }
    /// Fails with a BackendException carrying message.
    void fail(const QString &message);
    void fail(std::exception_ptr error)
    {
        m_error = std::move(error);
        settle();
    }

    auto operator co_await()
    {
        struct Awaiter
        {
            PendingCall *call;
            bool await_ready() const noexcept { return call->m_settled; }
            void await_suspend(std::coroutine_handle<> handle) { call->m_waiter = handle; }
            T await_resume()
            {
                if (call->m_error)
                    std::rethrow_exception(call->m_error);
                return std::move(*call->m_value);
            }
        };
        return Awaiter{this};
    }

private:
    void settle()
    {
        Q_ASSERT(!m_settled);
        m_settled = true;
        if (m_waiter)
            std::exchange(m_waiter, {}).resume();
    }

    QStringList m_args;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    bool m_settled = false;
    std::coroutine_handle<> m_waiter;
};

/// The value of a call that gives nothing back.
struct CallDone
{
};

void failWithBackendException(std::exception_ptr &out, const QString &message);

template<typename T>
void PendingCall<T>::fail(const QString &message)
{
    std::exception_ptr error;
    failWithBackendException(error, message);
    fail(std::move(error));
}

template<typename T>
using PendingCalls = QList<std::shared_ptr<PendingCall<T>>>;

/// Content calls that complete when the test says so. Profile reads answer
/// at once from `profile` unless `holdProfile` is set. Nothing reaches a network.
class FakeContentRepository : public ContentRepository
{
public:
    FakeContentRepository();
    ~FakeContentRepository() override;

    // Arguments: categories joined by ",", language, region ("<none>" when absent).
    PendingCalls<QList<Article>> userFeedCalls;
    // Arguments: categories joined by "," ("<none>" when absent), language, isHot
    // ("true", "false" or "<none>").
    PendingCalls<QList<Article>> articlesCalls;
    // Arguments: language.
    PendingCalls<QList<Article>> originalsCalls;
    PendingCalls<QList<DailySegment>> segmentsCalls;
    PendingCalls<QList<Article>> savedArticlesCalls;
    // Arguments: article id.
    PendingCalls<CallDone> saveCalls;
    PendingCalls<CallDone> removeCalls;
    // Arguments: user id ("<none>" when absent).
    PendingCalls<std::optional<QJsonObject>> profileCalls;

    std::optional<QJsonObject> profile;
    bool holdProfile = false;
    int profileReads = 0;

    QCoro::Task<QList<Article>> getUserFeed(QStringList categories, QString language,
                                            std::optional<QString> region) override;
    QCoro::Task<QList<Article>> getArticles(std::optional<QStringList> categories, QString language,
                                            std::optional<bool> isHot = std::nullopt) override;
    QCoro::Task<QList<Article>> fetchOriginalArticles(QString language) override;
    QCoro::Task<QList<DailySegment>> getDailySegments(QString language) override;
    QCoro::Task<> saveArticle(QString articleId) override;
    QCoro::Task<> removeSavedArticle(QString articleId) override;
    QCoro::Task<QList<Article>> fetchSavedArticles() override;
    QCoro::Task<std::optional<QJsonObject>> getProfile(std::optional<QString> userId = std::nullopt) override;

    /// Calls of any kind still waiting.
    [[nodiscard]] int pendingCount() const;

private:
    template<typename T>
    static QCoro::Task<T> wait(PendingCalls<T> &calls, QStringList args);
};
