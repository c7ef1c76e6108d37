// Time to capture a story card as the share sheet does: its cover (a demo picture served by
// the running local backend) loaded, two frames of the card drawn at 1080 × 1350, read back,
// encoded and written over the card file. Twenty captures; the median, the fastest and the
// slowest, against the 160 ms settle time plus two frames that the goal stays well under.
//
//   scripts/backend start && scripts/build
//   set -a; . var/backend/env; set +a
//   QT_QPA_PLATFORM=offscreen build/bench/bench_story_card
#include "features/sharing/storycardcapture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

namespace {

// The picture of one demo story, asked of the backend's data interface.
QString coverFromBackend()
{
    const QString url = qEnvironmentVariable("TIDELARK_BACKEND_URL");
    const QByteArray key = qgetenv("TIDELARK_PUBLISHABLE_KEY");
    if (url.isEmpty())
        return {};
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(url + u"/rest/v1/articles?select=image_url&image_url=like.http*&limit=1"_s));
    request.setRawHeader("apikey", key);
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonArray rows = QJsonDocument::fromJson(reply->readAll()).array();
    reply->deleteLater();
    return rows.isEmpty() ? QString() : rows.first().toObject().value(u"image_url"_s).toString();
}

QCoro::Task<> captureOnce(StoryCardCapture *capture, QQuickItem *host, FeedItem item, bool *ok, bool *done)
{
    try {
        co_await capture->render(host, item, u"en"_s);
        *ok = true;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "capture failed: %s\n", e.what());
    }
    *done = true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString cover = coverFromBackend();
    if (cover.isEmpty()) {
        std::fprintf(stderr,
                     "no local backend or no story picture: scripts/backend start, then source var/backend/env\n");
        return 1;
    }
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nWindow { width: 500; height: 500; visible: true; Item { objectName: \"host\" } }",
        QUrl(u"qrc:/bench/StoryCard.qml"_s));
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *host = root->findChild<QQuickItem *>(u"host"_s);

    FeedItem::Fields fields;
    fields.id = u"bench"_s;
    fields.title = u"Harbour towns race to save their piers before the winter storms"_s;
    fields.summary = u"Volunteers and engineers work side by side as the tide rises."_s;
    fields.imageUrl = cover;
    fields.category = u"Science"_s;
    const FeedItem item(fields);

    QTemporaryDir folder;
    StoryCardCapture capture(folder.path());
    std::vector<double> times;
    for (int run = 0; run < 20; ++run) {
        bool ok = false;
        bool done = false;
        QElapsedTimer clock;
        clock.start();
        captureOnce(&capture, host, item, &ok, &done);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!ok)
            return 1;
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const double median = (sorted[9] + sorted[10]) / 2;
    const double settle = double(StoryCardCapture::settleTime.count());
    std::printf("story card capture, 20 runs (cover %s)\n", qPrintable(cover));
    std::printf("first %.1f ms (cover fetched, scene set up), median %.1f ms, fastest %.1f ms, slowest %.1f ms\n",
                times.front(), median, sorted.front(), sorted.back());
    std::printf("goal: well under %.0f ms settle time + two 60 Hz frames (%.0f ms)\n", settle,
                settle + 2 * 1000.0 / 60);
    return 0;
}
