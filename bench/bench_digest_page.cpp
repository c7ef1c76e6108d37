// The digest page with 500 stories saved today, served by the local backend: the time from
// LoadSavedItems to the page drawn with them, and resident memory. The saves come over HTTP
// through the real gateway and digest controller into the real page in a real window.
//
//   bench/bench_digest_page.sh [items]    # puts the saves in, runs this under Xvfb, takes them out
#include "benchsupport.h"
#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "data/backend/secretstore.h"
#include "data/backend/supabaseclient.h"
#include "features/auth/authbloc.h"
#include "features/saved/savedbloc.h"
#include "features/saved/savedpagecontroller.h"
#include "main/approot.h"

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

#include <cstdio>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

namespace {

using benchsupport::residentKb;

template<typename Done>
bool spinUntil(Done done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int expected = argc > 1 ? std::max(1, atoi(argv[1])) : 500;

    const std::optional<ClientOptions> options = benchsupport::localBackendOptions("bench/bench_digest_page.sh");
    if (!options)
        return 1;
    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(u"prefs.ini"_s));
    AppRoot storeRoot; // the benchmark's store in force
    storeRoot.use<PreferenceStore>(store);
    store.setBool(u"has_seen_digest_hint"_s, true);
    SupabaseClient &client = AppRoot::current().get<SupabaseClient>();
    bool ready = false;
    bool signedIn = false;
    auto start = [&]() -> QCoro::Task<> {
        try {
            co_await client.initialize(*options);
            co_await client.signInWithPassword(qEnvironmentVariable("TIDELARK_DEMO_EMAIL", u"demo@tidelark.local"_s),
                                               qEnvironmentVariable("TIDELARK_DEMO_PASSWORD", u"tidelark-demo-2026"_s));
            signedIn = true;
        } catch (const std::exception &error) {
            std::fprintf(stderr, "sign-in failed: %s\n", error.what());
        }
        ready = true;
    };
    (void)start();
    spinUntil([&] { return ready; }, 30000);
    if (!signedIn)
        return 1;
    // The page shows the digest only to a signed-in listener.
    if (!spinUntil([] { return AppRoot::current().auth().status() == AuthBloc::Status::Authenticated; }, 15000)) {
        AppRoot::current().auth().checkSession();
        if (!spinUntil([] { return AppRoot::current().auth().status() == AuthBloc::Status::Authenticated; }, 15000)) {
            std::fprintf(stderr, "not signed in\n");
            return 1;
        }
    }
    SavedBloc &saved = AppRoot::current().saved();

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Tidelark
Window {
    width: 420; height: 820; visible: true; color: "black"
    SavedPage { objectName: "page"; anchors.fill: parent }
}
)",
                      QUrl(u"qrc:/bench/DigestPage.qml"_s));
    const long beforeKb = residentKb();
    saved.add(SavedSessionReset{}); // a cold load: nothing shown yet
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    QQuickItem *page = nullptr;
    for (QQuickItem *i : root->findChildren<QQuickItem *>())
        if (i->objectName() == u"page"_s)
            page = i;
    auto *controller = page ? page->property("controller").value<SavedPageController *>() : nullptr;
    if (!controller) {
        std::fprintf(stderr, "no digest page in the scene\n");
        return 1;
    }
    // The page sends LoadSavedItems itself after its first frame; the clock runs from there.
    qint64 loadSentMs = -1;
    QObject::connect(&saved, &BlocBase::stateChanged, &app, [&] {
        if (loadSentMs < 0 && saved.status() == SavedBloc::Status::Loading)
            loadSentMs = clock.elapsed();
    });
    qint64 drawnMs = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (drawnMs < 0 && controller->count() >= expected)
            drawnMs = clock.elapsed();
    });
    if (!spinUntil([&] { return drawnMs >= 0; }, 60000)) {
        std::fprintf(stderr, "the page did not show %d items (shows %d, status %d)\n", expected, controller->count(),
                     controller->status());
        return 1;
    }
    const long drawnKb = residentKb();
    spinUntil([] { return false; }, 1500); // pictures of the first screen arrive
    const long settledKb = residentKb();

    std::printf("items: %d saved today, served by the local backend\n", controller->count());
    std::printf("LoadSavedItems to page drawn: %lld ms (page created to load sent: %lld ms)\n",
                drawnMs - std::max<qint64>(0, loadSentMs), loadSentMs);
    std::printf("resident memory MB: before the page %.1f, drawn %.1f, pictures in %.1f\n", double(beforeKb) / 1024,
                double(drawnKb) / 1024, double(settledKb) / 1024);
    return 0;
}
