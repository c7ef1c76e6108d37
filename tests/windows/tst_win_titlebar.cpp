// The dark title bar rule against real values in this user's registry: the attribute set,
// and re-applied when the system says the colours changed.
#include "darktitlebar.h"
#include "registry.h"
#include "win32window.h"
#include "wintest.h"

#include <windows.h>

#include <optional>
#include <vector>

using winhost::kAppsUseLightTheme;
using winhost::kPersonalizeKey;

namespace {

// The three states the registry value can be in: absent, a number, or a value of the wrong type.
enum class Stored { Missing, Dword, Text };

struct Recorded
{
    DWORD attribute;
    BOOL value;
};

// Records what would reach DwmSetWindowAttribute (Wine does not carry the attribute out).
struct DwmRecorder
{
    std::vector<Recorded> calls;
    HRESULT answer = S_OK;
    // The returned function keeps a pointer to this recorder, so the recorder must outlive
    // whatever holds the function.
    winhost::DwmAttributeSetter setter()
    {
        return [this](HWND, DWORD attribute, const void *value, DWORD size) {
            // A size other than BOOL's is recorded as -1, which equals neither TRUE nor FALSE, so
            // a wrongly sized call fails the value checks.
            calls.push_back({attribute, size == sizeof(BOOL) ? *static_cast<const BOOL *>(value) : -1});
            return answer;
        };
    }
};

// Removing first makes Missing need no branch and clears the type left by the case before. The
// text is "0", which would mean dark if it were wrongly read as a number.
void store(Stored kind, DWORD value)
{
    registry::removeValue(kPersonalizeKey, kAppsUseLightTheme);
    if (kind == Stored::Dword)
        registry::setDword(kPersonalizeKey, kAppsUseLightTheme, value);
    else if (kind == Stored::Text)
        registry::setString(kPersonalizeKey, kAppsUseLightTheme, L"0");
}

class PlainWindow final : public winhost::Win32Window
{
public:
    using Win32Window::Win32Window;
};

} // namespace

// One optional carries two expectations: whether the call reports having applied a theme, and
// which one. Without a value the setter must not be called at all.
WIN_TEST(themeRuleFollowsTheRegistry)
{
    struct Case
    {
        const char *label;
        Stored kind;
        DWORD value;
        std::optional<bool> dark; // nothing: title bar left alone
    };
    const Case cases[] = {
        {"0: apps use the dark theme", Stored::Dword, 0, true},
        {"1: apps use the light theme", Stored::Dword, 1, false},
        {"any other number counts as light", Stored::Dword, 7, false},
        {"missing: left alone", Stored::Missing, 0, std::nullopt},
        {"a text, not a number: left alone", Stored::Text, 0, std::nullopt},
    };
    // STATIC is a system class, so there is nothing to register. The window is never shown; only
    // its handle is needed.
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CHECK(window != nullptr);
    for (const Case &c : cases) {
        store(c.kind, c.value);
        DwmRecorder dwm;
        const bool applied = winhost::applyTitleBarTheme(window, dwm.setter());
        CHECK_CASE(applied == c.dark.has_value(), c.label);
        if (c.dark) {
            CHECK_CASE(dwm.calls.size() == 1, c.label);
            // A failed check does not end the test, so the list is tested again before its first
            // element is read.
            CHECK_CASE(!dwm.calls.empty() && dwm.calls[0].attribute == 20, c.label);
            CHECK_CASE(!dwm.calls.empty() && dwm.calls[0].value == (*c.dark ? TRUE : FALSE), c.label);
        } else {
            CHECK_CASE(dwm.calls.empty(), c.label);
        }
    }
    DestroyWindow(window);
    registry::removeValue(kPersonalizeKey, kAppsUseLightTheme);
}

// The recorder logs the call and then answers with an error: the function must return false after
// exactly one attempt.
WIN_TEST(refusedAttributeIsReportedNotFatal)
{
    store(Stored::Dword, 0);
    DwmRecorder dwm;
    dwm.answer = E_INVALIDARG;
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CHECK(!winhost::applyTitleBarTheme(window, dwm.setter()));
    CHECK(dwm.calls.size() == 1);
    // The system's own call, whatever Wine answers, must not bring the program down.
    winhost::applyTitleBarTheme(window);
    DestroyWindow(window);
    registry::removeValue(kPersonalizeKey, kAppsUseLightTheme);
}

// The count rises from 1 to 2 to 3, showing that creation and each relevant message set the
// attribute exactly once. SendMessageW returns only after the window has handled the message, so
// the checks can follow directly.
WIN_TEST(themeChangeWhileRunningIsApplied)
{
    store(Stored::Dword, 1);
    // Declared before the window, so it is destroyed after it and the setter's pointer stays valid
    // for the window's whole life.
    DwmRecorder dwm;
    PlainWindow window(dwm.setter());
    if (!CHECK(window.createWindow(L"tidelark", POINT{10, 10}, SIZE{320, 200})))
        return;
    CHECK(dwm.calls.size() == 1 && dwm.calls.back().value == FALSE);

    store(Stored::Dword, 0);
    SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    CHECK(dwm.calls.size() == 2 && dwm.calls.back().value == TRUE);

    store(Stored::Dword, 1);
    // This message covers many kinds of settings; the text in its last parameter tells which one
    // changed.
    SendMessageW(window.handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    CHECK(dwm.calls.size() == 3 && dwm.calls.back().value == FALSE);

    // Other setting changes leave it alone.
    SendMessageW(window.handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    // The stored value is the same as before, so only the count can show that nothing was applied
    // again.
    CHECK(dwm.calls.size() == 3);
    registry::removeValue(kPersonalizeKey, kAppsUseLightTheme);
}

WIN_TEST_MAIN()
