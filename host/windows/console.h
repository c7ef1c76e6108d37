#pragma once

namespace winhost {

/// The operating-system calls behind the console decision, so the decision can be tested
/// with a fake.
class ConsoleOs
{
public:
    virtual ~ConsoleOs() = default;
    virtual bool attachToParent() = 0;
    virtual bool debuggerPresent() = 0;
    virtual bool allocate() = 0;
    /// Whether the standard stream (1 output, 2 error) already leads somewhere (a pipe or
    /// file the parent handed over); such a stream is left as it is.
    virtual bool streamUsable(int fd) = 0;
    /// Reopens the stream (1 or 2) onto "CONOUT$" for writing.
    virtual bool reopenOnConsole(int fd) = 0;
    /// Makes descriptor `to` a duplicate of `from`.
    virtual bool duplicate(int from, int to) = 0;
    /// Resynchronises the C++ streams with the C ones.
    virtual void syncStreams() = 0;
};

enum class ConsoleOutcome {
    None,      ///< no console: started from a shell link without a debugger
    Attached,  ///< the parent's console
    Allocated, ///< a new console, because a debugger watches and no parent console exists
};

/// Attaches to the parent's console, or with a debugger and no parent console allocates one,
/// then points standard output and error at it (falling back to duplicating descriptors).
ConsoleOutcome setUpConsole(ConsoleOs &os);

/// The real calls.
class Win32ConsoleOs final : public ConsoleOs
{
public:
    bool attachToParent() override;
    bool debuggerPresent() override;
    bool allocate() override;
    bool streamUsable(int fd) override;
    bool reopenOnConsole(int fd) override;
    bool duplicate(int from, int to) override;
    void syncStreams() override;
};

} // namespace winhost
