/*
 * Drives the onboarding, login, welcome and register pages inside the real main window, with fake
 * repositories and hand-advanced time behind them. Each test row builds its own frame, opens the
 * window, then asks a small QML helper in the same engine to replace the page stack. Animations
 * are stepped forward and pictures waited for before anything is measured or grabbed, since a
 * half-finished transition would give wrong positions or colours. One test checks where the
 * onboarding pictures lie relative to their titles; the other checks that each page really draws.
 */
#include "features/auth/accountservice.h"
#include "features/auth/authbloc.h"
#include "features/profile/languagebloc.h"
#include "features/profile/notificationservice.h"
#include "features/profile/profilebloc.h"
#include "l10n/applocalizations.h"
#include "l10n/l10n.h"
#include "main/approot.h"
#include "main/appsetup.h"

#include "fakes/fakeapprepository.h"
#include "fakes/fakelocalnotifier.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Links the statically built QML module into this executable, so that "import Tidelark" resolves
// at run time.
Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

namespace {
// Opens a page on the window's stack by name, from inside the window's engine.
const QByteArray kOpener = R"(
import QtQuick
import Tidelark

QtObject {
    function open(name) {
        const pages = { onboarding: onboarding, login: login, welcome: welcome, register: register };
        Navigator.replaceAll(pages[name]);
    }
    property Component onboarding: Component { OnboardingPage {} }
    property Component login: Component { LoginPage {} }
    property Component welcome: Component { WelcomePage {} }
    property Component register: Component { RegisterPage {} }
}
)";

// Walks the visual tree depth first, each parent before its children. It follows childItems()
// rather than QObject children, so items created by views and loaders are found too, and hidden
// items are included.
void collectItems(QQuickItem *root, QList<QQuickItem *> &out)
{
    out.append(root);
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        collectItems(child, out);
}

// Pictures still loading in the window.
int loadingImages(QQuickWindow *window)
{
    QList<QQuickItem *> all;
    collectItems(window->contentItem(), all);
    int loading = 0;
    for (QQuickItem *item : std::as_const(all)) {
        // A picture that failed to load has another status and is not counted, so a result of 0
        // means that nothing is pending, not that every picture arrived.
        if (item->inherits("QQuickImage") && item->property("status").toInt() == 2) // Image.Loading
            ++loading;
    }
    return loading;
}
} // namespace

// The account pages in the program's own window frame. With TIDELARK_SCREENSHOT_DIR set (see
// tools/account-screenshots.sh), each picture is also written there as <page>.png.
class TestAccountScreens : public QObject
{
    Q_OBJECT

    struct Frame
    {
        // Members are built in this order and destroyed in reverse. The stores and fakes come
        // first because the services below are constructed with references to them.
        TempPreferences prefs;
        VirtualTime time;
        FakeLocalNotifier notifier;
        FakeAppRepository repository;
        // The time zone is fixed to UTC, so the result does not depend on the machine.
        NotificationService notifications{prefs.store(), notifier, time.scheduler(), [] { return "UTC"_ba; }};
        AuthBloc auth{repository, repository.client()};
        ProfileBloc profile{repository, repository.client(), prefs.store()};
        LanguageBloc language{localeFromLanguageCode(u"en"_s), repository, notifications};
        AccountService service{&repository, nullptr, &prefs.store()};
        AppRoot appRoot;
        std::unique_ptr<QQmlEngine> engine;
        std::unique_ptr<QQuickWindow> window;
        std::unique_ptr<QObject> opener;

        Frame()
        {
            // Registered before open() creates any QML, so that pages find these objects in place
            // of others when they first load.
            appRoot.use(auth);
            appRoot.use(profile);
            appRoot.use(language);
            appRoot.use(service);
            AppRoot::current().get<L10n>().setLocale(language.locale());
        }
        ~Frame()
        {
            // Objects created by an engine must go before it, and all QML must go while the
            // services it reads are still alive.
            opener.reset();
            window.reset();
            engine.reset();
        }
        // The program's window frame; false with the component's errors logged.
        bool open()
        {
            engine = makeEngine();
            QQmlComponent frame(engine.get(), QUrl(u"qrc:/qt/qml/Tidelark/main/Main.qml"_s));
            window.reset(qobject_cast<QQuickWindow *>(frame.create()));
            if (!window) {
                qWarning() << frame.errorString();
                return false;
            }
            // Built in the window's engine because QML singletons exist once per engine: from
            // another engine, Navigator would be a different object with no link to this window.
            opener.reset(createFromSource(*engine, kOpener));
            return QTest::qWaitForWindowExposed(window.get()) && opener;
        }
    };

