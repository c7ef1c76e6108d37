// The tidelark:// registration written to and read back from this user's registry.
#include "linkscheme.h"
#include "registry.h"
#include "wintest.h"

#include <string>

namespace {

// Relative to HKEY_CURRENT_USER, where the registry helpers work, so no administrator rights are
// needed.
const std::wstring kKey = L"Software\\Classes\\tidelark";

} // namespace

WIN_TEST(registrationWritesTheSchemeKeys)
{
    struct Case
    {
        const char *label;
        std::wstring executable;
    };
    const Case cases[] = {
        {"spaces in the path", L"C:\\Program Files\\Tidelark App\\tidelark.exe"},
        {"non-ASCII and spaces", L"C:\\Users\\\u041e\u043b\u0435\u043d\u0430 \u00c1lvarez\\Tidelark\\tidelark.exe"},
    };
    for (const Case &c : cases) {
        // Starts each row without the key, so values left by the row before cannot make it pass.
        registry::removeTree(kKey.c_str());
        CHECK_CASE(winhost::registerLinkScheme(c.executable), c.label);
        // An absent value reads as "<missing>", so a match here and below also shows that the
        // value was written.
        CHECK_CASE(registry::readString(kKey, nullptr) == L"URL:Tidelark link", c.label);
        CHECK_CASE(registry::readString(kKey, L"URL Protocol") == L"", c.label);
        CHECK_CASE(registry::readString(kKey + L"\\DefaultIcon", nullptr) == L"\"" + c.executable + L"\",0", c.label);
        // The quotes keep a path such as C:\Program Files\... in one piece when the shell splits
        // the command, and keep the link that replaces %1 a single argument.
        const std::wstring command = L"\"" + c.executable + L"\" \"%1\"";
        CHECK_CASE(registry::readString(kKey + L"\\shell\\open\\command", nullptr) == command, c.label);
        CHECK_CASE(winhost::registeredLinkSchemeCommand() == command, c.label);
    }
    registry::removeTree(kKey.c_str());
}

// The second call finds a command for another path and must replace it, not settle for a
// registration that already exists.
WIN_TEST(firstStartRegistersAndAMovedProgramUpdates)
{
    registry::removeTree(kKey.c_str());
    CHECK(winhost::registeredLinkSchemeCommand().empty());
    const std::wstring old = L"C:\\Old Place\\tidelark.exe";
    CHECK(winhost::ensureLinkScheme(old));
    CHECK(winhost::registeredLinkSchemeCommand() == L"\"C:\\Old Place\\tidelark.exe\" \"%1\"");

    const std::wstring current = winhost::currentExecutable();
    CHECK(!current.empty());
    CHECK(winhost::ensureLinkScheme(current));
    CHECK(winhost::registeredLinkSchemeCommand() == L"\"" + current + L"\" \"%1\"");
    registry::removeTree(kKey.c_str());
}

WIN_TEST(unquotablePathIsRefused)
{
    registry::removeTree(kKey.c_str());
    CHECK(!winhost::registerLinkScheme(L""));
    // Put between quotes, this path would give "C:\a" "evil.exe" "%1": the program would become
    // C:\a and the rest its arguments.
    CHECK(!winhost::registerLinkScheme(L"C:\\a\" \"evil.exe"));
    // A refusal must come before the first write, leaving no command behind.
    CHECK(winhost::registeredLinkSchemeCommand().empty());
}

WIN_TEST_MAIN()
