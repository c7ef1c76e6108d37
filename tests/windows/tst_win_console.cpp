// The console decision on fakes, and real runs of the host under Wine: output through a
// console it inherits and through a pipe its parent hands over.
#include "console.h"
#include "probe.h"
#include "wintest.h"

#include <windows.h>

#include <string>
#include <vector>

using winhost::ConsoleOutcome;

namespace {

// Stands in for the system: the fields fix the answers, and the log keeps the order of allocation,
// reopening, duplication and syncing. Attaching and the two queries leave no entry, so an expected
// list names none of them.
struct FakeConsoleOs final : winhost::ConsoleOs
{
    bool parentConsole = false;
    bool debugger = false;
    bool allocates = true;
    bool reopens = true;
    // One answer for both descriptors; a case with only one of them redirected cannot be expressed
    // here.
    bool usableStreams = false;
    std::vector<std::string> calls;

    bool attachToParent() override { return parentConsole; }
    bool debuggerPresent() override { return debugger; }
    bool allocate() override
    {
        calls.push_back("allocate");
        return allocates;
    }
    bool streamUsable(int) override { return usableStreams; }
    bool reopenOnConsole(int fd) override
    {
        calls.push_back("reopen " + std::to_string(fd));
        return reopens;
    }
    bool duplicate(int from, int to) override
    {
        calls.push_back("dup " + std::to_string(from) + ">" + std::to_string(to));
        return true;
    }
    void syncStreams() override { calls.push_back("sync"); }
};

} // namespace

// Compares the outcome and the exact sequence of calls, so a step that is added, dropped or moved
// fails the case even when the outcome stays the same.
WIN_TEST(consoleDecision)
{
    using Calls = std::vector<std::string>;
    struct Case
    {
        const char *label;
        bool parent, debugger, allocates, reopens, usable;
        ConsoleOutcome outcome;
        Calls calls;
    };
    // A parent console wins over a debugger: the second row has both and logs no allocation.
    // Usable streams are kept when attaching but replaced on an allocated console. When reopening
    // fails, descriptor 1 is the source for both duplicates, giving "dup 1>1" and then "dup 1>2",
    // and the outcome is still Allocated.
    const Case cases[] = {
        {"parent console: attach, streams onto it",
         true,
         false,
         true,
         true,
         false,
         ConsoleOutcome::Attached,
         {"reopen 1", "reopen 2", "sync"}},
        {"parent console, streams already redirected: kept",
         true,
         true,
         true,
         true,
         true,
         ConsoleOutcome::Attached,
         {"sync"}},
        {"no parent, no debugger (shell link): nothing", false, false, true, true, false, ConsoleOutcome::None, {}},
        {"no parent, debugger: allocate",
         false,
         true,
         true,
         true,
         false,
         ConsoleOutcome::Allocated,
         {"allocate", "reopen 1", "reopen 2", "sync"}},
        {"allocated console even over redirected streams",
         false,
         true,
         true,
         true,
         true,
         ConsoleOutcome::Allocated,
         {"allocate", "reopen 1", "reopen 2", "sync"}},
        {"reopen fails: descriptors duplicated from standard output",
         false,
         true,
         true,
         false,
         false,
         ConsoleOutcome::Allocated,
         {"allocate", "reopen 1", "dup 1>1", "reopen 2", "dup 1>2", "sync"}},
        {"allocation refused: nothing more", false, true, false, true, false, ConsoleOutcome::None, {"allocate"}},
    };
    for (const Case &c : cases) {
        // A new fake for each row, so the log starts empty.
        FakeConsoleOs os;
        os.parentConsole = c.parent;
        os.debugger = c.debugger;
        os.allocates = c.allocates;
        os.reopens = c.reopens;
        os.usableStreams = c.usable;
        CHECK_CASE(winhost::setUpConsole(os) == c.outcome, c.label);
        CHECK_CASE(os.calls == c.calls, c.label);
    }
}

WIN_TEST(hostPrintsToTheConsoleItInherits)
{
    // A console of our own, so the host (a GUI program) has a parent console to attach to
    // and we can read back what it wrote there.
    FreeConsole();
    if (!CHECK(AllocConsole()))
        return;
    // Not captured, so the probe inherits the console allocated above. The quotes keep the two
    // words one argument and therefore one printed line.
    const probe::Result run = probe::run(L"echo \"\u041f\u0440\u0438\u0432\u0456\u0442, console\"", false);
    CHECK(run.started);
    CHECK(run.exitCode == 0);

    // CONOUT$ names the console's active screen buffer even when this process's own standard
    // output is redirected. Read access is needed for the calls below.
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!CHECK(screen != INVALID_HANDLE_VALUE) || !CHECK(GetConsoleScreenBufferInfo(screen, &info)))
        return;
    // Covers every row from the top through the cursor's: with 80 columns and the cursor on row 1,
    // that is 80 * 2 = 160 cells.
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwCursorPosition.Y + 1);
    std::wstring text(cells, L' ');
    DWORD read = 0;
    // Rows arrive joined, padded with blanks and without line breaks, which is why the check below
    // searches for a word instead of comparing lines.
    CHECK(ReadConsoleOutputCharacterW(screen, text.data(), cells, COORD{0, 0}, &read));
    CloseHandle(screen);
    FreeConsole();
    // The console shows the text in the console's code page; the Latin part is what every
    // code page keeps.
    CHECK(text.find(L"console") != std::wstring::npos);
}

// The pipe must receive all the output, in UTF-8 and unchanged by any console code page. The last
// argument is empty and still prints its own line, hence the two line ends at the close.
WIN_TEST(redirectedOutputStaysRedirected)
{
    const probe::Result run = probe::run(L"echo first \"\u0441\u0432\u0456\u0442 \U0001F3A7\" \"\"", true);
    CHECK(run.started);
    CHECK(run.exitCode == 0);
    // Either line ending is accepted, since a stream in text mode turns \n into \r\n.
    CHECK(run.output == "first\n\xd1\x81\xd0\xb2\xd1\x96\xd1\x82 \xf0\x9f\x8e\xa7\n\n"
          || run.output == "first\r\n\xd1\x81\xd0\xb2\xd1\x96\xd1\x82 \xf0\x9f\x8e\xa7\r\n\r\n");
}

WIN_TEST_MAIN()
