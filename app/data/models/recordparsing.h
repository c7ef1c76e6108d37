#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

/// Raised by a record's fromMap where a row must fail to parse (a mistyped text field).
class RecordParseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The language key: the code lower-cased and cut at the first "-" ("es-MX" -> "es").
[[nodiscard]] QString languageKey(QStringView code);

/// The shared, forgiving field rules the records are read with.
namespace RecordParsing {

/// A missing key and JSON null both count as absent.
[[nodiscard]] inline bool isAbsent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

/// The value's text form: texts as they are, numbers in their shortest form, booleans as
/// "true"/"false", lists and objects as compact JSON, null as "null".
[[nodiscard]] QString textForm(const QJsonValue &v);

/// Text form, or fallback when absent.
[[nodiscard]] QString textOr(const QJsonValue &v, const QString &fallback = {});

/// Text form, or nullopt when absent.
[[nodiscard]] std::optional<QString> optionalText(const QJsonValue &v);

/// Text form trimmed; nullopt when absent or empty after trimming.
[[nodiscard]] std::optional<QString> trimmedText(const QJsonValue &v);

/// The value when it is a text, nullopt when absent; throws RecordParseError for any other kind.
[[nodiscard]] std::optional<QString> strictText(const QJsonValue &v, QStringView key);

/// True only for the boolean true.
[[nodiscard]] inline bool isTrue(const QJsonValue &v)
{
    return v.isBool() && v.toBool();
}

/// "categories", "regions", "tags": a list, a bracketed text, a comma-separated text or a scalar.
[[nodiscard]] QStringList listRule(const QJsonValue &v);

/// An ISO-8601 date-time: "2025-03-07", "2025-03-07T10:15:00", "2025-03-07 10:15:00.123456+00",
/// "...Z". Without a zone the time is local; with one it is kept as that instant.
[[nodiscard]] std::optional<QDateTime> parseIso8601(QStringView text);

/// Date rule A: a text parsed as ISO-8601; anything else absent.
[[nodiscard]] std::optional<QDateTime> dateRuleA(const QJsonValue &v);

/// Date rule B: rule A, and also "y-m-d" with three whole numbers (a local date), e.g. 2025-3-7.
[[nodiscard]] std::optional<QDateTime> dateRuleB(const QJsonValue &v);

/// ISO-8601 with milliseconds and the zone offset, so the instant survives a round trip.
[[nodiscard]] QString toIso8601(const QDateTime &dt);

/// The date only: year as a plain number, two-digit month and day (2025-03-07).
[[nodiscard]] QString dateOnly(const QDate &date);

} // namespace RecordParsing
