/*
 * Turns the machine's Windows time-zone key into an IANA name. The key is read from the system,
 * looked up in the system's ICU library, and searched for in a built-in table if ICU gives
 * nothing. Failure at any stage is an empty string, which passes through to the caller.
 */
#include "timezonename.h"
#include "arguments.h"
#include "hostlog.h"
#include "systemfunction.h"

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace winhost {

namespace {

// CLDR's "001" territory mapping for the zones most listeners live in.
struct ZonePair
{
    std::string_view windows;
    std::string_view iana;
};
// Searched from the top for an exact, case-sensitive match, so keys must be spelled just as
// Windows spells them. The entries are only a fallback: where ICU knows a key, its answer wins.
constexpr ZonePair kZones[] = {
    {"UTC", "Etc/UTC"},
    {"Dateline Standard Time", "Etc/GMT+12"},
    {"Hawaiian Standard Time", "Pacific/Honolulu"},
    {"Alaskan Standard Time", "America/Anchorage"},
    {"Pacific Standard Time", "America/Los_Angeles"},
    {"US Mountain Standard Time", "America/Phoenix"},
    {"Mountain Standard Time", "America/Denver"},
    {"Central Standard Time", "America/Chicago"},
    {"Central Standard Time (Mexico)", "America/Mexico_City"},
    {"Canada Central Standard Time", "America/Regina"},
    {"SA Pacific Standard Time", "America/Bogota"},
    {"Eastern Standard Time", "America/New_York"},
    {"Venezuela Standard Time", "America/Caracas"},
    {"Atlantic Standard Time", "America/Halifax"},
    {"Pacific SA Standard Time", "America/Santiago"},
    {"E. South America Standard Time", "America/Sao_Paulo"},
    {"Argentina Standard Time", "America/Buenos_Aires"},
    {"Greenwich Standard Time", "Atlantic/Reykjavik"},
    {"GMT Standard Time", "Europe/London"},
    {"Morocco Standard Time", "Africa/Casablanca"},
    {"W. Europe Standard Time", "Europe/Berlin"},
    {"Central Europe Standard Time", "Europe/Budapest"},
    {"Romance Standard Time", "Europe/Paris"},
    {"Central European Standard Time", "Europe/Warsaw"},
    {"W. Central Africa Standard Time", "Africa/Lagos"},
    {"GTB Standard Time", "Europe/Bucharest"},
    {"E. Europe Standard Time", "Europe/Chisinau"},
    {"FLE Standard Time", "Europe/Kiev"},
    {"Egypt Standard Time", "Africa/Cairo"},
    {"South Africa Standard Time", "Africa/Johannesburg"},
    {"Israel Standard Time", "Asia/Jerusalem"},
    {"Turkey Standard Time", "Europe/Istanbul"},
    {"Russian Standard Time", "Europe/Moscow"},
    {"Arab Standard Time", "Asia/Riyadh"},
    {"E. Africa Standard Time", "Africa/Nairobi"},
    {"Iran Standard Time", "Asia/Tehran"},
    {"Arabian Standard Time", "Asia/Dubai"},
    {"Pakistan Standard Time", "Asia/Karachi"},
    {"India Standard Time", "Asia/Calcutta"},
    {"SE Asia Standard Time", "Asia/Bangkok"},
    {"China Standard Time", "Asia/Shanghai"},
    {"Singapore Standard Time", "Asia/Singapore"},
    {"Korea Standard Time", "Asia/Seoul"},
    {"Tokyo Standard Time", "Asia/Tokyo"},
    {"AUS Eastern Standard Time", "Australia/Sydney"},
    {"New Zealand Standard Time", "Pacific/Auckland"},
};

// Loads the library for this one lookup and releases it again. A missing library, a missing
// function and an unknown key all give an empty string, which sends the caller on to the table.
std::string fromSystemIcu(const std::string &windowsKey)
{
    // icu.dll's C interface: ucal_getTimeZoneIDForWindowsID(const UChar*, int32_t, const char*,
    // UChar*, int32_t, UErrorCode*).
    using Lookup = int32_t(__cdecl *)(const wchar_t *, int32_t, const char *, wchar_t *, int32_t, int *);
    // The flag limits the search to the system directory, so an icu.dll beside the program is not
    // picked up.
    const HMODULE icu = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!icu)
        return {};
    std::string name;
    if (const auto lookup = systemFunction<Lookup>(icu, "ucal_getTimeZoneIDForWindowsID")) {
        const std::wstring key = toUtf16(windowsKey);
        wchar_t buffer[128] = {};
        int status = 0;
        // The -1 says the key is null-terminated, and "001" is the code for the whole world, which
        // asks for the zone's default name. The capacity of 127 leaves the last of the 128 zeroed
        // elements untouched.
        const int32_t length = lookup(key.c_str(), -1, "001", buffer, 127, &status);
        // ICU errors are positive, warnings negative and success 0. On overflow ICU returns the
        // length it needed, so the bound also keeps the view inside the buffer.
        if (status <= 0 && length > 0 && length < 128)
            name = toUtf8(std::wstring_view(buffer, static_cast<size_t>(length)));
    }
    // The name is already copied into its own string, so nothing points into the library.
    FreeLibrary(icu);
    return name;
}

} // namespace

std::string windowsTimeZoneKey()
{
    DYNAMIC_TIME_ZONE_INFORMATION info = {};
    if (GetDynamicTimeZoneInformation(&info) == TIME_ZONE_ID_INVALID)
        return {};
    // The key name is the same in every display language, unlike the localised StandardName.
    return toUtf8(info.TimeZoneKeyName);
}

std::string ianaTimeZoneFor(const std::string &windowsKey, bool useSystemIcu)
{
    if (windowsKey.empty())
        return {};
    if (useSystemIcu) {
        // For "W. Europe Standard Time" without ICU this stays empty, and the table gives
        // "Europe/Berlin".
        if (std::string name = fromSystemIcu(windowsKey); !name.empty())
            return name;
    }
    for (const ZonePair &zone : kZones) {
        if (zone.windows == windowsKey)
            return std::string(zone.iana);
    }
    return {};
}

std::string timeZoneName()
{
    const std::string key = windowsTimeZoneKey();
    std::string name = ianaTimeZoneFor(key);
    // A failed key read also arrives here and is logged as an empty name.
    if (name.empty())
        hostLog("[Notifications] Unknown time zone \"%s\"", key.c_str());
    return name;
}

} // namespace winhost
