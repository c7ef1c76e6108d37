#pragma once

#include "article.h"
#include "dailysegment.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

/// What screens and the player show and play: built from an article (localized for one
/// language) or from a daily segment. Immutable and cheap to copy; equality is identity,
/// lists compare items by id().
class FeedItem
{
    // Screens read items as plain values (a card's item, the reader's story).
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString summary READ summary CONSTANT)
    Q_PROPERTY(QString imageUrl READ imageUrl CONSTANT)
    Q_PROPERTY(QString sourceName READ sourceName CONSTANT)
    Q_PROPERTY(QString timeAgo READ timeAgo CONSTANT)
    Q_PROPERTY(QString category READ category CONSTANT)
    Q_PROPERTY(bool isHot READ isHot CONSTANT)
    Q_PROPERTY(bool isSegment READ isSegment CONSTANT)
    Q_PROPERTY(bool isOriginal READ isOriginal CONSTANT)
    Q_PROPERTY(bool isValid READ isValid CONSTANT)
    Q_PROPERTY(QStringList categories READ categories CONSTANT)
    Q_PROPERTY(QString sourceUrl READ sourceUrlText CONSTANT)
    /// Pairs {name, url} of an original's sources.
    Q_PROPERTY(QVariantList sources READ sourcesForQml CONSTANT)
public:
    struct Fields
    {
        QString id;
        QString title;
        QString summary;
        QString imageUrl;
        QString sourceName;
        QString timeAgo;
        QString category;
        QStringList categories;
        QStringList regions;
        QStringList tags;
        bool isHot = false;
        int importance = 0;
        std::optional<QString> fullArticle;
        /// Set for items built from an article: their title, summary, full text and addresses
        /// are read from the article in this language when asked for, not copied (a page of
        /// items holds many texts and few are ever shown).
        std::optional<QString> language;
        std::optional<QString> sourceUrl;
        std::optional<QString> audioUrl;
        std::optional<QDateTime> publishedAt;
        std::optional<QDateTime> savedAt;
        std::optional<int> readTimeMinutes;
        std::optional<Article> article;
        std::optional<DailySegment> segment;
    };

    FeedItem();
    explicit FeedItem(Fields fields);

    /// timeAgo is computed against the run's clock at build time.
    [[nodiscard]] static FeedItem fromArticle(const Article &article, const QString &language);
    [[nodiscard]] static FeedItem fromSegment(const DailySegment &segment);

    /// The same item with savedAt replaced when a value is given.
    [[nodiscard]] FeedItem copyWith(std::optional<QDateTime> savedAt) const;
    /// Rebuilt from its article for language, keeping an earlier savedAt the rebuild lacks;
    /// segment items and items without an article come back unchanged.
    [[nodiscard]] FeedItem forLanguage(const QString &language) const;

    [[nodiscard]] const Fields &fields() const { return *d; }
    [[nodiscard]] const QString &id() const { return d->id; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QString imageUrl() const;
    [[nodiscard]] const QString &sourceName() const { return d->sourceName; }
    [[nodiscard]] const QString &timeAgo() const { return d->timeAgo; }
    [[nodiscard]] const QString &category() const { return d->category; }
    [[nodiscard]] const QStringList &categories() const { return d->categories; }
    [[nodiscard]] const QStringList &regions() const { return d->regions; }
    [[nodiscard]] const QStringList &tags() const { return d->tags; }
    [[nodiscard]] bool isHot() const { return d->isHot; }
    [[nodiscard]] int importance() const { return d->importance; }
    [[nodiscard]] std::optional<QString> fullArticle() const;
    [[nodiscard]] std::optional<QString> sourceUrl() const;
    [[nodiscard]] std::optional<QString> audioUrl() const;
    [[nodiscard]] const std::optional<QDateTime> &publishedAt() const { return d->publishedAt; }
    [[nodiscard]] const std::optional<QDateTime> &savedAt() const { return d->savedAt; }
    [[nodiscard]] std::optional<int> readTimeMinutes() const { return d->readTimeMinutes; }
    [[nodiscard]] const std::optional<Article> &article() const { return d->article; }
    [[nodiscard]] const std::optional<DailySegment> &segment() const { return d->segment; }

    Q_INVOKABLE [[nodiscard]] QString titleFor(const QString &language) const;
    Q_INVOKABLE [[nodiscard]] QString descriptionFor(const QString &language) const;
    /// The full text in language, or the description when there is none.
    Q_INVOKABLE [[nodiscard]] QString bodyFor(const QString &language) const;
    [[nodiscard]] QString sourceUrlText() const { return sourceUrl().value_or(QString()); }
    [[nodiscard]] QVariantList sourcesForQml() const;
    [[nodiscard]] std::optional<QString> fullArticleFor(const QString &language) const;
    [[nodiscard]] std::optional<QString> audioUrlFor(const QString &language) const;
    [[nodiscard]] bool hasAudio(const QString &language) const;
    /// Against the run's clock.
    Q_INVOKABLE [[nodiscard]] QString displayTimeAgoFor(const QString &language) const;
    [[nodiscard]] bool isSegment() const;
    /// False for the empty item (no id), e.g. a list lookup out of range.
    [[nodiscard]] bool isValid() const { return !d->id.isEmpty(); }
    [[nodiscard]] bool isOriginal() const;
    [[nodiscard]] QList<SourceLink> allSources() const;

    bool operator==(const FeedItem &other) const { return d == other.d; }

private:
    std::shared_ptr<const Fields> d;
};

Q_DECLARE_METATYPE(FeedItem)
