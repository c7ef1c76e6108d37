#pragma once

#include "data/models/feeditem.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppLocalizations;

/// What a story card shows: one article or daily segment as a portrait picture.
struct StoryCardData
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString body MEMBER body)
    Q_PROPERTY(QString imageUrl MEMBER imageUrl)
    Q_PROPERTY(QString categoryLabel MEMBER categoryLabel)
    Q_PROPERTY(QString timeLabel MEMBER timeLabel)
    Q_PROPERTY(bool isArticle MEMBER isArticle)
    Q_PROPERTY(QString headerLabel READ headerLabel)
public:
    QString title;
    QString body;
    QString imageUrl;
    QString categoryLabel;
    QString timeLabel;
    bool isArticle = true;

    /// The header's accessible label: category and time joined by " · ", empty ones left out.
    [[nodiscard]] QString headerLabel() const;
    bool operator==(const StoryCardData &) const = default;

    /// The card of an item in the text set's language (the item already localized for it).
    /// Segments: the segment's title (a horoscope's sign name), its share body, its category
    /// label, no picture. Articles: title, summary, picture and the label of the first
    /// category. The time is the item's relative time against the run's clock.
    [[nodiscard]] static StoryCardData fromFeedItem(const FeedItem &item, const AppLocalizations &l10n);
};

/// Story cards for QML.
class StoryCards : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The card's design size and the size of a rendered picture.
    Q_PROPERTY(int designWidth READ designWidth CONSTANT)
    Q_PROPERTY(int designHeight READ designHeight CONSTANT)
public:
    static constexpr int width = 360;
    static constexpr int height = 450;
    static constexpr double pixelRatio = 3.0;

    using QObject::QObject;
    [[nodiscard]] int designWidth() const { return width; }
    [[nodiscard]] int designHeight() const { return height; }

    /// The card of item, localized for language ("en", "es", "uk").
    Q_INVOKABLE [[nodiscard]] static StoryCardData fromFeedItem(const FeedItem &item, const QString &language);
    /// The footer: the social handle + " • " + the web domain, from the settings.
    Q_INVOKABLE [[nodiscard]] static QString footerText();
};
