// The feed holding 1,000 stories, scrolled from top to bottom in a real window: frame times
// and resident memory. Stories are synthetic, built in-process; their pictures (the packaged
// demo photos under 1,000 distinct addresses) come over HTTP from a server inside this program,
// so each card decodes its own picture as in the product.
//
//   xvfb-run -s "-screen 0 1300x820x24" build/bench/bench_feed_scroll [stories]
#include "../tests/support/localaudioserver.h"

#include "data/models/article.h"
#include "data/models/feeditem.h"
#include "features/feed/feedlistmodel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

namespace {

long residentKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;

    LocalAudioServer server;
    const QStringList photos{u"pic1.jpeg"_s, u"pic2.jpeg"_s, u"pic3.jpeg"_s};
    QList<QByteArray> bodies;
    for (const QString &p : photos) {
        QFile f(u":/qt/qml/Tidelark/assets/images/"_s + p);
        f.open(QIODevice::ReadOnly);
        bodies.append(f.readAll());
    }
    QList<FeedItem> items;
    for (int i = 0; i < count; ++i) {
        const QString path = u"/img/%1.jpeg"_s.arg(i);
        server.add(path, bodies[i % bodies.size()], "image/jpeg");
        QJsonObject row;
        row.insert(u"id"_s, u"bench-%1"_s.arg(i));
        row.insert(u"title"_s, u"Synthetic story number %1 about the coast and the city council"_s.arg(i));
        row.insert(u"summary"_s, u"A summary long enough to wrap over a couple of lines in the card, as real ones do."_s);
        row.insert(u"source_name"_s, u"Bench Wire"_s);
        row.insert(u"categories"_s, u"World News"_s);
        row.insert(u"image_url"_s, server.url(path));
        row.insert(u"is_hot"_s, i % 7 == 0);
        items.append(FeedItem::fromArticle(Article::fromMap(row), u"en"_s));
    }
    FeedListModel model;
    model.reset(items);

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Tidelark
Window {
    width: 520; height: 732; visible: true; color: "black"
    property var stories
    StoryList { objectName: "list"; anchors.fill: parent; storyModel: stories }
}
)",
                      QUrl(u"qrc:/bench/FeedScroll.qml"_s));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    root->setProperty("stories", QVariant::fromValue(&model));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    QQuickItem *list = nullptr; // the list view, found by name
    for (QQuickItem *i : root->findChildren<QQuickItem *>())
        if (i->objectName() == u"list"_s)
            list = i;

    if (!list) {
        std::fprintf(stderr, "no list in the scene\n");
        return 1;
    }
    const long startKb = residentKb();
    std::vector<double> frames;
    QElapsedTimer frameClock;
    long peakKb = startKb;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (frameClock.isValid())
            frames.push_back(double(frameClock.nsecsElapsed()) / 1e6);
        frameClock.restart();
    });

    // Scroll at a steady 40 px per frame-ish step until the end.
    QTimer step;
    step.setInterval(16);
    QElapsedTimer total;
    QObject::connect(&step, &QTimer::timeout, &app, [&] {
        const double y = list->property("contentY").toDouble();
        const double end = list->property("contentHeight").toDouble() + list->property("originY").toDouble()
                           - list->height();
        peakKb = std::max(peakKb, residentKb());
        if (y >= end - 1 && list->property("atYEnd").toBool()) {
            step.stop();
            app.quit();
            return;
        }
        list->setProperty("contentY", std::min(end, y + 40));
    });
    QTimer::singleShot(1500, &app, [&] {
        frames.clear();
        total.start();
        step.start();
    });
    app.exec();

    std::printf("stories: %d\n", count);
    std::printf("scroll: %.1f s, %zu frames\n", double(total.elapsed()) / 1000, frames.size());
    std::printf("frame time ms: median %.2f, p95 %.2f, p99 %.2f, max %.2f\n", percentile(frames, 0.5),
                percentile(frames, 0.95), percentile(frames, 0.99), percentile(frames, 1.0));
    std::printf("resident memory MB: before scrolling %.1f, peak %.1f, after %.1f\n", double(startKb) / 1024,
                double(peakKb) / 1024, double(residentKb()) / 1024);
    return 0;
}