    static void save(const QImage &shot, const QString &name)
    {
        const QString dir = qEnvironmentVariable("TIDELARK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        // A failed QVERIFY returns from this helper only. The caller carries on with the test
        // already marked as failed, so saving is its last step.
        QVERIFY(shot.save(dir + u'/' + name + u".png"_s));
    }

private Q_SLOTS:
    void initTestCase() { setUpApplicationLook(); }

    // The pictures of the second and third slides fit whole in the room above their texts, at
    // every window size.
    void onboardingPictureFitsAboveTheTexts_data()
    {
        QTest::addColumn<int>("slide");
        QTest::addColumn<QSize>("size");
        // The index counts from zero and the row name from one: index 1 at the first size becomes
        // "slide 2, 1150x720". Two slides at three sizes give six rows.
        for (int slide : {1, 2}) {
            for (QSize size : {QSize(1150, 720), QSize(1300, 820), QSize(1920, 1080)})
                QTest::addRow("slide %d, %dx%d", slide + 1, size.width(), size.height()) << slide << size;
        }
    }
    void onboardingPictureFitsAboveTheTexts()
    {
        QFETCH(int, slide);
        QFETCH(QSize, size);
        Frame frame;
        QVERIFY(frame.open());
        frame.window->resize(size);
        VirtualAnimationTime animations;
        QMetaObject::invokeMethod(frame.opener.get(), "open", Q_ARG(QVariant, u"onboarding"_s));
        animations.advance(1200);
        QQuickItem *slides = findItem(frame.window.get(), u"onboardingSlides"_s);
        QVERIFY(slides);
        slides->setProperty("currentIndex", slide);
        animations.advance(1200);
        // Loading finishes through the event loop, in real time, so stepping the animations alone
        // would not complete it.
        QTRY_COMPARE(loadingImages(frame.window.get()), 0);
        animations.advance(400);

        QQuickItem *picture = findItem(frame.window.get(), u"onboardingPicture"_s + QString::number(slide));
        QQuickItem *title = findItem(frame.window.get(), u"onboardingTitle"_s + QString::number(slide));
        QVERIFY(picture && title && picture->isVisible());
        // Both rectangles are mapped to scene coordinates, because the picture and the title have
        // different parents and their own x and y cannot be compared.
        const QRectF room = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
        const QRectF text = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
        // A picture from 60 to 400 passes with a title at 420 and fails with one at 390. The
        // minimum height rejects a picture that fits only because it has collapsed.
        QVERIFY2(room.top() >= 38 && room.bottom() <= text.top() && room.height() > 150,
                 qPrintable(u"picture %1..%2, title from %3"_s.arg(room.top()).arg(room.bottom()).arg(text.top())));
        // The file name carries no size, so saving at every size would overwrite the same file.
        if (size == QSize(1150, 720))
            save(frame.window->grabWindow(), u"onboarding-%1"_s.arg(slide + 1));
    }

    void pageDrawsInTheFrame_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("root");
        // The first value must be a key of the opener's pages map, the second the object name
        // looked up once the page is shown; a new page needs both.
        QTest::newRow("onboarding") << u"onboarding"_s << u"onboardingPage"_s;
        QTest::newRow("login") << u"login"_s << u"loginPage"_s;
        QTest::newRow("welcome") << u"welcome"_s << u"welcomePage"_s;
        QTest::newRow("register") << u"register"_s << u"registerPage"_s;
    }
    void pageDrawsInTheFrame()
    {
        QFETCH(QString, page);
        QFETCH(QString, root);

        Frame frame;
        QVERIFY(frame.open());
        QQuickWindow *window = frame.window.get();
        QObject *opener = frame.opener.get();

        VirtualAnimationTime animations;
        // Untyped QML function parameters are QVariant to the meta-object system, so the string
        // has to be wrapped for the call to match.
        QMetaObject::invokeMethod(opener, "open", Q_ARG(QVariant, page));
        animations.advance(1200);
        QVERIFY(findItem(window, root));
        QTRY_COMPARE(loadingImages(window), 0);
        animations.advance(400);

        const QImage shot = window->grabWindow();
        // The grab is in device pixels: at a ratio of 2 the 1300x820 window gives 2600x1640.
        QCOMPARE(shot.size(), QSize(1300, 820) * window->devicePixelRatio());
        // Not an empty frame: a real page has many colours.
        QSet<QRgb> colours;
        // Sampling every 16th pixel is enough: at a ratio of 1 that is 82 columns by 52 rows, 4264
        // samples.
        for (int y = 0; y < shot.height(); y += 16) {
            for (int x = 0; x < shot.width(); x += 16)
                colours.insert(shot.pixel(x, y));
        }
        QVERIFY2(colours.size() > 50, qPrintable(QString::number(colours.size())));

        save(shot, page);
    }
};

QTEST_MAIN(TestAccountScreens)
#include "tst_accountscreens.moc"
