/*
 * Loads a day's segments for a language and splits them by category into one list model per
 * carousel. add() starts a coroutine that publishes the loading state, waits for the repository,
 * then publishes either the sorted list or an error, provided no newer load has begun. The models
 * are filled from the resulting stateChanged, not by the coroutine itself.
 */
#include "segmentsbloc.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "data/repositories/apprepository.h"
#include "main/approot.h"
#include "segmentordering.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QString languageKey(const QString &code)
{
    // Keeps the part before the first hyphen in lower case: "pt-BR" becomes "pt".
    return code.toLower().section(u'-', 0, 0);
}

} // namespace

QList<DailySegment> SegmentsLoaded::ofCategory(const QString &key) const
{
    QList<DailySegment> out;
    for (const DailySegment &segment : segments) {
        // The match is exact, so key must already be in categoryKey() form. The order of segments
        // is kept, which leaves each carousel sorted.
        if (segment.categoryKey() == key)
            out.append(segment);
    }
    return out;
}

SegmentsBloc::SegmentsBloc(QObject *parent)
    : SegmentsBloc(AppRoot::current().get<AppRepository>(), AppRoot::current().scheduler(), parent)
{
}

SegmentsBloc::SegmentsBloc(ContentRepository &repository, Scheduler &clock, QObject *parent)
    : Bloc<SegmentsState>(SegmentsInitial{}, parent)
    , m_repository(repository)
    , m_clock(clock)
{
    for (SegmentListModel *&model : m_models)
        model = new SegmentListModel(this);
    // Filled from loaded states only: while a reload runs the page shows placeholders, and
    // the carousels keep their rows for the next answer.
    connect(this, &BlocBase::stateChanged, this, [this] {
        const auto *loaded = std::get_if<SegmentsLoaded>(&state());
        if (!loaded)
            return;
        const QStringList &keys = SegmentOrdering::categoryOrder();
        // Key and model are paired by position. A segment of an unlisted category reaches no
        // carousel, yet it still counts for isEmptyDay().
        for (qsizetype i = 0; i < keys.size(); ++i)
            m_models[size_t(i)]->update(loaded->ofCategory(keys.at(i)));
    });
}

void SegmentsBloc::add(LoadDailySegments event)
{
    if (!isClosed())
        start(onLoadDailySegments(std::move(event)));
}

QDateTime SegmentsBloc::date() const
{
    const auto *loaded = std::get_if<SegmentsLoaded>(&state());
    return loaded ? loaded->date : m_clock.now();
}

bool SegmentsBloc::isEmptyDay() const
{
    const auto *loaded = std::get_if<SegmentsLoaded>(&state());
    // False while loading and after an error, so only a finished load can report an empty day.
    return loaded && loaded->segments.isEmpty();
}

QString SegmentsBloc::errorText() const
{
    const auto *error = std::get_if<SegmentsError>(&state());
    return error ? error->message : QString();
}

QCoro::Task<> SegmentsBloc::onLoadDailySegments(LoadDailySegments event)
{
    const HandlerScope live(*this);
    // Loads overlap (a quick language switch); the last one asked for wins, not the last to finish.
    const quint64 generation = ++m_generation;
    publish(SegmentsLoading{});
    try {
        const QList<DailySegment> fetched = co_await live(m_repository.getDailySegments(languageKey(event.language)));
        // If load 1 is still waiting when load 2 starts, m_generation becomes 2; load 1 then finds
        // 1 != 2 and leaves without publishing, whichever finishes first.
        if (generation != m_generation) {
            logLine(u"Daily segments result dropped: a newer load is running"_s);
            co_return;
        }
        SegmentsLoaded loaded;
        loaded.segments = SegmentOrdering::sorted(fetched);
        // The day is taken from the first segment after sorting. An empty list has no first(), so
        // the clock supplies the date.
        loaded.date = loaded.segments.isEmpty() ? m_clock.now() : loaded.segments.first().publishDate();
        publish(std::move(loaded));
    } catch (const std::exception &error) {
        // An outdated failure is only logged, so it cannot replace the newer load's state with an
        // error.
        if (generation != m_generation) {
            logLine(u"Daily segments result dropped: a newer load is running ("_s + failureText(error) + u')');
            co_return;
        }
        logLine(u"Daily segments load failed: "_s + failureText(error));
        // Published with its default message; the failure's own text goes to the log alone.
        publish(SegmentsError{});
    }
}
