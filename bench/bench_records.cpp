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

QByteArray fixtureRow()
{
    QFile file(QStringLiteral(TIDELARK_FIXTURES_DIR "/records/article_row.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture records/article_row.json");
    // Compact, as a response body carries it.
    return QJsonDocument::fromJson(file.readAll()).toJson(QJsonDocument::Compact);
}

// The body of a response with n distinct rows (ids and creation times differ).
QByteArray body(qsizetype n)
{
    const QByteArray row = fixtureRow();
    const QByteArray id = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    const QByteArray created = "2025-03-07T08:20:31";
    QByteArray out = "[";
    for (qsizetype i = 0; i < n; ++i) {
        if (i)
            out += ',';
        QByteArray r = row;
        const QByteArray newId = "article-" + QByteArray::number(i);
        r.replace(id, newId);
        r.replace(created, QStringLiteral("2025-03-%1T08:%2:31")
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                               .arg(i % 60, 2, 10, QLatin1Char('0'))
                               .toLatin1());
        out.append(r);
    }
    out += ']';
    return out;
}

// Rows as the backend client hands them over: parsed from one response body.
QJsonArray rows(qsizetype n)
{
    return QJsonDocument::fromJson(body(n)).array();
}

void perRow(benchmark::State &state)
{
    state.counters["per_row"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate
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

// As BM_RowsToArticles, then each row's title and summary read once, as a card shows them:
// a parsed row keeps its texts undecoded until asked, so this figure includes decoding them.
void BM_RowsToArticlesReadingTexts(benchmark::State &state)
{
    const QJsonArray input = rows(state.range(0));
    for (auto _ : state) {
        QList<Article> articles;
        articles.reserve(input.size());
        qsizetype characters = 0;
        for (const QJsonValue &row : input) {
            const Article &article = articles.emplace_back(Article::fromMap(row.toObject()));
            characters += article.title().size() + article.summary().size();
        }
        benchmark::DoNotOptimize(articles.data());
        benchmark::DoNotOptimize(characters);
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
    const QByteArray text = body(state.range(0));
    for (auto _ : state) {
        const QJsonArray input = QJsonDocument::fromJson(text).array();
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
BENCHMARK(BM_RowsToArticlesReadingTexts)->Arg(100)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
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
