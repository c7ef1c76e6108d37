// The record pipeline: backend rows -> Article -> FeedItem, per row.
#include "data/models/article.h"
#include "data/models/feeditem.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

QJsonObject fixtureRow()
{
    QFile file(QStringLiteral(TIDELARK_FIXTURES_DIR "/records/article_row.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture records/article_row.json");
    return QJsonDocument::fromJson(file.readAll()).object();
}

// n distinct rows (ids and times differ, as in a real page of results).
QJsonArray rows(qsizetype n)
{
    const QJsonObject base = fixtureRow();
    QJsonArray out;
    for (qsizetype i = 0; i < n; ++i) {
        QJsonObject row = base;
        row[u"id"_s] = u"article-%1"_s.arg(i);
        row[u"created_at"_s] = u"2025-03-%1T08:%2:31.482913+00:00"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                   .arg(i % 60, 2, 10, QLatin1Char('0'));
        out.append(row);
    }
    return out;
}

void perRow(benchmark::State &state)
{
    state.counters["per_row"] = benchmark::Counter(double(state.range(0)),
                                                   benchmark::Counter::kIsIterationInvariantRate
                                                       | benchmark::Counter::kInvert);
}

void BM_RowsToArticles(benchmark::State &state)
{
    const QJsonArray input = rows(state.range(0));
    for (auto _ : state) {
        QList<Article> articles;
        articles.reserve(input.size());
        for (const QJsonValue &row : input)
            articles.append(Article::fromMap(row.toObject()));
        benchmark::DoNotOptimize(articles.data());
    }
    perRow(state);
}

void BM_RowsToFeedItems(benchmark::State &state)
{
    const QJsonArray input = rows(state.range(0));
    for (auto _ : state) {
        QList<FeedItem> items;
        items.reserve(input.size());
        for (const QJsonValue &row : input)
            items.append(FeedItem::fromArticle(Article::fromMap(row.toObject()), u"uk"_s));
        benchmark::DoNotOptimize(items.data());
    }
    perRow(state);
}

// From the bytes a response body carries, through QJsonDocument, to items.
void BM_JsonTextToFeedItems(benchmark::State &state)
{
    const QByteArray body = QJsonDocument(rows(state.range(0))).toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        const QJsonArray input = QJsonDocument::fromJson(body).array();
        QList<FeedItem> items;
        items.reserve(input.size());
        for (const QJsonValue &row : input)
            items.append(FeedItem::fromArticle(Article::fromMap(row.toObject()), u"en"_s));
        benchmark::DoNotOptimize(items.data());
    }
    perRow(state);
}

} // namespace

BENCHMARK(BM_RowsToArticles)->Arg(100)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsToFeedItems)->Arg(100)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonTextToFeedItems)->Arg(100)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
