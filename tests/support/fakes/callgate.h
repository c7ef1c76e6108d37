#pragma once

#include <QString>
#include <QStringList>

#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <stdexcept>

/// Lets a test decide when a fake's asynchronous call finishes, and how. While `holding` is
/// false calls go straight through; while it is true each call waits in arrival order until
/// the test releases or fails it, so any interleaving can be played deliberately.
class CallGate
{
public:
    bool holding = false;

    CallGate() = default;
    CallGate(const CallGate &) = delete;
    CallGate &operator=(const CallGate &) = delete;
    /// Calls still waiting fail, so their callers unwind instead of leaking their frames.
    ~CallGate() { failAll(); }

    /// Fails every waiting call (including calls started meanwhile).
    void failAll()
    {
        holding = false;
        while (!m_pending.empty()) {
            const std::shared_ptr<Entry> entry = m_pending.front();
            m_pending.pop_front();
            entry->error = std::make_exception_ptr(std::runtime_error("the call was abandoned"));
            entry->handle.resume();
        }
    }

    struct Entry
    {
        QString name;
        std::coroutine_handle<> handle;
        std::exception_ptr error;
    };

    /// co_await gate.pass(u"signIn"_s) inside a fake call.
    [[nodiscard]] auto pass(QString name)
    {
        struct Awaiter
        {
            CallGate *gate;
            std::shared_ptr<Entry> entry;
            bool await_ready() const noexcept { return !gate->holding; }
            void await_suspend(std::coroutine_handle<> handle)
            {
                entry->handle = handle;
                gate->m_pending.push_back(entry);
            }
            void await_resume() const
            {
                if (entry->error)
                    std::rethrow_exception(entry->error);
            }
        };
        return Awaiter{this, std::make_shared<Entry>(Entry{std::move(name), {}, {}})};
    }

    [[nodiscard]] QStringList pending() const
    {
        QStringList names;
        for (const auto &e : m_pending)
            names << e->name;
        return names;
    }

    /// Finishes the oldest waiting call of that name; false when there is none.
    bool release(const QString &name) { return finish(name, nullptr); }
    /// Makes the oldest waiting call of that name throw error.
    bool fail(const QString &name, std::exception_ptr error) { return finish(name, std::move(error)); }

private:
    bool finish(const QString &name, std::exception_ptr error)
    {
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if ((*it)->name != name)
                continue;
            const std::shared_ptr<Entry> entry = *it;
            m_pending.erase(it);
            entry->error = std::move(error);
            entry->handle.resume();
            return true;
        }
        return false;
    }

    std::deque<std::shared_ptr<Entry>> m_pending;
};
