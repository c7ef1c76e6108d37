/*
 * Answers feed events by publishing loading, loaded and error states, and mirrors the loaded
 * stories into the QML model. Loads, refreshes and category changes share one path: take a new
 * generation, let fetch() settle the filters and ask the repository, keep the usable stories in
 * m_articles, then let emitLoaded() pick, order and publish them. Handlers overlap at their
 * awaits, so fetch() compares its generation with m_generation after each await before it writes
 * shared members. Newly listened stories take a shorter path that only reorders what is already
 * held.
 */
#include "feedbloc.h"

#include "articleranking.h"
#include "core/errortext.h"
#include "core/logging.h"
#include "data/backend/backenderrors.h"
#include "data/models/appregions.h"
#include "data/repositories/apprepository.h"
#include "data/storage/articlelistenprogress.h"
#include "feedlistmodel.h"
#include "main/approot.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// HOT is a view of its own, not a subscription, so fetch() must not reset it when the subscribed
// categories lack it. No selection means all categories.
bool isCategoryName(const std::optional<QString> &selected)
{
    return selected && *selected != FeedBloc::kHot;
}

} // namespace

FeedBloc::FeedBloc(QObject *parent)
    : FeedBloc(AppRoot::current().get<AppRepository>(), AppRoot::current().get<ArticleListenProgress>(),
               AppRoot::current().get<PreferenceStore>(), AppRoot::current().scheduler(), parent)
{
}

// The services are held by reference and must outlive this object; the model is its child and is
// deleted with it.
FeedBloc::FeedBloc(ContentRepository &repository, ArticleListenProgress &listenProgress, PreferenceStore &preferences,
                   Scheduler &clock, QObject *parent)
    : Bloc<FeedState>(FeedInitial{}, parent)
    , m_repository(repository)
    , m_listenProgress(listenProgress)
    , m_onboarding(preferences)
    , m_clock(clock)
    , m_model(new FeedListModel(this))
{
    // A state other than FeedLoaded empties the model, so LoadFeed clears the rows at once while a
    // refresh leaves them until its answer.
    connect(this, &BlocBase::stateChanged, this, [this] {
        const auto *loaded = std::get_if<FeedLoaded>(&state());
        m_model->update(loaded ? loaded->items : QList<FeedItem>());
    });
    m_listenProgress.ensureLoaded();
    addSubscription(connect(&m_listenProgress, &ArticleListenProgress::listenedIdsChanged, this,
                            [this](const QSet<QString> &ids) { onListenedIdsChanged(ids); }));
}

FeedBloc::~FeedBloc() = default;

void FeedBloc::add(FeedEvent event)
{
    if (isClosed())
        return;
    // The on() overloads take their event by value, so a suspended handler owns its copy and does
    // not depend on the variant, which is gone once add() returns.
    std::visit([this](auto &&e) { handle([&] { return on(std::move(e)); }); }, std::move(event));
}

void FeedBloc::filterByCategory(const QString &category)
{
    add(FilterFeedByCategory{category.isEmpty() ? std::nullopt : std::optional<QString>(category)});
}

QString FeedBloc::errorText() const
{
    const auto *error = std::get_if<FeedError>(&state());
    return error ? error->message : QString();
}

// Reads the published state, not m_selectedCategory, so the value matches the list on show and is
// empty while loading or after an error.
QString FeedBloc::selectedCategory() const
{
    const auto *loaded = std::get_if<FeedLoaded>(&state());
    return loaded ? loaded->selectedCategory.value_or(QString()) : QString();
}

QStringList FeedBloc::categories() const
{
    const auto *loaded = std::get_if<FeedLoaded>(&state());
    return loaded ? loaded->categories : QStringList();
}

QCoro::Task<> FeedBloc::on(LoadFeed event)
{
    const HandlerScope live(*this);
    publish(FeedLoading{});
    m_language = event.language;
    // Taking the number before the first await makes earlier fetches stale. If a load takes 1 and
    // a refresh then takes 2, the load's late answer finds 1 != 2 and is dropped.
    const quint64 generation = ++m_generation;
    try {
        co_await live(fetch(generation, std::move(event.categories), std::move(event.regions)));
    } catch (const std::exception &error) {
        // A stale failure must not replace the state that the newer request publishes.
        if (!isStale(generation, error)) {
            logLine(u"Feed load failed: "_s + failureText(error));
            publish(FeedError{u"Could not load the feed."_s});
        }
    }
}

