#pragma once

#include <QString>

class AppLocalizations;

// Display texts for the fixed English values the backend stores and for the authentication
// controller's result codes, in the language of the given text set. Pass
// AppLocalizations::of() for the interface language, or lookupAppLocalizations(locale) for
// another one.

/// A topic category ("World News", ... or the feed's "HOT" marker). Compared exactly as
/// stored (case-sensitive, untrimmed); an unknown name is returned unchanged.
[[nodiscard]] QString categoryLabel(const AppLocalizations &l10n, const QString &name);

/// A region ("North America", ...). Compared exactly; an unknown name is returned unchanged.
[[nodiscard]] QString regionLabel(const AppLocalizations &l10n, const QString &name);

/// A daily-segment category ("horoscope", ...). Trimmed and lower-cased before comparison;
/// an unknown value is title-cased.
[[nodiscard]] QString segmentCategoryLabel(const AppLocalizations &l10n, const QString &category);

/// A daily-segment subcategory ("science", "arts", "history", or a zodiac sign id for
/// horoscopes). Trimmed and lower-cased; an unknown value goes on to zodiacLabel.
[[nodiscard]] QString segmentSubcategoryLabel(const AppLocalizations &l10n, const QString &subcategory);

/// A zodiac sign id ("aries" ... "pisces"). Trimmed and lower-cased; an unknown value is
/// title-cased.
[[nodiscard]] QString zodiacLabel(const AppLocalizations &l10n, const QString &sign);

/// An authentication result code (compared exactly) becomes its text; any other non-blank
/// text (a raw message from the backend) is returned unchanged; a blank one gives the
/// generic error text.
[[nodiscard]] QString authMessage(const AppLocalizations &l10n, const QString &code);

/// The fallback of the segment and zodiac labels: trimmed, "_" read as a space, words split
/// at runs of whitespace, each word's first character upper-cased and the rest lower-cased,
/// joined by single spaces. "world_cup  final" gives "World Cup Final".
[[nodiscard]] QString titleCase(const QString &text);
