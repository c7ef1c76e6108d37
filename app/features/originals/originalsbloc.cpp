/*
 * Fetches the in-house articles for one language, keeps those with audio in it, ranks them newest
 * first and publishes them as the new state. An event starts a coroutine that leads to the loaded
 * or the error state, and the list model follows through stateChanged. A list already on screen
 * stays through a reload and a failure.
 */
#include "originalsbloc.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "data/repositories/apprepository.h"
#include "features/feed/articleranking.h"
#include "features/feed/feedlistmodel.h"

#include <QJSEngine>
#include <QPointer>

using namespace Qt::StringLiterals;

OriginalsBloc::OriginalsBloc(ContentRepository &repository, QObject *parent)
    : Bloc<OriginalsState>(OriginalsInitial{}, parent)
    , m_repository(repository)
    , m_model(new FeedListModel(this))
{
    connect(this, &BlocBase::stateChanged, this, [this] {
        // Loading and error states only appear while nothing is shown.
        const auto *loaded = std::get_if<OriginalsLoaded>(&state());
        // A state without items empties the model, so rows cannot outlive the loaded state.
        m_model->update(loaded ? loaded->items : QList<FeedItem>());
    });
}

void OriginalsBloc::add(OriginalsEvent event)
{
    if (isClosed())
        return;
    std::visit([this](auto &&e) { start(loadOriginals(e.language, e.limit, !hasVisibleOriginals())); },
               std::move(event));
}

bool OriginalsBloc::hasVisibleOriginals() const
{
    const auto *loaded = std::get_if<OriginalsLoaded>(&state());
    return loaded && !loaded->items.isEmpty();
}

QString OriginalsBloc::errorText() const
{
    const auto *error = std::get_if<OriginalsError>(&state());
    return error ? error->message : QString();
}

QCoro::Task<> OriginalsBloc::loadOriginals(QString language, int limit, bool showLoading)
{
    const HandlerScope live(*this);
    logLine(u"[Originals] Loading language=%1 limit=%2 (no region/category/date filter)"_s.arg(language).arg(limit));
    if (showLoading)
        publish(OriginalsLoading{});
    try {
        const QList<Article> fetched = co_await live(m_repository.fetchOriginalArticles(language));
        logLine(u"[OriginalsBloc] Emitting %1 originals count: %2"_s.arg(language).arg(fetched.size()));
        QList<FeedItem> items;
        for (const Article &article : fetched) {
            // With 5 articles fetched and 2 lacking audio in the language, 3 items are published,
            // though the log line above says 5.
            if (article.hasAudioFor(language))
                items.append(FeedItem::fromArticle(article, language));
        }
        publish(OriginalsLoaded{ArticleRanking::byPublishedAtDesc(items)});
    } catch (const std::exception &error) {
        // No stack trace is available for a C++ exception; the line keeps its two-part shape.
        logLine(u"[Originals] load failed: "_s + failureText(error) + u"\n"_s);
        // Asked again rather than taken from showLoading: another load may have published a list
        // during the wait.
        if (!hasVisibleOriginals())
            publish(OriginalsError{});
    }
    // Sent after success and after a caught failure alike, because a refresh watch waits for it to
    // end.
    Q_EMIT loadSettled();
}
