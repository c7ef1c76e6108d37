/*
 * Composes the texts and link addresses of a share. Most link channels and the Facebook page carry
 * the text from viralShareText(), passed through encodeComponent() before it is placed in a link.
 * toUrl() later parses the finished link and keeps that encoding as it is.
 */
#include "sharetexts.h"

using namespace Qt::StringLiterals;

namespace ShareTexts {

QString encodeComponent(const QString &text)
{
    // Qt already leaves letters, digits and - . _ ~ alone; the list adds the rest. For example "a
    // b&c" becomes "a%20b%26c", so the & cannot start a new parameter.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!~*'()"));
}

QString viralShareText(const FeedItem &item, const QString &siteUrl)
{
    if (item.isSegment() && item.segment())
        return item.segment()->toShareText(siteUrl);
    return u"🎙️ "_s + item.title().trimmed() + u"\n\n"_s + item.summary().trimmed()
           + u"\n\n🎧 Listen on Tidelark: "_s + siteUrl;
}

QString copyLinkText(const FeedItem &item, const QString &siteUrl)
{
    const QString title = item.title().trimmed();
    if (title.isEmpty())
        return siteUrl;
    return title + u'\n' + siteUrl;
}

QStringList channelLinks(ShareChannel channel, const FeedItem &item, const QString &siteUrl)
{
    const QString e = encodeComponent(viralShareText(item, siteUrl));
    const QString s = encodeComponent(siteUrl);
    switch (channel) {
    case ShareChannel::X: return {u"twitter://post?message="_s + e, u"https://x.com/intent/tweet?text="_s + e};
    case ShareChannel::Threads:
        return {u"threads://intent/post?text="_s + e, u"https://www.threads.net/intent/post?text="_s + e};
    case ShareChannel::Telegram:
        return {u"tg://msg_url?url="_s + s + u"&text="_s + e, u"https://t.me/share/url?url="_s + s + u"&text="_s + e};
    case ShareChannel::WhatsApp: return {u"whatsapp://send?text="_s + e, u"https://api.whatsapp.com/send?text="_s + e};
    case ShareChannel::Messages: return {u"sms:&body="_s + e};
    case ShareChannel::Mail: return {u"mailto:?subject="_s + encodeComponent(item.title()) + u"&body="_s + e};
    case ShareChannel::Facebook:
    case ShareChannel::SaveImage:
    case ShareChannel::CopyLink:
    case ShareChannel::More: break;
    }
    return {};
}

QString facebookSharerLink(const FeedItem &item, const QString &siteUrl)
{
    return u"https://www.facebook.com/sharer/sharer.php?u="_s + encodeComponent(siteUrl) + u"&quote="_s
           + encodeComponent(viralShareText(item, siteUrl));
}

QString webDomain(const QUrl &siteUrl)
{
    QString host = siteUrl.host();
    if (host.isEmpty())
        return siteUrl.toString();
    // Only a prefix at the very start goes, by skipping its four characters; the same letters
    // further on stay.
    if (host.startsWith(u"www."))
        host = host.mid(4);
    return host;
}

QUrl toUrl(const QString &link)
{
    // The links are plain ASCII after encodeComponent(), so Latin-1 loses nothing. Strict parsing
    // turns a malformed link into an invalid QUrl instead of repairing it.
    return QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode);
}

} // namespace ShareTexts
