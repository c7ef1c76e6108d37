#include "recordparsing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

QString languageKey(QStringView code)
{
    const qsizetype dash = code.indexOf(u'-');
    return (dash < 0 ? code : code.left(dash)).toString().toLower();
}

namespace RecordParsing {

KeySet::KeySet(std::initializer_list<QLatin1StringView> keys)
{
    Q_ASSERT(keys.size() <= size_t(kMaxKeys));
    int i = 0;
    for (QLatin1StringView key : keys)
        m_index.insert(QString(key), i++);
}

RowFields::RowFields(const QJsonObject &row, const KeySet &keys)
    : m_row(row)
{
    m_positions.fill(-1);
    qint32 position = 0;
    for (auto it = row.constBegin(), end = row.constEnd(); it != end; ++it, ++position) {
        const int key = keys.indexOf(it.key());
        if (key >= 0)
            m_positions[size_t(key)] = position;
    }
}

QString textForm(const FieldValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return v.toJsonValue().toVariant().toString();
    case QJsonValue::Bool:
        return v.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toJsonValue().toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toJsonValue().toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
        return u"null"_s;
    case QJsonValue::Undefined:
        break;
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
    if (!v.isString())
        throw RecordParseError("field \"" + key.toString().toStdString() + "\" is not text");
    return v.toString();
}

QStringList listRule(const FieldValue &v)
{
    if (isAbsent(v))
        return {};
    if (v.isArray()) {
        const QJsonArray array = v.toJsonValue().toArray();
        QStringList out;
        out.reserve(array.size());
        for (const QJsonValue &element : array)
            out.append(textForm(element));
        return out;
    }
    if (!v.isString())
        return {textForm(v)};

    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return {};
    QStringList out;
    const bool bracketed = (text.startsWith(u'[') && text.endsWith(u']'))
        || (text.startsWith(u'{') && text.endsWith(u'}'));
    if (bracketed) {
        // A Postgres array literal or a JSON-ish list stored as text.
        const QStringView inner = QStringView(text).mid(1, text.size() - 2);
        for (QStringView piece : inner.split(u',')) {
            QString cleaned = piece.trimmed().toString();
            cleaned.remove(u'"');
            cleaned.remove(u'\'');
            if (!cleaned.isEmpty())
                out.append(cleaned);
        }
        return out;
    }
    for (QStringView piece : QStringView(text).split(u',')) {
        const QStringView trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            out.append(trimmed.toString());
    }
    return out;
}

namespace {

// Reads exactly n digits at pos; -1 when they are not all digits.
int digits(QStringView s, qsizetype &pos, int n)
{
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
                offsetSeconds = offSign * (offHours * 3600 + offMinutes * 60);
            } else {
                return std::nullopt;
            }
        }
        if (pos != s.size())
            return std::nullopt;
    }

    const QDate date(year, month, day);
    const bool endOfDay = hour == 24 && minute == 0 && second == 0 && msec == 0;
    QTime time(endOfDay ? 0 : hour, minute, second);
    if (!date.isValid() || !time.isValid() || (hour > 23 && !endOfDay))
        return std::nullopt;
    QDateTime result;
    if (!offsetSeconds) {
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

QString dateOnly(const QDate &date)
{
    return QString::number(date.year()) + u'-' + u"%1"_s.arg(date.month(), 2, 10, QLatin1Char('0')) + u'-'
        + u"%1"_s.arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace RecordParsing
