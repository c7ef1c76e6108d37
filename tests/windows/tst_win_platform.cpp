// The Windows side of the platform facilities: opening links, the time-zone name and toasts.
#include "probe.h"
#include "shellopen.h"
#include "timezonename.h"
#include "toastnotifier.h"
#include "wintest.h"

#include <string>

WIN_TEST(onlyAddressesReachTheShell)
{
    struct Case
    {
        const char *link;
        bool openable;
    };
    const Case cases[] = {
        {"https://tidelark.app/legal", true},
        {"mailto:support@tidelark.app?subject=Hi", true},
        {"tg://msg?text=hello", true},
        {"C:\\Windows\\System32\\calc.exe", false}, // a drive letter is not a scheme
        {"calc.exe", false},
        {"\\\\server\\share\\run.exe", false},
        {"file:///C:/Windows/System32/calc.exe", false},
        {"FILE:///C:/x.exe", false},
        {"https://tidelark.app/\nx", false},
        {"1http://x", false},
        {"", false},
    };
    for (const Case &c : cases)
        CHECK_CASE(winhost::isOpenableLink(c.link) == c.openable, c.link);

    std::string error;
    CHECK(!winhost::openLink("calc.exe", &error));
    CHECK(error == "Refused to open a link that is not an address");
}

WIN_TEST(openingReportsTheSystemsAnswer)
{
    // A scheme of our own whose handler is the host stand-in, which closes at once. Written
    // to the merged classes root: Wine does not look schemes up in the user's own classes.
    HKEY key = nullptr;
    CHECK(RegCreateKeyExW(HKEY_CLASSES_ROOT, L"tidelark-test\\shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS,
                          nullptr, &key, nullptr)
          == ERROR_SUCCESS);
    const std::wstring command = L"\"" + probe::path() + L"\" close \"%1\"";
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    RegSetKeyValueW(HKEY_CLASSES_ROOT, L"tidelark-test", L"URL Protocol", REG_SZ, L"", sizeof(wchar_t));
    std::string error;
    CHECK(winhost::openLink("tidelark-test://hello", &error));
    CHECK(error.empty());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"tidelark-test");
    RegDeleteKeyW(HKEY_CLASSES_ROOT, L"tidelark-test");

    error.clear();
    CHECK(!winhost::openLink("no-such-scheme-here://x", &error));
    CHECK(error.rfind("The system could not open the link (code ", 0) == 0);
}

WIN_TEST(windowsZonesMapToIanaNames)
{
    struct Case
    {
        const char *windows;
        const char *iana;
    };
    const Case cases[] = {
        {"UTC", "Etc/UTC"},
        {"W. Europe Standard Time", "Europe/Berlin"},
        {"FLE Standard Time", "Europe/Kiev"},
        {"Romance Standard Time", "Europe/Paris"},
        {"Eastern Standard Time", "America/New_York"},
        {"Central Standard Time (Mexico)", "America/Mexico_City"},
        {"Tokyo Standard Time", "Asia/Tokyo"},
        {"No Such Standard Time", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        CHECK_CASE(winhost::ianaTimeZoneFor(c.windows, false) == c.iana, c.windows);
}

WIN_TEST(machineTimeZoneIsNamed)
{
    // Wine names the zone of the machine it runs on; whatever it is, the key is read and,
    // when known, mapped to a name with a slash.
    const std::string key = winhost::windowsTimeZoneKey();
    CHECK(!key.empty());
    const std::string name = winhost::timeZoneName();
    CHECK(name.empty() || name.find('/') != std::string::npos);
}

WIN_TEST(toastXmlIsEscaped)
{
    CHECK(winhost::toastXml("Daily <wisdom> & more", "\"Quote\" \x01 it's")
          == L"<toast><visual><binding template=\"ToastGeneric\"><text>Daily &lt;wisdom&gt; &amp; more</text>"
             L"<text>&quot;Quote&quot;  it&apos;s</text></binding></visual></toast>");
    CHECK(winhost::toastXml("\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xb8\xd0\xbd\xd0\xb8", "")
          == L"<toast><visual><binding template=\"ToastGeneric\"><text>\u041d\u043e\u0432\u0438\u043d\u0438</text>"
             L"<text></text></binding></visual></toast>");
}

WIN_TEST(toastWithoutTheApiIsALogLineNotACrash)
{
    // Wine has no toast API: the call must come back false, having logged why.
    CHECK(!winhost::showToast("Tidelark", "Your daily segments are ready"));
}

WIN_TEST_MAIN()
