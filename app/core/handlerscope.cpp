/*
 * Decides whether a handler may go on after a wait, and runs tasks nobody awaits. current() is the
 * test that HandlerScope applies to each awaited result. start() wraps a task in runDetached(),
 * where its exceptions end.
 */
#include "handlerscope.h"

#include "bloc.h"
#include "errortext.h"
#include "logging.h"

using namespace Qt::StringLiterals;

HandlerScope::HandlerScope(QObject &owner)
    : m_owner(&owner)
    , m_ownerCloses(qobject_cast<BlocBase *>(&owner) != nullptr)
{
}

HandlerScope::HandlerScope(QObject &owner, std::function<bool()> stillCurrent)
    : HandlerScope(owner)
{
    m_stillCurrent = std::move(stillCurrent);
}

bool HandlerScope::current() const
{
    // This test must come first: m_stillCurrent may read a counter inside the owner, which is gone
    // once the QPointer is null.
    if (!m_owner)
        return false;
    if (m_ownerCloses && static_cast<const BlocBase *>(m_owner.data())->isClosed())
        return false;
    return !m_stillCurrent || m_stillCurrent();
}

namespace {

QCoro::Task<> runDetached(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const HandlerCancelled &) {
    } catch (const std::exception &error) {
        logLine(u"[Handler] unhandled failure: "_s + failureText(error));
    } catch (...) {
        logLine(u"[Handler] unhandled failure of unknown kind"_s);
    }
}

} // namespace

void start(QCoro::Task<> &&task)
{
    // Dropping the wrapper is safe: a QCoro task frees its own frame when it finishes.
    runDetached(std::move(task));
}
