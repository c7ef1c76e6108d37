/*
 * Turns loosely typed JSON fields into text, lists and dates for the record models. RowFields
 * finds where a key set's keys sit in a row and remembers the layout per thread, so a following
 * row with the same keys skips the lookups. The text functions build on textForm and differ in how
 * they treat absent, blank or wrongly typed values. listRule accepts several list notations and
 * shares repeated strings and lists through a per-thread store. The date rules rest on
 * parseIso8601, and toIso8601 and dateOnly write dates back.
 */
#include "recordparsing.h"

#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <atomic>
#include <vector>

using namespace Qt::StringLiterals;

// Cuts at the first dash and lowers the case: "en-US" gives "en". An underscore does not cut.
QString languageKey(QStringView code)
{
    const qsizetype dash = code.indexOf(u'-');
    return (dash < 0 ? code : code.left(dash)).toString().toLower();
}

namespace RecordParsing {

namespace {

// Starts at 1 because a layout with keySet 0 means nothing is remembered. Key sets need distinct
// numbers but no ordering with other memory, so relaxed increments are enough.
std::atomic<quint64> nextKeySetSerial{1};

// The layout of the last row read on this thread.
struct RowLayout
{
    quint64 keySet = 0;
    std::vector<QCborValue> keys; // the row's keys in its order
    // Indexed by a key's place in the KeySet; the value is its place in the row, or -1 when the
    // row lacks it.
    std::array<qint32, KeySet::kMaxKeys> positions{};
};

thread_local RowLayout lastLayout;

} // namespace

KeySet::KeySet(std::initializer_list<QLatin1StringView> keys)
    : m_serial(nextKeySetSerial.fetch_add(1, std::memory_order_relaxed))
{
    // The indices given out below address the fixed positions array, so a longer list would run
    // past its end.
    Q_ASSERT(keys.size() <= size_t(kMaxKeys));
    int i = 0;
    for (QLatin1StringView key : keys)
        m_index.insert(QString(key), i++);
}

RowFields::RowFields(const QJsonObject &row, const KeySet &keys)
    : m_row(row)
{
    RowLayout &layout = lastLayout;
    // Positions are meaningful for one key set only, hence the serial check. Equal sizes let the
    // loop advance both iterators while testing just one for its end.
    if (layout.keySet == keys.serial() && qsizetype(layout.keys.size()) == row.size()) {
        // The same storage seen as a CBOR map, whose keys compare without being copied out.
        const QCborMap map = QCborMap::fromJsonObject(row);
        auto expected = layout.keys.cbegin();
        bool same = true;
        for (auto it = map.constBegin(), end = map.constEnd(); it != end; ++it, ++expected) {
            if (it.key() != *expected) {
                same = false;
                break;
            }
        }
        if (same) {
            m_positions = layout.positions;
            return;
        }
    }

    // For the key set {"title", "id"} and a row holding "id" then "title", the positions become 1
    // and 0. Keys not found in the row keep -1.
    m_positions.fill(-1);
    layout.keySet = 0; // not valid until filled
    layout.keys.clear();
    layout.keys.reserve(size_t(row.size()));
    qint32 position = 0;
    for (auto it = row.constBegin(), end = row.constEnd(); it != end; ++it, ++position) {
        const QString key = it.key();
        const int index = keys.indexOf(key);
        if (index >= 0)
            m_positions[size_t(index)] = position;
        // Keys outside the set are remembered too, since an extra key shifts the positions of
        // those after it.
        layout.keys.emplace_back(key);
    }
    layout.positions = m_positions;
    layout.keySet = keys.serial();
}

QString textForm(const FieldValue &v)
{
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    // Going through a variant prints an integer as plain digits: 42 gives "42".
    case QJsonValue::Double: return v.toJsonValue().toVariant().toString();
    case QJsonValue::Bool: return v.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toJsonValue().toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toJsonValue().toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null: return u"null"_s;
    case QJsonValue::Undefined: break;
    }
    return {};
}

QString textOr(const FieldValue &v, const QString &fallback)
{
    return isAbsent(v) ? fallback : textForm(v);
}

std::optional<QString> optionalText(const FieldValue &v)
{
    if (isAbsent(v))
        return std::nullopt;
    return textForm(v);
}

