/*
 * Trims text and lets through only links with this program's scheme and within the length limit,
 * whether taken from the command line or handed to deliver().
 */
#include "deeplinkreceiver.h"

using namespace Qt::StringLiterals;

bool DeepLinkReceiver::isAcceptable(const QString &link)
{
    return link.size() <= kMaxLinkLength && link.startsWith(u"tidelark:"_s, Qt::CaseInsensitive);
}

std::optional<QString> DeepLinkReceiver::linkFromArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const QString link = argument.trimmed();
        if (isAcceptable(link))
            return link;
    }
    return std::nullopt;
}

void DeepLinkReceiver::deliver(const QString &link)
{
    const QString trimmed = link.trimmed();
    if (isAcceptable(trimmed))
        Q_EMIT linkReceived(trimmed);
}
