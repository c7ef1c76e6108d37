#pragma once

#include <QString>

/// The result code a screen shows for a failed sign-in, registration or reset: the lower-cased
/// text is searched for known pieces in a fixed order and the first match decides
/// ("authErrorInvalidCredentials", ... "authErrorNetwork"). A text matching nothing is passed on
/// trimmed, so a backend message such as "Sign-in timed out. Please try again." reaches the
/// screen unchanged; a blank text gives "authErrorGeneric".
[[nodiscard]] QString friendlyAuthError(const QString &text);
