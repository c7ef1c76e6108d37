#pragma once

#include <QString>

/// Trims a headline and joins its last two words with a non-breaking space (U+00A0), so a
/// line break never leaves the last word alone. A headline without a space is only trimmed.
[[nodiscard]] QString formatHeadlineNoWidow(const QString &text);
