#pragma once

#include "data/models/feeditem.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class LinkOpener;
class QJSEngine;
class QQmlEngine;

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

    /// Trimmed title, a line break and the site address; just the address for a blank title.
    Q_INVOKABLE static QString copyLinkText(const FeedItem &item, const QString &siteUrl);
    /// The one share entry point of every Share button (feed card, reader, saved item): opens
    /// the share sheet for the story localized for the interface language. A story built from
    /// a daily segment that carries its record shares the segment's own text.
    Q_INVOKABLE void showArticleShareSheet(const FeedItem &item);
    /// The same for a daily segment given as its record (the backend row or stored entry:
    /// "id", "category", "subcategory", "title", "content_body", ...).
    Q_INVOKABLE void showSegmentShareSheet(const QVariantMap &segment);

    /// The story's categories trimmed, without empty ones or later case-insensitive repeats,
    /// those the user subscribes to first.
    Q_INVOKABLE static QStringList orderedCategories(const FeedItem &item, const QStringList &subscribed);
    Q_INVOKABLE static bool isSubscribed(const QString &category, const QStringList &subscribed);

    /// Opens address in the default browser; Empty and Failed show a short message, an
    /// address that does not parse does nothing. Only web addresses (http, https with a host)
    /// are handed on; any other scheme is Refused with one log line.
    Q_INVOKABLE static OpenResult openAddress(const QString &address);
    static OpenResult openAddress(const QString &address, LinkOpener &opener);

    static StoryActions *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

Q_SIGNALS:
    /// A share sheet should open for item (localized for languageCode).
    void shareSheetRequested(const FeedItem &item, const QString &languageCode);

private:
    friend class AppRoot; // builds the run's one
    // Private, so Qt 6.4 builds the QML singleton through create() instead.
    StoryActions() = default;
};
