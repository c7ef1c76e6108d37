/*
 * Builds QML from text for a test, moves it forward without real waiting and lets the test look at
 * the outcome. A test makes an engine, creates objects through it, finds items by object name and
 * maps them to window points. After a change, virtual time is advanced or the window is given time
 * to polish, and only then are positions worth reading. Failures come back as null or false, so
 * the caller decides what they mean.
 */
#include "uitestsupport.h"
#include "main/approot.h"

#include <QtQuickTest/quicktest.h>

#include "data/backend/secretstore.h"
#include "data/backend/supabaseclient.h"

#include <QCoro/QCoroTask>

#include <QDir>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

VirtualAnimationTime::VirtualAnimationTime()
{
    install();
}

VirtualAnimationTime::~VirtualAnimationTime()
{
    uninstall();
}

void VirtualAnimationTime::advance(int ms)
{
    // In small steps, as frames would come, so chained animations start on time.
    for (int done = 0; done < ms; done += 16) {
        // advance(40) takes steps of 16, 16 and 8, so the clock stops exactly at ms. It must move
        // before the driver advances, because the animations read elapsed() during that call.
        m_elapsed += std::min(16, ms - done);
        QAnimationDriver::advance();
        QCoreApplication::processEvents();
    }
}

bool settle(QQuickWindow *window)
{
    return !QQuickTest::qIsPolishScheduled(window) || QQuickTest::qWaitForPolish(window, 5000);
}

std::unique_ptr<QQmlEngine> makeEngine()
{
    auto engine = std::make_unique<QQmlEngine>();
    engine->addImportPath(u"qrc:/qt/qml"_s);
    return engine;
}

QObject *createFromSource(QQmlEngine &engine, const QByteArray &qml, QObject *parent)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(u"qrc:/test/Probe.qml"_s));
    QObject *object = component.create();
    if (!object)
        qWarning("%s", qPrintable(component.errorString()));
    else if (parent)
        object->setParent(parent);
    return object;
}

QQuickItem *findItem(QObject *root, const QString &objectName)
{
    if (auto *window = qobject_cast<QQuickWindow *>(root))
        root = window->contentItem();
    if (!root)
        return nullptr;
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        if (item->objectName() == objectName)
            return item;
        // Visual children come first: a view's delegates can lack a QObject parent below root, so
        // findChild() alone could miss them.
        const auto children = item->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = findItem(child, objectName))
                return found;
        }
    }
    return root->findChild<QQuickItem *>(objectName);
}

QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

bool popupMoving(QQuickWindow *window)
{
    const auto objects = window->contentItem()->findChildren<QObject *>();
    for (QObject *popup : objects) {
        // Popups are not items and their class is private to Qt, hence the match by class name.
        // Visible without opened holds while a transition runs.
        if (popup->inherits("QQuickPopup") && popup->property("visible").toBool()
            && !popup->property("opened").toBool())
            return true;
    }
    return false;
}

void scrollIntoView(QQuickItem *scroller, QQuickItem *target)
{
    if (!scroller || !target || !scroller->isAncestorOf(target))
        return;
    const qreal top = target->mapToItem(scroller, QPointF(0, 0)).y();
    if (top >= 0 && top + target->height() <= scroller->height())
        return;
    // Aims to leave the target a third of the way down: with a scroller 300 high, contentY 100 and
    // top 500, the result is 100 + 500 - 100 = 500, which puts the target at 100.
    const qreal contentY = scroller->property("contentY").toReal() + top - scroller->height() / 3;
    // Kept at zero or more, so clamp() gets ordered bounds when the content is shorter than the
    // scroller.
    const qreal most = std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height());
    scroller->setProperty("contentY", std::clamp(contentY, 0.0, most));
}

bool saveScreenshot(QQuickWindow *window, const QString &file)
{
    const QString dir = qEnvironmentVariable("TIDELARK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return true;
    for (int frame = 0; frame < 4; ++frame) {
        bool swapped = false;
        const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&swapped] { swapped = true; });
        window->update();
        const bool drawn = QTest::qWaitFor([&swapped] { return swapped; }, 2000);
        // The lambda writes to a local of this pass, so the connection must go before the pass
        // ends.
        QObject::disconnect(c);
        if (!drawn)
            break;
    }
    QDir().mkpath(dir);
    return window->grabWindow().save(dir + u'/' + file);
}

bool startLocalBackendClient()
{
    ClientOptions options = ClientOptions::fromEnvironment();
    if (options.url.isEmpty())
        return false;
    options.secretStore = std::make_shared<MemorySecretStore>();
    bool done = false;
    // A parameter rather than a capture, so options lives in the coroutine frame across
    // suspensions.
    auto start = [](ClientOptions options, bool &done) -> QCoro::Task<> {
        try {
            co_await AppRoot::current().get<SupabaseClient>().initialize(options);
        } catch (const std::exception &error) {
            qWarning("backend client: %s", error.what());
        }
        // Reached after a failure too, so the wait ends at once and isInitialized() tells success
        // from failure.
        done = true;
    };
    (void)start(std::move(options), done);
    return QTest::qWaitFor([&] { return done; }, 15000) && AppRoot::current().get<SupabaseClient>().isInitialized();
}