QCoro::Task<> FeedBloc::on(RefreshFeed event)
{
    const HandlerScope live(*this);
    m_language = event.language;
    const quint64 generation = ++m_generation;
    try {
        co_await live(fetch(generation, std::move(event.categories), std::move(event.regions)));
    } catch (const std::exception &error) {
        if (isStale(generation, error)) {
            // a newer request answers
        } else if (std::holds_alternative<FeedLoaded>(state()) && dynamic_cast<const NetworkException *>(&error)) {
            // The backend is away (the offline notice says so): the stories shown stay.
            logLine(u"Feed refresh failed, the shown stories stay: "_s + failureText(error));
        } else {
            // Reached when no stories are loaded or the failure is not a network one; the error
            // state also empties the model.
            logLine(u"Feed refresh failed: "_s + failureText(error));
            publish(FeedError{u"Could not refresh the feed."_s});
        }
    }
    // Placed after the try block so that success, a handled failure and a dropped result all end
    // the wait of whoever started the refresh.
    Q_EMIT refreshSettled();
}

QCoro::Task<> FeedBloc::on(FilterFeedByCategory event)
{
    // No category and an empty one count as the same choice; choosing the current one again starts
    // no fetch.
    if (event.category.value_or(QString()) == m_selectedCategory.value_or(QString()))
        co_return;
    m_selectedCategory = std::move(event.category);
    emitLoaded(); // the screen changes at once, from what is already held
    const quint64 generation = ++m_generation;
    try {
        // With both filters absent, fetch() reads them from the profile again.
        co_await HandlerScope (*this)(fetch(generation, std::nullopt, std::nullopt));
    } catch (const std::exception &error) {
        // The locally filtered list stays.
        if (!isStale(generation, error))
            logLine(u"Feed category fetch failed: "_s + failureText(error));
    }
}

void FeedBloc::on(MoveArticleToBottom event)
{
    // While loading or after an error there is nothing to reorder; the next emitLoaded() places
    // listened stories by itself.
    const auto *loaded = std::get_if<FeedLoaded>(&state());
    if (!loaded)
        return;
    // Generic because it searches both the feed items and the articles by id.
    const auto matches = [&](const auto &x) { return x.id() == event.articleId; };
    const auto it = std::find_if(loaded->items.cbegin(), loaded->items.cend(), matches);
    if (it == loaded->items.cend() || std::next(it) == loaded->items.cend())
        return;
    QList<FeedItem> items = loaded->items;
    // The iterator belongs to the published list, so its position is carried over to the copy.
    // Moving A in A, B, C takes index 0, leaves B, C and appends to give B, C, A.
    const qsizetype index = it - loaded->items.cbegin();
    items.append(items.takeAt(index));

    // The held articles need their own search: a category selection can hide some of them, so
    // their positions differ from those of the items.
    const auto articleIt = std::find_if(m_articles.cbegin(), m_articles.cend(), matches);
    if (articleIt != m_articles.cend() && std::next(articleIt) != m_articles.cend())
        m_articles.append(m_articles.takeAt(articleIt - m_articles.cbegin()));

    publish(loaded->copyWith(std::move(items)));
}

void FeedBloc::onListenedIdsChanged(const QSet<QString> &ids)
{
    if (isClosed() || !m_hasLoaded)
        return;
    // The signal brings the whole set, so only ids not yet seen are moved: with a seen and a, b
    // arriving, just b goes down. An id that leaves the set moves nothing back.
    for (const QString &id : ids) {
        if (m_seenListened.contains(id))
            continue;
        m_seenListened.insert(id);
        add(MoveArticleToBottom{id});
    }
}

bool FeedBloc::isStale(quint64 generation) const
{
    if (generation == m_generation)
        return false;
    logLine(u"Feed result dropped: a newer request is running"_s);
    return true;
}

bool FeedBloc::isStale(quint64 generation, const std::exception &error) const
{
    if (generation == m_generation)
        return false;
    logLine(u"Feed result dropped: a newer request is running ("_s + failureText(error) + u')');
    return true;
}

