// The feed holding 1,000 stories served by the local backend, scrolled from top to bottom in a
// real window: frame times and resident memory. The stories come over HTTP from the local
// backend through the feed controller and the real feed page; their pictures are the demo
// photos in the backend's storage, each under its own address so every card decodes its own.
//
//   bench/bench_feed_scroll.sh [stories]    # puts the stories in, runs this under Xvfb, takes them out
//
// The product asks the backend for 100 stories; the repository below asks for every synthetic
// story instead, and everything after the answer (filtering, ranking, model, page) is the app's.
#include "benchsupport.h"
#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "data/backend/secretstore.h"
#include "data/backend/supabaseclient.h"
#include "data/repositories/apprepository.h"
#include "data/storage/articlelistenprogress.h"
#include "features/feed/feedbloc.h"
#include "features/feed/feedlistmodel.h"
#include "main/approot.h"
#include "platform/linkopener.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

namespace {

// Marks the synthetic rows; bench_feed_scroll.sh writes and deletes them.
constexpr auto kSource = "Scroll Bench";

using benchsupport::residentKb;

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

class ScrollBenchRepository final : public AppRepository
{
public:
    ScrollBenchRepository(SupabaseClient &client, PreferenceStore &store, LinkOpener &opener, int limit)
        : AppRepository(client, store, opener)
        , m_client(client)
        , m_limit(limit)
    {
    }
    QCoro::Task<QList<Article>> getUserFeed(QStringList, QString, std::optional<QString>) override
    {
        PostgrestQuery query = m_client.from(u"articles"_s);
        query.select().eq(u"source_name"_s, QString::fromLatin1(kSource)).order(u"created_at"_s, false).limit(m_limit);
        const QList<QJsonObject> rows = co_await query.rows();
        QList<Article> articles;
        articles.reserve(rows.size());
        for (const QJsonObject &row : rows)
            articles.append(Article::fromMap(row));
        co_return articles;
    }

private:
    SupabaseClient &m_client;
    int m_limit;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;

    const std::optional<ClientOptions> options = benchsupport::localBackendOptions("bench/bench_feed_scroll.sh");
    if (!options)
        return 1;
    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(u"prefs.ini"_s));
    AppRoot storeRoot; // the benchmark's store in force
    storeRoot.use<PreferenceStore>(store);
    SupabaseClient &client = AppRoot::current().get<SupabaseClient>();
    bool ready = false;
    auto start = [&]() -> QCoro::Task<> {
        co_await client.initialize(*options);
        ready = true;
    };
    (void)start();
    while (!ready)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    ScrollBenchRepository repository(client, store, AppRoot::current().get<LinkOpener>(), count);
    ArticleListenProgress listened(store);
    FeedBloc bloc(repository, listened, store, AppRoot::current().scheduler());

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Tidelark
Window {
    width: 520; height: 732; visible: true; color: "black"
    property FeedBloc benchBloc
    FeedPage { objectName: "page"; anchors.fill: parent; feedBloc: benchBloc }
}
)",
                      QUrl(u"qrc:/bench/FeedScroll.qml"_s));
    // Given at creation, so the page never builds a controller of its own.
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{u"benchBloc"_s, QVariant::fromValue(&bloc)}}));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(root.get());

    QElapsedTimer loading;
    loading.start();
    bloc.loadFor(u"en"_s, QStringList{u"World News"_s}, QStringList{});
    while (bloc.status() != FeedBloc::Status::Loaded && bloc.status() != FeedBloc::Status::Error
           && loading.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    const qint64 loadMs = loading.elapsed();
    if (bloc.status() != FeedBloc::Status::Loaded || bloc.items()->rowCount() == 0) {
        std::fprintf(stderr, "the feed did not load the synthetic stories\n");
        return 1;
    }

    // The feed page's story list, found by name, and the view it scrolls (a list in this width).
    QQuickItem *list = nullptr;
    for (QQuickItem *i : root->findChildren<QQuickItem *>())
        if (i->objectName() == u"feedList"_s)
            list = i->property("view").value<QQuickItem *>();
    if (!list) {
        std::fprintf(stderr, "no list in the scene\n");
        return 1;
    }
    if (list->property("count").toInt() != bloc.items()->rowCount()) {
        std::fprintf(stderr, "the page does not show the benchmark's feed\n");
        return 1;
    }
    long startKb = 0;
    std::vector<double> frames;
    QElapsedTimer frameClock;
    long peakKb = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (frameClock.isValid())
            frames.push_back(double(frameClock.nsecsElapsed()) / 1e6);
        frameClock.restart();
    });

    // Scroll 40 px at every 16 ms step until the end.
    QTimer step;
    step.setInterval(16);
    QElapsedTimer total;
    QObject::connect(&step, &QTimer::timeout, &app, [&] {
        const double y = list->property("contentY").toDouble();
        const double end =
            list->property("contentHeight").toDouble() + list->property("originY").toDouble() - list->height();
        peakKb = std::max(peakKb, residentKb());
        if (y >= end - 1 && list->property("atYEnd").toBool()) {
            step.stop();
            app.quit();
            return;
        }
        list->setProperty("contentY", std::min(end, y + 40));
    });
    // The first screen's pictures arrive and settle before measuring.
    QTimer::singleShot(1500, &app, [&] {
        frames.clear();
        startKb = residentKb();
        peakKb = startKb;
        total.start();
        step.start();
    });
    app.exec();

    std::printf("stories: %d from the local backend (loaded and ranked in %lld ms)\n", bloc.items()->rowCount(),
                loadMs);
    std::printf("scroll: %.1f s, %zu frames\n", double(total.elapsed()) / 1000, frames.size());
    std::printf("frame time ms: median %.2f, p95 %.2f, p99 %.2f, max %.2f\n", percentile(frames, 0.5),
                percentile(frames, 0.95), percentile(frames, 0.99), percentile(frames, 1.0));
    std::printf("resident memory MB: before scrolling %.1f, peak %.1f, after %.1f\n", double(startKb) / 1024,
                double(peakKb) / 1024, double(residentKb()) / 1024);
    return 0;
}
