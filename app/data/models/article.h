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
    [[nodiscard]] const QString &id() const { return d->f.id; }
    // The long texts of a parsed row stay in the row (shared, not copied) and are read when
    // asked for: a page of rows holds them in nine variants and few are ever shown.
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] const QStringList &categories() const { return d->f.categories; }
    [[nodiscard]] std::optional<int> readTimeMinutes() const { return d->f.readTimeMinutes; }
    [[nodiscard]] bool isHot() const { return d->f.isHot; }
    [[nodiscard]] const std::optional<QDateTime> &publishedAt() const { return d->f.publishedAt; }
    [[nodiscard]] const std::optional<QDateTime> &createdAt() const { return d->f.createdAt; }
    [[nodiscard]] const std::optional<QString> &imageUrl() const { return d->f.imageUrl; }
    [[nodiscard]] std::optional<QString> fullArticle() const;
    [[nodiscard]] std::optional<QString> titleUk() const;
    [[nodiscard]] std::optional<QString> summaryUk() const;
    [[nodiscard]] std::optional<QString> fullArticleUk() const;
    [[nodiscard]] std::optional<QString> titleEs() const;
    [[nodiscard]] std::optional<QString> summaryEs() const;
    [[nodiscard]] std::optional<QString> fullArticleEs() const;
    [[nodiscard]] std::optional<double> importanceScore() const { return d->f.importanceScore; }
    [[nodiscard]] const std::optional<QString> &sourceName() const { return d->f.sourceName; }
    [[nodiscard]] const std::optional<QString> &sourceUrl() const { return d->f.sourceUrl; }
    [[nodiscard]] const std::optional<QString> &sourceName2() const { return d->f.sourceName2; }
    [[nodiscard]] const std::optional<QString> &sourceUrl2() const { return d->f.sourceUrl2; }
    [[nodiscard]] const std::optional<QString> &sourceName3() const { return d->f.sourceName3; }
    [[nodiscard]] const std::optional<QString> &sourceUrl3() const { return d->f.sourceUrl3; }
    [[nodiscard]] const std::optional<QString> &audioUrlEn() const { return d->f.audioUrlEn; }
    [[nodiscard]] const std::optional<QString> &audioUrlUk() const { return d->f.audioUrlUk; }
    [[nodiscard]] const std::optional<QString> &audioUrlEs() const { return d->f.audioUrlEs; }
    [[nodiscard]] const QStringList &regions() const { return d->f.regions; }
    [[nodiscard]] const QStringList &tags() const { return d->f.tags; }
    [[nodiscard]] bool isGeneratingAudio() const { return d->f.isGeneratingAudio; }
    [[nodiscard]] const std::optional<QDateTime> &savedAt() const { return d->f.savedAt; }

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
    struct Data
    {
        Fields f;          // for a parsed row, everything but the long texts
        QJsonObject row;   // the parsed row, when there is one (shared, never changed)
        bool fromRow = false;
        // Where title, summary, full_article and their uk/es variants sit in the row; -1: none.
        std::array<qint32, 9> textPositions{};
    };
    [[nodiscard]] std::optional<QString> text(int which, const std::optional<QString> &built) const;
    [[nodiscard]] static const std::shared_ptr<const Data> &empty();

    std::shared_ptr<const Data> d;
};
