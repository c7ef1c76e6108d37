#include "segmentsbloc.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "data/repositories/apprepository.h"
#include "segmentordering.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QString languageKey(const QString &code)
{
    return code.toLower().section(u'-', 0, 0);
}

} // namespace

QList<DailySegment> SegmentsLoaded::ofCategory(const QString &key) const
{
    QList<DailySegment> out;
    for (const DailySegment &segment : segments) {
        if (segment.categoryKey() == key)
            out.append(segment);
    }
    return out;
}

SegmentsBloc::SegmentsBloc(QObject *parent)
    : SegmentsBloc(AppRepository::instance(), Scheduler::instance(), parent)
{
}

SegmentsBloc::SegmentsBloc(AppRepository &repository, Scheduler &clock, QObject *parent)
    : Bloc<SegmentsState>(SegmentsInitial{}, parent)
    , m_repository(repository)
    , m_clock(clock)
{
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

QString SegmentsBloc::errorText() const
{
    const auto *error = std::get_if<SegmentsError>(&state());
    return error ? error->message : QString();
}

QCoro::Task<> SegmentsBloc::onLoadDailySegments(LoadDailySegments event)
{
    const HandlerScope live(*this);
    publish(SegmentsLoading{});
    try {
        const QList<DailySegment> fetched = co_await live(m_repository.getDailySegments(languageKey(event.language)));
        SegmentsLoaded loaded;
        loaded.segments = SegmentOrdering::sorted(fetched);
        loaded.date = loaded.segments.isEmpty() ? m_clock.now() : loaded.segments.first().publishDate();
        // Loaded states compare equal, so a result landing on another load's result would be
        // dropped and leave the older (possibly other-language) list on screen; pass through
        // loading again so the later result is shown, as every fresh load does.
        if (std::holds_alternative<SegmentsLoaded>(state()))
            publish(SegmentsLoading{});
        publish(std::move(loaded));
    } catch (const std::exception &error) {
        logLine(u"Daily segments load failed: "_s + failureText(error));
        publish(SegmentsError{});
    }
}
