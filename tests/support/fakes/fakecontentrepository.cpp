/*
 * Turns each content call into a PendingCall that the test finds in a public list and settles by
 * hand. The methods write their arguments as strings and hand them to wait, which appends the call
 * and suspends until succeed or fail resumes it. Settled calls stay in their lists, so
 * pendingCount and the destructor check isSettled. getProfile alone can answer without waiting.
 */
#include "fakecontentrepository.h"

#include "data/backend/backenderrors.h"

using namespace Qt::StringLiterals;

// Lets the PendingCall template in the header raise a BackendException without naming that type
// there.
void failWithBackendException(std::exception_ptr &out, const QString &message)
{
    out = std::make_exception_ptr(BackendException(message));
}

namespace {

QString orNone(const std::optional<QString> &value)
{
    return value.value_or(u"<none>"_s);
}

} // namespace

FakeContentRepository::FakeContentRepository() = default;

// A call the test never finished would leave the awaiting handler's frames behind (a leak
// LeakSanitizer reports): fail them so the handlers unwind. Failing one may start another.
FakeContentRepository::~FakeContentRepository()
{
    // A failed handler may start a call in a list already passed, which the next round catches. A
    // round that fails nothing ends the loop, and the limit of 100 stops a handler that retries
    // forever.
    for (int round = 0; round < 100; ++round) {
        bool failed = false;
        const auto failAll = [&failed](const auto &calls) {
            // Failing a call resumes its handler at once, and that may append to this very list;
            // iterating over a copy keeps the iterators valid.
            const auto copy = calls;
            for (const auto &call : copy) {
                if (!call->isSettled()) {
                    call->fail(u"The fake repository went away."_s);
                    failed = true;
                }
            }
        };
        failAll(userFeedCalls);
        failAll(articlesCalls);
        failAll(originalsCalls);
        failAll(segmentsCalls);
        failAll(savedArticlesCalls);
        failAll(saveCalls);
        failAll(removeCalls);
        failAll(profileCalls);
        if (!failed)
            break;
    }
}

// The call is listed before the wait begins, so the test can find it while the caller is
// suspended. The local shared_ptr keeps it alive even if the test clears the list.
template<typename T>
QCoro::Task<T> FakeContentRepository::wait(PendingCalls<T> &calls, QStringList args)
{
    auto call = std::make_shared<PendingCall<T>>(std::move(args));
    calls.append(call);
    co_return co_await *call;
}

QCoro::Task<QList<Article>> FakeContentRepository::getUserFeed(QStringList categories, QString language,
                                                               std::optional<QString> region)
{
    const QStringList args{categories.join(u','), language, orNone(region)};
    co_return co_await wait(userFeedCalls, args);
}

QCoro::Task<QList<Article>> FakeContentRepository::getArticles(std::optional<QStringList> categories, QString language,
                                                               std::optional<bool> isHot)
{
    const QString hot = isHot ? (*isHot ? u"true"_s : u"false"_s) : u"<none>"_s;
    const QStringList args{categories ? categories->join(u',') : u"<none>"_s, language, hot};
    co_return co_await wait(articlesCalls, args);
}

QCoro::Task<QList<Article>> FakeContentRepository::fetchOriginalArticles(QString language)
{
    const QStringList args{language};
    co_return co_await wait(originalsCalls, args);
}

QCoro::Task<QList<DailySegment>> FakeContentRepository::getDailySegments(QString language)
{
    const QStringList args{language};
    co_return co_await wait(segmentsCalls, args);
}

QCoro::Task<> FakeContentRepository::saveArticle(QString articleId)
{
    const QStringList args{articleId};
    // The CallDone result is dropped; awaiting still matters, since it rethrows the error given to
    // fail.
    co_await wait(saveCalls, args);
}

QCoro::Task<> FakeContentRepository::removeSavedArticle(QString articleId)
{
    const QStringList args{articleId};
    co_await wait(removeCalls, args);
}

QCoro::Task<QList<Article>> FakeContentRepository::fetchSavedArticles()
{
    const QStringList args{};
    co_return co_await wait(savedArticlesCalls, args);
}

QCoro::Task<std::optional<QJsonObject>> FakeContentRepository::getProfile(std::optional<QString> userId)
{
    ++profileReads;
    // A copy: QCoro's co_return of a named lvalue moves from it, which would empty the member.
    if (!holdProfile)
        co_return std::optional<QJsonObject>(profile);
    // A held read returns what the test passes to succeed, not the profile member, and clearing
    // holdProfile later doesn't finish it.
    const QStringList args{orNone(userId)};
    co_return co_await wait(profileCalls, args);
}

int FakeContentRepository::pendingCount() const
{
    int count = 0;
    const auto add = [&count](const auto &calls) {
        for (const auto &call : calls)
            count += call->isSettled() ? 0 : 1;
    };
    add(userFeedCalls);
    add(articlesCalls);
    add(originalsCalls);
    add(segmentsCalls);
    add(savedArticlesCalls);
    add(saveCalls);
    add(removeCalls);
    add(profileCalls);
    return count;
}
