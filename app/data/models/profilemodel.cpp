#include "profilemodel.h"

#include "core/logging.h"
#include "recordparsing.h"

#include <QJsonArray>

#include <exception>

using namespace Qt::StringLiterals;
using namespace RecordParsing;

namespace {

QString trimmedOrEmpty(const QJsonValue &v)
{
    return isAbsent(v) ? QString() : textForm(v).trimmed();
}

// A non-empty trimmed first key wins; else the second trimmed; else the fallback.
QString preferred(const QJsonObject &map, QStringView first, QStringView second, const QString &fallback)
{
    const QString a = trimmedOrEmpty(map.value(first));
    if (!a.isEmpty())
        return a;
    const QString b = trimmedOrEmpty(map.value(second));
    return b.isEmpty() ? fallback : b;
}

QStringList categoriesOf(const QJsonObject &map)
{
    QJsonValue v = map.value(u"categories");
    if (isAbsent(v))
        v = map.value(u"selected_categories");
    QStringList out;
    if (v.isArray()) {
        const QJsonArray array = v.toArray();
        for (const QJsonValue &element : array)
            out.append(textForm(element));
    } else if (v.isString()) {
        for (QStringView piece : QStringView(v.toString()).split(u',')) {
            const QStringView trimmed = piece.trimmed();
            if (!trimmed.isEmpty())
                out.append(trimmed.toString());
        }
    }
    return out;
}

} // namespace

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
        const QJsonValue setup = map.value(u"has_completed_setup");
        return ProfileModel(trimmedOrEmpty(map.value(u"id")),
                            preferred(map, u"full_name", u"name", QString()),
                            trimmedOrEmpty(map.value(u"email")),
                            trimmedOrEmpty(map.value(u"avatar_url")),
                            preferred(map, u"preferred_region", u"region", u"North America"_s),
                            // Here the plain key wins, unlike the region.
                            preferred(map, u"language", u"preferred_language", u"en"_s),
                            categoriesOf(map),
                            setup.isBool() && setup.toBool());
    } catch (const std::exception &e) {
        // C++ exceptions carry no stack trace; the line keeps its usual shape.
        logLine(u"Auth failure: "_s + QString::fromUtf8(e.what()) + u", stack: unavailable"_s);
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
