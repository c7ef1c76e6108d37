// Command-line splitting and the UTF-16 to UTF-8 conversion of entry-point arguments.
#include "arguments.h"
#include "wintest.h"

#include <string>
#include <vector>

using winhost::entryPointArguments;
using winhost::toUtf8;

// Each row is a whole command line as the system hands it over; the program path in front must not
// appear in the result, while order and empty arguments must survive.
WIN_TEST(argumentsAreSplitAndConverted)
{
    struct Case
    {
        const char *label;
        const wchar_t *commandLine;
        // Written as UTF-8 bytes: the emoji row, one surrogate pair in UTF-16, becomes the four
        // bytes f0 9f 8e a7.
        std::vector<std::string> expected;
    };
    // In the last row the z ends the \xD800 escape; a hex digit in its place would be read as part
    // of the number.
    const Case cases[] = {
        {"program path only", L"C:\\Tidelark\\tidelark.exe", {}},
        {"quoted path with spaces is dropped", L"\"C:\\Program Files\\Tidelark\\tidelark.exe\" a b", {"a", "b"}},
        {"Cyrillic",
         L"tidelark.exe \u041f\u0440\u0438\u0432\u0456\u0442 \u0441\u0432\u0456\u0442",
         {"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd1\x96\xd1\x82", "\xd1\x81\xd0\xb2\xd1\x96\xd1\x82"}},
        {"emoji (a surrogate pair)", L"tidelark.exe \U0001F3A7news", {"\xf0\x9f\x8e\xa7news"}},
        {"quoted argument keeps its space", L"tidelark.exe \"two words\" x", {"two words", "x"}},
        {"escaped quote inside", L"tidelark.exe \"say \\\"hi\\\"\"", {"say \"hi\""}},
        {"empty quoted arguments stay, in order", L"tidelark.exe \"\" b \"\"", {"", "b", ""}},
        {"callback link",
         L"tidelark.exe tidelark://login-callback?code=abc&x=1",
         {"tidelark://login-callback?code=abc&x=1"}},
        {"lone surrogate gives an empty text, neighbours kept", L"tidelark.exe a \xD800z b", {"a", "", "b"}},
    };
    for (const Case &c : cases)
        CHECK_CASE(entryPointArguments(c.commandLine) == c.expected, c.label);
}

WIN_TEST(noCommandLineGivesNoArguments)
{
    CHECK(entryPointArguments(nullptr).empty());
}

// Malformed input in either direction gives an empty text, not replacement characters, so a caller
// cannot tell a failed conversion from an empty source.
WIN_TEST(conversionRoundTripsAndFailsEmpty)
{
    CHECK(toUtf8(L"") == "");
    CHECK(toUtf8(L"caf\u00e9") == "caf\xc3\xa9");
    CHECK(toUtf8(std::wstring(L"\xDC00")) == "");
    CHECK(winhost::toUtf16("\xd0\x9f") == L"\u041f");
    CHECK(winhost::toUtf16("\xff\xfe") == L"");
}

WIN_TEST_MAIN()
