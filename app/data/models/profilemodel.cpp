/*
 * Converts the profile between a JSON row and ProfileModel. Several values may arrive under either
 * of two keys, so reading tries one key, then the other, then a default, and writing stores the
 * value under both. A round trip therefore does not depend on which key the reader prefers.
 */
#include "profilemodel.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "recordparsing.h"

#include <QJsonArray>

#include <exception>

using namespace Qt::StringLiterals;
using namespace RecordParsing;

namespace {

// Gives missing and blank values the same result, which lets preferred() test for emptiness alone.
QString trimmedOrEmpty(const FieldValue &v)
{
    return isAbsent(v) ? QString() : textForm(v).trimmed();
}

// A non-empty trimmed first key wins; else the second trimmed; else the fallback.
QString preferred(const QJsonObject &map, QLatin1StringView first, QLatin1StringView second, const QString &fallback)
{
    // A blank first value does not block the second: "full_name" of "  " with "name" of "Sam"
    // gives "Sam".
    const QString a = trimmedOrEmpty(FieldValue(map, first));
    if (!a.isEmpty())
        return a;
    const QString b = trimmedOrEmpty(FieldValue(map, second));
    return b.isEmpty() ? fallback : b;
}

// Accepts an array, whose elements are kept untrimmed, or a comma-separated text, where "a, ,b"
// gives {"a", "b"}. Other types give an empty list.
QStringList categoriesOf(const QJsonObject &map)
{
    FieldValue categories(map, "categories"_L1);
    // The second key is a replacement, not an addition: the two lists are not merged.
    const FieldValue v = isAbsent(categories) ? FieldValue(map, "selected_categories"_L1) : categories;
    QStringList out;
    if (v.isArray()) {
        const QJsonArray array = v.toJsonValue().toArray();
        for (const QJsonValue &element : array)
            out.append(textForm(element));
    } else if (v.isString()) {
        // Held here: the pieces are views into it.
        const QString text = v.toString();
        for (QStringView piece : QStringView(text).split(u',')) {
            const QStringView trimmed = piece.trimmed();
            if (!trimmed.isEmpty())
                out.append(trimmed.toString());
        }
    }
    return out;
}

} // namespace

// Stores the values as given. An empty region or language stays empty here; the defaults come from
// fromJson or the default constructor.
ProfileModel::ProfileModel(QString id, QString fullName, QString email, QString avatarUrl, QString region,
                           QString language, QStringList categories, bool hasCompletedSetup)
    : m_id(std::move(id))
    , m_fullName(std::move(fullName))
    , m_email(std::move(email))
    , m_avatarUrl(std::move(avatarUrl))
    , m_region(std::move(region))
    , m_language(std::move(language))
    , m_categories(std::move(categories))
    , m_hasCompletedSetup(hasCompletedSetup)
{
}

ProfileModel ProfileModel::fromJson(const QJsonObject &map)
{
    try {
        // Only a JSON true counts as completed; the text "true" or the number 1 gives false.
        const FieldValue setup(map, "has_completed_setup"_L1);
        return ProfileModel(
            trimmedOrEmpty(FieldValue(map, "id"_L1)), preferred(map, "full_name"_L1, "name"_L1, QString()),
            trimmedOrEmpty(FieldValue(map, "email"_L1)), trimmedOrEmpty(FieldValue(map, "avatar_url"_L1)),
            preferred(map, "preferred_region"_L1, "region"_L1, u"North America"_s),
            // Here the plain key wins, unlike the region.
            preferred(map, "language"_L1, "preferred_language"_L1, u"en"_s), categoriesOf(map),
            setup.isBool() && setup.toBool());
    } catch (const std::exception &e) {
        // C++ exceptions carry no stack trace; the line keeps its usual shape.
        logLine(u"Auth failure: "_s + failureText(e) + u", stack: unavailable"_s);
        // The empty profile still has the member defaults, region "North America" and language
        // "en", matching what fromJson uses for missing keys.
        return ProfileModel();
    }
}

QJsonObject ProfileModel::toLegacyMap() const
{
    const QJsonArray categories = QJsonArray::fromStringList(m_categories);
    return QJsonObject{
        {u"id"_s, m_id},
        {u"name"_s, m_fullName},
        {u"full_name"_s, m_fullName},
        {u"email"_s, m_email},
        {u"avatar_url"_s, m_avatarUrl},
        {u"preferred_region"_s, m_region},
        {u"region"_s, m_region},
        {u"preferred_language"_s, m_language},
        {u"language"_s, m_language},
        {u"selected_categories"_s, categories},
        {u"categories"_s, categories},
        {u"has_completed_setup"_s, m_hasCompletedSetup},
    };
}