// Treats blank text as no value, a check optionalText does not make.
std::optional<QString> trimmedText(const FieldValue &v)
{
    if (isAbsent(v))
        return std::nullopt;
    QString s = textForm(v).trimmed();
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

std::optional<QString> strictText(const FieldValue &v, QStringView key)
{
    if (isAbsent(v))
        return std::nullopt;
    // Absence is allowed, but a wrong type throws instead of being converted as textForm would, so
    // callers must be ready for RecordParseError.
    if (!v.isString())
        throw RecordParseError("field \"" + key.toString().toStdString() + "\" is not text");
    return v.toString();
}

namespace {

// Category, region and tag names repeat across the rows of a response, and so do whole
// lists of them: each row shares one copy instead of holding its own, which keeps a large
// page of rows small. Per thread; emptied when it grows past a bound.
class ListInterner
{
public:
    QString string(QString &&s)
    {
        if (const auto it = m_strings.constFind(s); it != m_strings.cend())
            return *it;
        // Clearing does not affect strings already handed out: QString is reference counted, so
        // their holders keep the data alive.
        if (m_strings.size() >= kBound)
            m_strings.clear();
        m_strings.insert(s);
        return std::move(s);
    }
    QStringList list(QStringList &&list)
    {
        if (list.isEmpty())
            return {};
        if (const auto it = m_lists.constFind(list); it != m_lists.cend())
            return *it;
        if (m_lists.size() >= kBound)
            m_lists.clear();
        // Spare capacity is dropped before inserting, because the stored copy shares this buffer
        // and would keep the excess alive.
        list.squeeze();
        m_lists.insert(list);
        return std::move(list);
    }

private:
    static constexpr qsizetype kBound = 4096;
    QSet<QString> m_strings;
    QSet<QStringList> m_lists;
};

thread_local ListInterner interner;

// The pieces of text between commas, trimmed; empty pieces dropped. Quote marks are removed
// from a piece when unquote is set.
void appendPieces(QStringList &out, QStringView text, bool unquote)
{
    // An upper bound, as n commas make at most n + 1 pieces; listRule's interner squeezes the rest
    // away.
    out.reserve(text.count(u',') + 1);
    qsizetype start = 0;
    // The bound includes text.size() so that the empty piece after a trailing comma is visited and
    // dropped; start then moves past the end and the loop stops.
    while (start <= text.size()) {
        qsizetype comma = text.indexOf(u',', start);
        if (comma < 0)
            comma = text.size();
        const QStringView piece = text.mid(start, comma - start).trimmed();
        start = comma + 1;
        // Cleaning needs its own string, so pieces without quote marks skip it. The emptiness test
        // comes after removal, which drops a piece that was just "".
        if (unquote && (piece.contains(u'"') || piece.contains(u'\''))) {
            QString cleaned = piece.toString();
            cleaned.remove(u'"');
            cleaned.remove(u'\'');
            if (!cleaned.isEmpty())
                out.append(interner.string(std::move(cleaned)));
        } else if (!piece.isEmpty()) {
            out.append(interner.string(piece.toString()));
        }
    }
}

} // namespace

QStringList listRule(const FieldValue &v)
{
    if (isAbsent(v))
        return {};
    QStringList out;
    if (v.isArray()) {
        const QJsonArray array = v.toJsonValue().toArray();
        out.reserve(array.size());
        for (const QJsonValue &element : array)
            out.append(interner.string(textForm(element)));
        return interner.list(std::move(out));
    }
    // A number, boolean or object becomes a list of one: 42 gives {"42"}.
    if (!v.isString())
        return interner.list({interner.string(textForm(v))});

    const QString text = v.toString();
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return {};
    // The opening and closing characters differ, so a match has at least two characters and the
    // inner length below cannot be negative. {"World",Tech} gives World and Tech.
    const bool bracketed =
        (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) || (trimmed.startsWith(u'{') && trimmed.endsWith(u'}'));
    // A bracketed text is a Postgres array literal or a JSON-ish list stored as text.
    if (bracketed)
        appendPieces(out, trimmed.mid(1, trimmed.size() - 2), true);
    else
        appendPieces(out, trimmed, false);
    return interner.list(std::move(out));
}

namespace {

// Reads exactly n digits at pos; -1 when they are not all digits.
int digits(QStringView s, qsizetype &pos, int n)
{
    // The position moves only on success; a failed read leaves it where it was.
    if (pos + n > s.size())
        return -1;
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = s[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    pos += n;
    return value;
}

bool isDigit(QStringView s, qsizetype pos)
{
    return pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9';
}

} // namespace

// Reads left to right with one shared position and gives nothing on text that does not fit,
// including leftovers at the end. A date alone means local midnight, as does a missing offset mean
// local time.
std::optional<QDateTime> parseIso8601(QStringView s)
{
    // Grammar: [+-]YYYY[YY] -?MM -?DD ([T ]hh(:?mm(:?ss([.,]fraction)?)?)?( ?Z| ?[+-]hh(:?mm)?)?)?
    qsizetype pos = 0;
    int sign = 1;
    if (pos < s.size() && (s[pos] == u'+' || s[pos] == u'-')) {
        sign = s[pos] == u'-' ? -1 : 1;
        ++pos;
    }
    const qsizetype yearStart = pos;
    // Four digits; a signed (expanded) year may have six. Reading more would swallow the
    // month of the compact form 20250307.
    const qsizetype maxYearDigits = yearStart == 0 ? 4 : 6;
    while (isDigit(s, pos) && pos - yearStart < maxYearDigits)
        ++pos;
    const qsizetype yearDigits = pos - yearStart;
    // Five digits are refused. An unsigned year stops at four, so 20250307 splits into 2025, 03
    // and 07.
    if (!(yearDigits == 4 || yearDigits == 6))
        return std::nullopt;
    int year = s.mid(yearStart, yearDigits).toInt() * sign;

    const auto optionalSeparator = [&](char16_t sep) {
        if (pos < s.size() && s[pos] == sep)
            ++pos;
    };
    optionalSeparator(u'-');
    const int month = digits(s, pos, 2);
    optionalSeparator(u'-');
    const int day = digits(s, pos, 2);
    if (month < 0 || day < 0)
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, msec = 0;
    std::optional<int> offsetSeconds;
    if (pos < s.size()) {
        if (s[pos] != u'T' && s[pos] != u't' && s[pos] != u' ')
            return std::nullopt;
        ++pos;
        hour = digits(s, pos, 2);
        if (hour < 0)
            return std::nullopt;
        optionalSeparator(u':');
        if (isDigit(s, pos)) {
            minute = digits(s, pos, 2);
            if (minute < 0)
                return std::nullopt;
            optionalSeparator(u':');
            if (isDigit(s, pos)) {
                second = digits(s, pos, 2);
                if (second < 0)
                    return std::nullopt;
                if (pos < s.size() && (s[pos] == u'.' || s[pos] == u',')) {
                    ++pos;
                    const qsizetype fracStart = pos;
                    while (isDigit(s, pos))
                        ++pos;
                    if (pos == fracStart)
                        return std::nullopt;
                    // Milliseconds, rounded; extra digits (Postgres gives microseconds) only round.
                    QString frac = s.mid(fracStart, pos - fracStart).left(4).toString();
                    while (frac.size() < 4)
                        frac.append(u'0');
                    // Four digits are kept and the last one rounds: .1236 gives 124 milliseconds,
                    // while .5 is padded to 5000 and gives 500.
                    msec = (frac.toInt() + 5) / 10;
                }
            }
        }
        if (pos < s.size()) {
            optionalSeparator(u' ');
            if (pos < s.size() && (s[pos] == u'Z' || s[pos] == u'z')) {
                ++pos;
                offsetSeconds = 0;
            } else if (pos < s.size() && (s[pos] == u'+' || s[pos] == u'-')) {
                const int offSign = s[pos] == u'-' ? -1 : 1;
                ++pos;
                const int offHours = digits(s, pos, 2);
                if (offHours < 0)
                    return std::nullopt;
                optionalSeparator(u':');
                int offMinutes = 0;
                if (isDigit(s, pos)) {
                    offMinutes = digits(s, pos, 2);
                    if (offMinutes < 0)
                        return std::nullopt;
                }
                // The sign covers hours and minutes together: -05:30 gives -(18000 + 1800) =
                // -19800 seconds.
                offsetSeconds = offSign * (offHours * 3600 + offMinutes * 60);
            } else {
                return std::nullopt;
            }
        }
        if (pos != s.size())
            return std::nullopt;
    }

    const QDate date(year, month, day);
    // 24:00:00 is accepted as the end of the day. QTime cannot hold hour 24, so it is built as
    // 00:00 and a day is added later: 2025-03-07T24:00 gives midnight on 2025-03-08.
    const bool endOfDay = hour == 24 && minute == 0 && second == 0 && msec == 0;
    QTime time(endOfDay ? 0 : hour, minute, second);
    if (!date.isValid() || !time.isValid() || (hour > 23 && !endOfDay))
        return std::nullopt;
    QDateTime result;
    if (!offsetSeconds) {
        // An offset of zero, whether written Z or +00:00, becomes UTC, which toIso8601 later takes
        // on its own branch.
        result = QDateTime(date, time);
    } else if (*offsetSeconds == 0) {
        result = QDateTime(date, time, Qt::UTC);
    } else {
        result = QDateTime(date, time, Qt::OffsetFromUTC, *offsetSeconds);
    }
    // Added rather than set: a fraction of .9995 or more rounds into the next second.
    result = result.addMSecs(msec);
    if (endOfDay)
        result = result.addDays(1);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

// Accepts ISO text alone; dateRuleB also takes unpadded dates.
std::optional<QDateTime> dateRuleA(const FieldValue &v)
{
    if (!v.isString())
        return std::nullopt;
    return parseIso8601(v.toString());
}

std::optional<QDateTime> dateRuleB(const FieldValue &v)
{
    if (!v.isString())
        return std::nullopt;
    const QString text = v.toString();
    if (auto parsed = parseIso8601(text))
        return parsed;
    // Reached for texts such as "2025-3-7", which parseIso8601 rejects because it wants two digits
    // for month and day. The result is local midnight.
    const QList<QStringView> parts = QStringView(text).split(u'-');
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QDate date(numbers[0], numbers[1], numbers[2]);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0));
}

QString toIso8601(const QDateTime &dt)
{
    if (dt.timeSpec() == Qt::UTC)
        return dt.toString(Qt::ISODateWithMs);
    // A local time is written with its offset, so a later reading gives the same instant.
    return dt.toOffsetFromUtc(dt.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// Pads month and day to two digits, but not the year: 7 March 2025 gives 2025-03-07.
QString dateOnly(const QDate &date)
{
    return QString::number(date.year()) + u'-' + u"%1"_s.arg(date.month(), 2, 10, QLatin1Char('0')) + u'-'
           + u"%1"_s.arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace RecordParsing