QCoro::Task<> FeedBloc::fetch(quint64 generation, std::optional<QStringList> categories,
                              std::optional<QStringList> regions)
{
    const HandlerScope live(*this);
    m_listenProgress.ensureLoaded();

    Filters filters;
    // If only one filter is given, the other counts as empty and is not read from the profile.
    if (!categories && !regions) {
        filters = co_await live(feedFilters());
        // Without this check an older request would overwrite the filters of a newer one.
        if (isStale(generation))
            co_return;
    } else {
        filters = {categories.value_or(QStringList()), regions.value_or(QStringList())};
    }
    m_categories = filters.categories;
    m_regions = filters.regions;

    // A selected category that is no longer subscribed falls back to all categories, before the
    // request is built from it.
    if (isCategoryName(m_selectedCategory) && !m_categories.contains(*m_selectedCategory))
        m_selectedCategory.reset();

    const QString language = m_language;
    if (m_selectedCategory == kHot) {
        const std::optional<QStringList> hotCategories =
            m_categories.isEmpty() ? std::nullopt : std::optional<QStringList>(m_categories);
        const QList<Article> fetched = co_await live(m_repository.getArticles(hotCategories, language, true));
        if (isStale(generation))
            co_return;
        QList<Article> kept;
        for (const Article &article : fetched) {
            if (article.hasAudioFor(language) && !Article::hasOriginalTag(article.tags()))
                kept.append(article);
        }
        m_articles = ArticleRanking::byCreatedAtDesc(kept);
    } else {
        const bool allCategories = !m_selectedCategory.has_value();
        const QStringList requested = allCategories ? m_categories : QStringList{*m_selectedCategory};
        const QList<Article> fetched = co_await live(m_repository.getUserFeed(requested, language, preferredRegion()));
        if (isStale(generation))
            co_return;
        // Normalized once for the whole loop. With no subscriptions the set is empty and the
        // overlap check lets every story pass.
        const QSet<QString> subscribed = ArticleRanking::normalizedCategories(filters.categories);
        QList<Article> kept;
        kept.reserve(fetched.size());
        for (const Article &article : fetched) {
            if (Article::hasOriginalTag(article.tags()) || !article.hasAudioFor(language))
                continue;
            if (allCategories && !ArticleRanking::overlapsCategories(article.categories(), subscribed))
                continue;
            kept.append(article);
        }
        m_articles = std::move(kept);
    }
    emitLoaded();
}

// Takes the filters from the profile, or from the onboarding preferences when there is none. A
// failure yields empty filters instead of an error, so the fetch goes on without category or
// region.
QCoro::Task<FeedBloc::Filters> FeedBloc::feedFilters()
{
    const HandlerScope live(*this);
    Filters filters;
    try {
        const std::optional<QJsonObject> profile = co_await live(m_repository.getProfile());
        if (!profile) {
            const QSet<QString> stored = m_onboarding.getCategories();
            filters.categories = QStringList(stored.cbegin(), stored.cend());
            filters.categories.sort(); // a set has no order; keep the published list stable
            if (const auto region = AppRegions::normalize(m_onboarding.getRegion().value_or(QString())))
                filters.regions = {*region};
        } else {
            const QJsonValue selected = profile->value(u"selected_categories"_s);
            if (selected.isArray()) {
                for (const QJsonValue &value : selected.toArray()) {
                    // Going through a variant also accepts numbers, so 5 becomes "5"; null and
                    // nested values become empty text and are skipped.
                    const QString text = value.toVariant().toString();
                    if (!text.isEmpty())
                        filters.categories.append(text);
                }
            }
            const QJsonValue region = profile->value(u"preferred_region"_s);
            if (const auto normalized = AppRegions::normalize(region.toVariant().toString()))
                filters.regions = {*normalized};
        }
    } catch (const std::exception &error) {
        logLine(u"Failed to read feed filters: "_s + failureText(error));
        filters = {};
    }
    co_return filters;
}

std::optional<QString> FeedBloc::preferredRegion() const
{
    if (m_regions.isEmpty())
        return std::nullopt;
    return m_regions.first();
}

// Applies the current selection to the held articles, which lets a category change show before its
// fetch answers.
QList<Article> FeedBloc::visibleArticles() const
{
    QList<Article> visible;
    visible.reserve(m_articles.size());
    for (const Article &article : m_articles) {
        if (Article::hasOriginalTag(article.tags()))
            continue;
        if (!m_selectedCategory) {
            visible.append(article);
        } else if (*m_selectedCategory == kHot) {
            if (article.isHot())
                visible.append(article);
        } else if (article.categories().contains(*m_selectedCategory)) {
            // The name must match exactly, including case.
            visible.append(article);
        }
    }
    // Sorted again because the held articles may still come from a main feed fetch, which does not
    // order them by creation.
    if (m_selectedCategory == kHot)
        return ArticleRanking::byCreatedAtDesc(visible);
    return visible;
}

void FeedBloc::emitLoaded()
{
    const QList<Article> visible = visibleArticles();
    QList<FeedItem> items;
    items.reserve(visible.size());
    for (const Article &article : visible)
        items.append(FeedItem::fromArticle(article, m_language));
    const QSet<QString> listened = m_listenProgress.listenedIds();
    if (m_selectedCategory == kHot)
        items = ArticleRanking::byHotFeed(items, listened);
    else
        items = ArticleRanking::byMainFeed(items, listened, preferredRegion().value_or(QString()), m_clock.now());
    // The same snapshot that ordered the list is recorded as seen, so onListenedIdsChanged() does
    // not move these stories a second time.
    m_seenListened = listened;
    m_hasLoaded = true;
    publish(FeedLoaded{std::move(items), m_categories, m_selectedCategory});
}
