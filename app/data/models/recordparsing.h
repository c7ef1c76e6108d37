#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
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

/// One value to read: a key of a row, looked at in place (no copy of the value; rows are read
/// field by field and copies showed up in profiles), or a free-standing QJsonValue.
class FieldValue
{
public:
    // Latin-1 keys: compared with the stored ASCII keys without conversion.
    FieldValue(const QJsonObject &row, QLatin1StringView key)
    {
        const auto it = row.constFind(key);
        if (it != row.constEnd())
            m_ref.emplace(*it);
        else
            m_value = QJsonValue(QJsonValue::Undefined);
    }
    /// The element at a known position of the row (see RowFields).
    FieldValue(const QJsonObject &row, qsizetype position)
    {
        if (position >= 0)
            m_ref.emplace(*(row.constBegin() + position));
        else
            m_value = QJsonValue(QJsonValue::Undefined);
    }
    FieldValue(const QJsonValue &value) // NOLINT(google-explicit-constructor): list elements, tests
        : m_value(value)
    {
    }

    [[nodiscard]] QJsonValue::Type type() const { return m_ref ? m_ref->type() : m_value.type(); }
    [[nodiscard]] bool isUndefined() const { return type() == QJsonValue::Undefined; }
    [[nodiscard]] bool isNull() const { return type() == QJsonValue::Null; }
    [[nodiscard]] bool isString() const { return type() == QJsonValue::String; }
    [[nodiscard]] bool isDouble() const { return type() == QJsonValue::Double; }
    [[nodiscard]] bool isBool() const { return type() == QJsonValue::Bool; }
    [[nodiscard]] bool isArray() const { return type() == QJsonValue::Array; }
    [[nodiscard]] QString toString() const { return m_ref ? m_ref->toString() : m_value.toString(); }
    [[nodiscard]] double toDouble() const { return m_ref ? m_ref->toDouble() : m_value.toDouble(); }
    [[nodiscard]] bool toBool() const { return m_ref ? m_ref->toBool() : m_value.toBool(); }
    [[nodiscard]] QJsonValue toJsonValue() const { return m_ref ? QJsonValue(*m_ref) : m_value; }

private:
    std::optional<QJsonValueConstRef> m_ref;
    QJsonValue m_value;
};

/// The keys a record reads, numbered in the order given.
class KeySet
{
public:
    static constexpr int kMaxKeys = 48;
    KeySet(std::initializer_list<QLatin1StringView> keys);
    [[nodiscard]] int indexOf(const QString &key) const { return m_index.value(key, -1); }
    [[nodiscard]] int size() const { return int(m_index.size()); }
    /// Tells key sets apart for the per-thread layout cache (addresses can be reused).
    [[nodiscard]] quint64 serial() const { return m_serial; }

private:
    QHash<QString, int> m_index;
    quint64 m_serial;
};

/// Where each wanted key sits in one row. The rows of one response share one layout, so the
/// layout of the previous row is kept per thread and only confirmed, key by key, in place;
/// a row that differs is read with one hash lookup per key. Both beat a binary search per
/// wanted key, and confirming in place avoids making a QString of every key.
class RowFields
{
public:
    RowFields(const QJsonObject &row, const KeySet &keys);
    [[nodiscard]] FieldValue operator[](int key) const { return FieldValue(m_row, position(key)); }
    /// The key's position in the row, or -1 when the row lacks it.
    [[nodiscard]] qint32 position(int key) const { return m_positions[size_t(key)]; }

private:
    const QJsonObject &m_row;
    std::array<qint32, KeySet::kMaxKeys> m_positions;
};

/// A missing key and JSON null both count as absent.
[[nodiscard]] inline bool isAbsent(const FieldValue &v)
{
    const QJsonValue::Type t = v.type();
    return t == QJsonValue::Undefined || t == QJsonValue::Null;
}

/// The value's text form: texts as they are, numbers in their shortest form, booleans as
/// "true"/"false", lists and objects as compact JSON, null as "null".
[[nodiscard]] QString textForm(const FieldValue &v);

/// Text form, or fallback when absent.
[[nodiscard]] QString textOr(const FieldValue &v, const QString &fallback = {});

/// Text form, or nullopt when absent.
[[nodiscard]] std::optional<QString> optionalText(const FieldValue &v);

/// Text form trimmed; nullopt when absent or empty after trimming.
[[nodiscard]] std::optional<QString> trimmedText(const FieldValue &v);

/// The value when it is a text, nullopt when absent; throws RecordParseError for any other kind.
[[nodiscard]] std::optional<QString> strictText(const FieldValue &v, QStringView key);

/// True only for the boolean true.
[[nodiscard]] inline bool isTrue(const FieldValue &v)
{
    return v.isBool() && v.toBool();
}

/// "categories", "regions", "tags": a list, a bracketed text, a comma-separated text or a scalar.
[[nodiscard]] QStringList listRule(const FieldValue &v);

/// An ISO-8601 date-time: "2025-03-07", "2025-03-07T10:15:00", "2025-03-07 10:15:00.123456+00",
/// "...Z". Without a zone the time is local; with one it is kept as that instant.
[[nodiscard]] std::optional<QDateTime> parseIso8601(QStringView text);

/// Date rule A: a text parsed as ISO-8601; anything else absent.
[[nodiscard]] std::optional<QDateTime> dateRuleA(const FieldValue &v);

/// Date rule B: rule A, and also "y-m-d" with three whole numbers (a local date), e.g. 2025-3-7.
[[nodiscard]] std::optional<QDateTime> dateRuleB(const FieldValue &v);

/// ISO-8601 with milliseconds and the zone offset, so the instant survives a round trip.
[[nodiscard]] QString toIso8601(const QDateTime &dt);

/// The date only: year as a plain number, two-digit month and day (2025-03-07).
[[nodiscard]] QString dateOnly(const QDate &date);

} // namespace RecordParsing
