#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

/// A short piece of daily content (a horoscope, a list of births, ...). Immutable and cheap to
/// copy; equality is identity, lists compare segments by id().
class DailySegment
{
public:
    struct Fields
    {
        QString id;
        QDateTime publishDate;
        QString language = QStringLiteral("en");
        QString category;
        QString subcategory;
        QString title;
        QString summaryShort;
        QString contentBody;
        bool isBundle = false;
        std::optional<QDateTime> createdAt;
        std::optional<QString> audioUrl;
        std::optional<QDateTime> savedAt;
    };

    DailySegment();
    explicit DailySegment(Fields fields);

    /// Reads a backend row or a stored entry; never throws. A missing or unreadable
    /// "publish_date" becomes now (the run's clock).
    [[nodiscard]] static DailySegment fromMap(const QJsonObject &map);
    [[nodiscard]] static DailySegment fromMap(const QJsonObject &map, const QDateTime &now);
    /// The stored form; "publish_date" as a date only.
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] DailySegment copyWith(std::optional<QDateTime> savedAt) const;

    [[nodiscard]] const Fields &fields() const { return *d; }
    [[nodiscard]] const QString &id() const { return d->id; }
    [[nodiscard]] const QDateTime &publishDate() const { return d->publishDate; }
    [[nodiscard]] const QString &language() const { return d->language; }
    [[nodiscard]] const QString &category() const { return d->category; }
    [[nodiscard]] const QString &subcategory() const { return d->subcategory; }
    [[nodiscard]] const QString &title() const { return d->title; }
    [[nodiscard]] const QString &summaryShort() const { return d->summaryShort; }
    [[nodiscard]] const QString &contentBody() const { return d->contentBody; }
    [[nodiscard]] bool isBundle() const { return d->isBundle; }
    [[nodiscard]] const std::optional<QDateTime> &createdAt() const { return d->createdAt; }
    [[nodiscard]] const std::optional<QString> &audioUrl() const { return d->audioUrl; }
    [[nodiscard]] const std::optional<QDateTime> &savedAt() const { return d->savedAt; }

    [[nodiscard]] QString categoryKey() const { return d->category.trimmed().toLower(); }
    [[nodiscard]] QString subcategoryKey() const { return d->subcategory.trimmed().toLower(); }
    [[nodiscard]] bool hasAudio() const { return d->audioUrl && !d->audioUrl->trimmed().isEmpty(); }
    /// The trimmed body, else the trimmed short summary.
    [[nodiscard]] QString shareBody() const;
    /// Heading ("CATEGORY • subcategory"), title, body and "Listen on Tidelark: " + siteUrl,
    /// as paragraphs separated by a blank line; empty parts are left out.
    [[nodiscard]] QString toShareText(const QString &siteUrl) const;

    bool operator==(const DailySegment &other) const { return d == other.d; }

private:
    std::shared_ptr<const Fields> d;
};
