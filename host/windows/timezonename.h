#pragma once

#include <string>

namespace winhost {

/// The machine's time-zone key ("W. Europe Standard Time"), UTF-8; empty when unknown.
[[nodiscard]] std::string windowsTimeZoneKey();

/// The IANA name for a Windows time-zone key ("Europe/Berlin"): through the system's ICU
/// where it has one (Windows 10 1903 and later), else a table of the common zones; empty
/// when neither knows the key.
[[nodiscard]] std::string ianaTimeZoneFor(const std::string &windowsKey, bool useSystemIcu = true);

/// The machine's time-zone name in IANA form; empty when it cannot be told (callers fall
/// back to UTC).
[[nodiscard]] std::string timeZoneName();

} // namespace winhost
