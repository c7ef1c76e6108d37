/*
 * Backs the story buttons in QML: sharing, category order and opening links. Sharing only emits a
 * signal with the localized story, and a segment is first turned into a FeedItem to take the same
 * path. Opening a link filters the address first and reports the outcome as an OpenResult.
 */
#include "storyactions.h"
#include "main/approot.h"

#include "core/logging.h"
#include "features/sharing/sharetexts.h"
#include "l10n/l10n.h"
#include "platform/linkopener.h"
#include "theme/snackbar.h"

#include <QJSEngine>
#include <QJsonObject>
#include <QSet>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Comparison key only; the chips keep the spelling of the story.
QString normalized(const QString &category)
{
    return category.trimmed().toLower();
}

} // namespace

QString StoryActions::copyLinkText(const FeedItem &item, const QString &siteUrl)
{
    return ShareTexts::copyLinkText(item, siteUrl);
}

StoryActions *StoryActions::create(QQmlEngine *, QJSEngine *)
{
    StoryActions *actions = &AppRoot::current().get<StoryActions>();
    QJSEngine::setObjectOwnership(actions, QJSEngine::CppOwnership);
    return actions;
}

void StoryActions::showArticleShareSheet(const FeedItem &item)
{
    if (!item.isValid())
        return;
    const QString language = AppRoot::current().get<L10n>().language();
    Q_EMIT shareSheetRequested(item.forLanguage(language), language);
}

void StoryActions::showSegmentShareSheet(const QVariantMap &segment)
{
    // Goes through JSON because the record is parsed from a QJsonObject; a map without a usable id
    // yields an empty one and is dropped here.
    const DailySegment record = DailySegment::fromMap(QJsonObject::fromVariantMap(segment));
    if (record.id().isEmpty()) {
        logLine(u"[ShareHub] A segment without an id cannot be shared"_s);
        return;
    }
    showArticleShareSheet(FeedItem::fromSegment(record));
}

QStringList StoryActions::orderedCategories(const FeedItem &item, const QStringList &subscribed)
{
    // The single category stands in when the list is empty; if that is blank too, the loop below
    // drops it and the result is empty.
    QStringList raw = item.categories();
    if (raw.isEmpty())
        raw = QStringList{item.category()};
    QStringList unique;
    QSet<QString> seen;
    for (const QString &c : raw) {
        const QString trimmed = c.trimmed();
        if (trimmed.isEmpty() || seen.contains(trimmed.toLower()))
            continue;
        seen.insert(trimmed.toLower());
        unique.append(trimmed);
    }
    QStringList first;
    QStringList rest;
    // Appending in order keeps the story's own order within both groups: " Tech", "World", "tech"
    // with "world" subscribed becomes "Tech", "World" above and "World", "Tech" here.
    for (const QString &c : unique)
        (isSubscribed(c, subscribed) ? first : rest).append(c);
    return first + rest;
}

bool StoryActions::isSubscribed(const QString &category, const QStringList &subscribed)
{
    const QString key = normalized(category);
    return std::any_of(subscribed.begin(), subscribed.end(), [&](const QString &s) { return normalized(s) == key; });
}

StoryActions::OpenResult StoryActions::openAddress(const QString &address)
{
    return openAddress(address, AppRoot::current().get<LinkOpener>());
}

StoryActions::OpenResult StoryActions::openAddress(const QString &address, LinkOpener &opener)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        AppRoot::current().get<SnackBar>().show(qtTrId("details.noLink"));
        return OpenResult::Empty;
    }
    // Strict parsing rejects malformed text instead of repairing it. An address without a scheme,
    // such as "example.com/a", ends as Invalid, with no message and no log line.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return OpenResult::Invalid;
    // Addresses come from the stories' rows: anything but a web page (file:, a program's own
    // scheme, script) must not reach the system's opener.
    const QString scheme = url.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        logLine(u"[Details] Refused to open a non-web address (scheme \"%1\")"_s.arg(scheme));
        return OpenResult::Refused;
    }
    if (!opener.openExternal(url)) {
        AppRoot::current().get<SnackBar>().show(qtTrId("details.linkFailed"));
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}
