#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

#include "recordparsing.h"

/// One source credit of a story: a trimmed name and its address ("" when there is none).
struct SourceLink
{
    QString name;
    QString url;
    bool operator==(const SourceLink &) const = default;
};

/// A story as the backend stores it. Immutable and cheap to copy (copies share one body).
/// Equality is identity: two articles are the same only when they are copies of one record;
/// lists compare them by id() where needed.
class Article
{
public:
    /// The fields, for building an article in code (tests, fakes); rows go through fromMap.
    struct Fields
    {
        QString id;
        QString title;
        QString summary;
        QStringList categories;
        std::optional<int> readTimeMinutes;
        bool isHot = false;
        std::optional<QDateTime> publishedAt;
        std::optional<QDateTime> createdAt;
        std::optional<QString> imageUrl;
        std::optional<QString> fullArticle;
        std::optional<QString> titleUk, summaryUk, fullArticleUk;
        std::optional<QString> titleEs, summaryEs, fullArticleEs;
        std::optional<double> importanceScore;
        std::optional<QString> sourceName, sourceUrl;
        std::optional<QString> sourceName2, sourceUrl2;
        std::optional<QString> sourceName3, sourceUrl3;
        std::optional<QString> audioUrlEn, audioUrlUk, audioUrlEs;
        QStringList regions;
        QStringList tags;
        bool isGeneratingAudio = false;
        std::optional<QDateTime> savedAt;
    };

    Article();
    explicit Article(Fields fields);

    /// Reads one backend row. Forgiving (missing or odd values give defaults), except that it
    /// throws RecordParseError when a text field holds a non-text value or "importance_score"
    /// holds a text that is not a number.
    [[nodiscard]] static Article fromMap(const QJsonObject &row);

    /// Every field, texts included.
    [[nodiscard]] Fields fields() const;
    [[nodiscard]] const QString &id() const { return d->id; }
    // The texts of a parsed row stay in the row (shared, not copied) and are read when asked
    // for: a page of rows holds nine variants of the story and three narrations, and few
    // are ever shown. Only what filtering and ordering need is taken out at parse time.
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] const QStringList &categories() const { return d->categories; }
    [[nodiscard]] std::optional<int> readTimeMinutes() const { return d->readTimeMinutes; }
    [[nodiscard]] bool isHot() const { return d->isHot; }
    [[nodiscard]] const std::optional<QDateTime> &publishedAt() const { return d->publishedAt; }
    [[nodiscard]] const std::optional<QDateTime> &createdAt() const { return d->createdAt; }
    [[nodiscard]] std::optional<QString> imageUrl() const { return text(ImageUrlText); }
    [[nodiscard]] std::optional<QString> fullArticle() const;
    [[nodiscard]] std::optional<QString> titleUk() const;
    [[nodiscard]] std::optional<QString> summaryUk() const;
    [[nodiscard]] std::optional<QString> fullArticleUk() const;
    [[nodiscard]] std::optional<QString> titleEs() const;
    [[nodiscard]] std::optional<QString> summaryEs() const;
    [[nodiscard]] std::optional<QString> fullArticleEs() const;
    [[nodiscard]] std::optional<double> importanceScore() const { return d->importanceScore; }
    [[nodiscard]] std::optional<QString> sourceName() const { return text(SourceNameText); }
    [[nodiscard]] std::optional<QString> sourceUrl() const { return text(SourceUrlText); }
    [[nodiscard]] std::optional<QString> sourceName2() const { return text(SourceName2Text); }
    [[nodiscard]] std::optional<QString> sourceUrl2() const { return text(SourceUrl2Text); }
    [[nodiscard]] std::optional<QString> sourceName3() const { return text(SourceName3Text); }
    [[nodiscard]] std::optional<QString> sourceUrl3() const { return text(SourceUrl3Text); }
    [[nodiscard]] std::optional<QString> audioUrlEn() const { return text(AudioUrlEnText); }
    [[nodiscard]] std::optional<QString> audioUrlUk() const { return text(AudioUrlUkText); }
    [[nodiscard]] std::optional<QString> audioUrlEs() const { return text(AudioUrlEsText); }
    [[nodiscard]] const QStringList &regions() const { return d->regions; }
    [[nodiscard]] const QStringList &tags() const { return d->tags; }
    [[nodiscard]] bool isGeneratingAudio() const { return d->isGeneratingAudio; }
    [[nodiscard]] const std::optional<QDateTime> &savedAt() const { return d->savedAt; }

    /// Translated title for exactly "uk" or "es" when present and not empty, else title().
    [[nodiscard]] QString localizedTitle(const QString &language) const;
    [[nodiscard]] QString localizedSummary(const QString &language) const;
    /// Translated full text, else fullArticle() (even empty), else summary().
    [[nodiscard]] QString localizedFullArticle(const QString &language) const;
    /// Audio address by language key ("uk"/"ua", "es", else English), trimmed; never another
    /// language's audio.
    [[nodiscard]] std::optional<QString> localizedAudioUrl(const QString &language) const;
    [[nodiscard]] bool hasAudioFor(const QString &language) const;

    [[nodiscard]] static bool hasOriginalTag(const QStringList &tags);
    [[nodiscard]] QList<SourceLink> allSources() const;
    [[nodiscard]] QList<SourceLink> additionalSources() const;

    /// A copy with savedAt replaced.
    [[nodiscard]] Article withSavedAt(std::optional<QDateTime> savedAt) const;

    /// Identity, not field equality (see the class comment).
    bool operator==(const Article &other) const { return d == other.d; }

private:
    // The article's texts, in one order for built articles and parsed rows alike.
    enum Text {
        TitleText,
        SummaryText,
        FullArticleText,
        TitleUkText,
        SummaryUkText,
        FullArticleUkText,
        TitleEsText,
        SummaryEsText,
        FullArticleEsText,
        ImageUrlText,
        SourceNameText,
        SourceUrlText,
        SourceName2Text,
        SourceUrl2Text,
        SourceName3Text,
        SourceUrl3Text,
        AudioUrlEnText,
        AudioUrlUkText,
        AudioUrlEsText,
        TextCount
    };
    using Texts = std::array<std::optional<QString>, TextCount>;

    struct Data
    {
        QString id;
        QStringList categories;
        QStringList regions;
        QStringList tags;
        std::optional<QDateTime> publishedAt;
        std::optional<QDateTime> createdAt;
        std::optional<QDateTime> savedAt;
        std::optional<double> importanceScore;
        std::optional<int> readTimeMinutes;
        bool isHot = false;
        bool isGeneratingAudio = false;
        // A built article's texts; null for a parsed row, whose texts are read from it.
        std::shared_ptr<const Texts> built;
        QJsonObject row;
        // Where each text sits in the row; -1: absent (or, for the narrations, empty).
        std::array<qint32, TextCount> positions{};
        qint32 audioUrlFallback = -1; // "audio_url", read when "audio_url_en" gives nothing
    };
    [[nodiscard]] std::optional<QString> text(Text which) const;
    [[nodiscard]] static const std::shared_ptr<const Data> &empty();

    std::shared_ptr<const Data> d;
};
