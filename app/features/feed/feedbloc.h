#pragma once

#include "core/bloc.h"
#include "core/scheduler.h"
#include "data/models/article.h"
#include "data/models/feeditem.h"
#include "data/storage/onboardingprefs.h"
#include "features/feed/feedlistmodel.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <variant>

class ContentRepository;
class ArticleListenProgress;

/// First load of the feed; shows the loading state. Absent filters are read from the profile
/// (only when both are absent).
struct LoadFeed
{
    QString language;
    std::optional<QStringList> categories;
    std::optional<QStringList> regions;
    bool operator==(const LoadFeed &) const = default;
};

/// Reload without the loading state.
struct RefreshFeed
{
    QString language;
    std::optional<QStringList> categories;
    std::optional<QStringList> regions;
    bool operator==(const RefreshFeed &) const = default;
};

/// Absent for all categories, "HOT" for hot stories, or one category name.
struct FilterFeedByCategory
{
    std::optional<QString> category;
    bool operator==(const FilterFeedByCategory &other) const
    {
        return category.value_or(QString()) == other.category.value_or(QString());
    }
};

struct MoveArticleToBottom
{
    QString articleId;
    bool operator==(const MoveArticleToBottom &) const = default;
};

using FeedEvent = std::variant<LoadFeed, RefreshFeed, FilterFeedByCategory, MoveArticleToBottom>;

struct FeedInitial
{
    bool operator==(const FeedInitial &) const = default;
};

struct FeedLoading
{
    bool operator==(const FeedLoading &) const = default;
};

/// The stories in display order. Items compare by identity, so a rebuilt list is a new state.
struct FeedLoaded
{
    QList<FeedItem> items;
    QStringList categories;
    std::optional<QString> selectedCategory;

    [[nodiscard]] FeedLoaded copyWith(QList<FeedItem> newItems) const
    {
        return {std::move(newItems), categories, selectedCategory};
    }
    bool operator==(const FeedLoaded &other) const
    {
        return items == other.items && categories == other.categories
               && selectedCategory.value_or(QString()) == other.selectedCategory.value_or(QString());
    }
};

struct FeedError
{
    QString message;
    bool operator==(const FeedError &) const = default;
};

using FeedState = std::variant<FeedInitial, FeedLoading, FeedLoaded, FeedError>;

/// The ordered story list of one feed screen. Handlers are not serialised, but only the newest
/// fetch publishes: an older one finishing later is dropped, so the last request wins.
class FeedBloc : public Bloc<FeedState>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory NOTIFY stateChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY stateChanged)
    Q_PROPERTY(FeedListModel *items READ items CONSTANT)
public:
    enum class Status { Initial, Loading, Loaded, Error }; // same order as FeedState
    Q_ENUM(Status)

    static inline const QString kHot = QStringLiteral("HOT");

    /// QML: the run's gateway, listened set, preference store and clock.
    explicit FeedBloc(QObject *parent = nullptr);
    FeedBloc(ContentRepository &repository, ArticleListenProgress &listenProgress, PreferenceStore &preferences,
             Scheduler &clock, QObject *parent = nullptr);
    ~FeedBloc() override;

    void add(FeedEvent event);

    Q_INVOKABLE void load(const QString &language) { add(LoadFeed{language, std::nullopt, std::nullopt}); }
    Q_INVOKABLE void refresh(const QString &language) { add(RefreshFeed{language, std::nullopt, std::nullopt}); }
    /// With the profile's categories and regions (both lists, possibly empty).
    Q_INVOKABLE void loadFor(const QString &language, const QStringList &categories, const QStringList &regions)
    {
        add(LoadFeed{language, categories, regions});
    }
    Q_INVOKABLE void refreshFor(const QString &language, const QStringList &categories, const QStringList &regions)
    {
        add(RefreshFeed{language, categories, regions});
    }
    /// An empty text selects all categories.
    Q_INVOKABLE void filterByCategory(const QString &category);

    [[nodiscard]] Status status() const { return Status(state().index()); }
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] QString selectedCategory() const;
    [[nodiscard]] QStringList categories() const;
    [[nodiscard]] FeedListModel *items() const { return m_model; }

Q_SIGNALS:
    /// A refresh has finished, whether or not it changed what is shown (an unchanged list
    /// publishes no new state).
    void refreshSettled();

private:
    struct Filters
    {
        QStringList categories;
        QStringList regions;
    };

    QCoro::Task<> on(LoadFeed event);
    QCoro::Task<> on(RefreshFeed event);
    QCoro::Task<> on(FilterFeedByCategory event);
    void on(MoveArticleToBottom event);
    void onListenedIdsChanged(const QSet<QString> &ids);

    QCoro::Task<> fetch(quint64 generation, std::optional<QStringList> categories, std::optional<QStringList> regions);
    /// Whether a newer fetch started after generation's; says so in one log line.
    bool isStale(quint64 generation) const;
    bool isStale(quint64 generation, const std::exception &error) const;
    QCoro::Task<Filters> feedFilters();
    [[nodiscard]] QList<Article> visibleArticles() const;
    [[nodiscard]] std::optional<QString> preferredRegion() const;
    void emitLoaded();

    ContentRepository &m_repository;
    ArticleListenProgress &m_listenProgress;
    OnboardingPrefs m_onboarding;
    Scheduler &m_clock;
    FeedListModel *m_model;

    QList<Article> m_articles;
    QStringList m_categories;
    QStringList m_regions;
    std::optional<QString> m_selectedCategory;
    QString m_language = QStringLiteral("en");
    QSet<QString> m_seenListened;
    bool m_hasLoaded = false;
    // Bumped by every fetch; only the newest publishes its result.
    quint64 m_generation = 0;
};
