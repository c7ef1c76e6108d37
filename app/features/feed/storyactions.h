#pragma once

#include "data/models/feeditem.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class LinkOpener;

/// What cards and the reader do with a story beyond playback: share it, open its addresses,
/// order its category chips.
class StoryActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum class OpenResult { Opened, Empty, Invalid, Refused, Failed };
    Q_ENUM(OpenResult)

    using QObject::QObject;

    /// Trimmed title, a line break and the site address; just the address for a blank title.
    Q_INVOKABLE static QString copyLinkText(const FeedItem &item, const QString &siteUrl);
    /// The one share entry point of cards and the reader: for now copies the story's link
    /// (localized for the interface language) and says so.
    Q_INVOKABLE static void showArticleShareSheet(const FeedItem &item);

    /// The story's categories trimmed, without empty ones or later case-insensitive repeats,
    /// those the user subscribes to first.
    Q_INVOKABLE static QStringList orderedCategories(const FeedItem &item, const QStringList &subscribed);
    Q_INVOKABLE static bool isSubscribed(const QString &category, const QStringList &subscribed);

    /// Opens address in the default browser; Empty and Failed show a short message, an
    /// address that does not parse does nothing. Only web addresses (http, https with a host)
    /// are handed on; any other scheme is Refused with one log line.
    Q_INVOKABLE static OpenResult openAddress(const QString &address);
    static OpenResult openAddress(const QString &address, LinkOpener &opener);
};
