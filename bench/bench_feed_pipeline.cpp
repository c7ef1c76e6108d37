// The feed pipeline of FeedBloc: from the gateway's answer to the published, ordered list
// (original and audio filtering, the subscription check, FeedItem building, main-feed ranking).

#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "data/backend/supabaseclient.h"
#include "data/repositories/apprepository.h"
#include "data/storage/articlelistenprogress.h"
#include "features/feed/articleranking.h"
#include "features/feed/feedbloc.h"
#include "main/approot.h"
#include "platform/linkopener.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// In UTC, and rows carry an explicit offset, as the backend writes its times ("+00:00"): the
// product never converts a story's time through the local zone, which in Qt 6.4 costs a time-zone
// file check per call and would swamp the figures.
const QDateTime kNow(QDate(2025, 3, 7), QTime(12, 0), Qt::UTC);

class NoLinkOpener final : public LinkOpener
{
public:
    bool openExternal(const QUrl &) override { return false; }
};

// Answers the feed call at once with a prepared list, so only the controller's work is timed.
class PreparedRepository final : public AppRepository
{
public:
    PreparedRepository(SupabaseClient &client, PreferenceStore &store, LinkOpener &opener)
        : AppRepository(client, store, opener)
    {
    }
    QList<Article> answer;
    QCoro::Task<QList<Article>> getUserFeed(QStringList, QString, std::optional<QString>) override
    {
        co_return QList<Article>(answer); // a copy: co_return of a member would move it away
    }
};

QJsonObject row(int i, QRandomGenerator &random)
{
    static const QStringList categories{u"Tech"_s, u"Sports"_s, u"World News"_s, u"Science"_s, u"Business"_s};
    static const QStringList regions{u"global"_s, u"Europe"_s, u"Asia"_s, u"North America"_s, u"Africa"_s};
    QJsonObject r;
    r.insert(u"id"_s, u"article-%1"_s.arg(i));
    r.insert(u"title"_s, u"Story number %1 about the tide"_s.arg(i));
    r.insert(u"summary"_s, u"A short summary of story %1."_s.arg(i));
    r.insert(u"categories"_s, QJsonArray{categories.at(int(random.bounded(categories.size())))});
    r.insert(u"regions"_s, QJsonArray{regions.at(int(random.bounded(regions.size())))});
    r.insert(u"is_hot"_s, random.bounded(10) == 0);
    const qint64 minutesAgo = random.bounded(72 * 60);
    r.insert(u"created_at"_s, kNow.addSecs(-60 * minutesAgo).toString(Qt::ISODate));
    r.insert(u"published_at"_s, kNow.addSecs(-60 * minutesAgo - 600).toString(Qt::ISODate));
    r.insert(u"tags"_s, random.bounded(20) == 0 ? u"original,feature"_s : u"news"_s);
    if (random.bounded(20) != 0)
        r.insert(u"audio_url_en"_s, u"https://cdn.example/audio/en/%1.mp3"_s.arg(i));
    r.insert(u"audio_url_uk"_s, u"https://cdn.example/audio/uk/%1.mp3"_s.arg(i));
    r.insert(u"source_name"_s, u"Wire"_s);
    r.insert(u"importance_score"_s, double(random.bounded(100)) / 10.0);
    return r;
}

struct Pipeline
{
    QTemporaryDir dir;
    PreferenceStore store{dir.path() + u"/bench.ini"_s};
    SupabaseClient client;
    NoLinkOpener opener;
    PreparedRepository repository{client, store, opener};
    ManualScheduler clock{kNow};
    AppRoot root; // in force while the pipeline lives: its clock is the one above
    const int count;
    // Before the listen progress and the controller exist: the controller loads the stored
    // "listened" set once, when it is built, so ids written afterwards would never be read.
    const bool prepared = prepare();
    ArticleListenProgress listened{store};
    FeedBloc bloc{repository, listened, store, clock};

    explicit Pipeline(int n)
        : count(n)
    {
    }
    bool prepare()
    {
        root.use(clock);
        QRandomGenerator random(42);
        QStringList listenedIds;
        for (int i = 0; i < count; ++i) {
            repository.answer.append(Article::fromMap(row(i, random)));
            if (i % 10 == 3)
                listenedIds.append(u"article-%1"_s.arg(i));
        }
        store.setStringList(QString::fromLatin1(ArticleListenProgress::kKey), listenedIds);
        return true;
    }
};

void BM_FeedPipeline(benchmark::State &state)
{
    Pipeline pipeline(int(state.range(0)));
    const QSet<QString> listened = pipeline.listened.listenedIds();
    if (listened.isEmpty()) {
        state.SkipWithError("the controller never saw the listened stories");
        return;
    }
    const QStringList categories{u"Tech"_s, u"Sports"_s, u"World News"_s, u"Science"_s};
    qsizetype shown = 0;
    for (auto _ : state) {
        pipeline.bloc.add(RefreshFeed{u"en"_s, categories, QStringList{u"Europe"_s}});
        shown = std::get<FeedLoaded>(pipeline.bloc.state()).items.size();
        benchmark::DoNotOptimize(shown);
    }
    // The listened path ran: the list ends with a listened story.
    const QList<FeedItem> &items = std::get<FeedLoaded>(pipeline.bloc.state()).items;
    if (!items.isEmpty() && !listened.contains(items.last().id()))
        state.SkipWithError("the listened stories were not sunk");
    state.counters["shown"] = double(shown);
    state.counters["listened"] = double(listened.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FeedPipeline)->Arg(100)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The ranking step alone, on items already built.
void BM_ByMainFeed(benchmark::State &state)
{
    Pipeline pipeline(int(state.range(0)));
    QList<FeedItem> items;
    for (const Article &article : std::as_const(pipeline.repository.answer))
        items.append(FeedItem::fromArticle(article, u"en"_s));
    const QSet<QString> listened = pipeline.listened.listenedIds();
    for (auto _ : state)
        benchmark::DoNotOptimize(ArticleRanking::byMainFeed(items, listened, u"Europe"_s, kNow));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ByMainFeed)->Arg(100)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
