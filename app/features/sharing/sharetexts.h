#pragma once

#include "data/models/feeditem.h"

#include <QString>
#include <QStringList>
#include <QUrl>

/// The channels of the share sheet, in the order of its two rows.
enum class ShareChannel { X, Threads, Facebook, Telegram, WhatsApp, SaveImage, CopyLink, Messages, Mail, More };

/// The texts and addresses every share carries. siteUrl is the product's web site address
/// as configured.
namespace ShareTexts {

/// Percent-encodes text as a URI component: everything but A-Z a-z 0-9 - _ . ! ~ * ' ( ) is
/// encoded from its UTF-8 bytes.
[[nodiscard]] QString encodeComponent(const QString &text);

/// A daily segment carrying its record shares the record's own text; anything else
/// "🎙️ " + title + "\n\n" + summary + "\n\n🎧 Listen on Tidelark: " + siteUrl (trimmed).
[[nodiscard]] QString viralShareText(const FeedItem &item, const QString &siteUrl);

/// Trimmed title, a line break and the site address; just the address for a blank title.
[[nodiscard]] QString copyLinkText(const FeedItem &item, const QString &siteUrl);

/// The addresses a link channel tries in order: the app's link first, then its web
/// fallbacks. Empty for channels that are not plain links (Facebook, Save image, Copy
/// link, More).
[[nodiscard]] QStringList channelLinks(ShareChannel channel, const FeedItem &item, const QString &siteUrl);

/// The Facebook sharer page for the story.
[[nodiscard]] QString facebookSharerLink(const FeedItem &item, const QString &siteUrl);

/// The site address's host without a leading "www.", as printed on story cards; the address
/// itself when it has no host.
[[nodiscard]] QString webDomain(const QUrl &siteUrl);

/// Percent-encoded links become addresses without any re-encoding.
[[nodiscard]] QUrl toUrl(const QString &link);

} // namespace ShareTexts
