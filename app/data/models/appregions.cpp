/*
 * Compares region names after trimming and ignoring case, and turns free text into one canonical
 * spelling.
 */
#include "appregions.h"

using namespace Qt::StringLiterals;

const QStringList &AppRegions::all()
{
    static const QStringList regions{u"North America"_s, u"Latin America"_s, u"Europe"_s, u"Asia"_s,
                                     u"Africa"_s,        u"Middle East"_s,   u"Oceania"_s};
    return regions;
}

std::optional<QString> AppRegions::normalize(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const QString &region : all()) {
        if (region.compare(trimmed, Qt::CaseInsensitive) == 0)
            return region;
    }
    // "global" also ends up here and becomes "North America", so isGlobal() must be asked about
    // the raw value, before normalize().
    return defaultRegion();
}

bool AppRegions::matches(const QString &a, const QString &b)
{
    const QString left = a.trimmed().toLower();
    if (left.isEmpty())
        return false;
    // A blank b needs no check, because left is not empty here.
    return left == b.trimmed().toLower();
}

bool AppRegions::isGlobal(const QString &value)
{
    return value.trimmed().toLower() == u"global";
}
