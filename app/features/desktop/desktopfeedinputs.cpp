/*
 * Blank text returns before AppRegions::normalize is called; otherwise its optional result becomes
 * a list of one or none.
 */
#include "desktopfeedinputs.h"

#include "data/models/appregions.h"

QStringList DesktopFeedInputs::regionsFor(const QString &preferredRegion)
{
    if (preferredRegion.trimmed().isEmpty())
        return {};
    const std::optional<QString> region = AppRegions::normalize(preferredRegion);
    return region ? QStringList{*region} : QStringList{};
}
