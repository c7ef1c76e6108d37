#include "features/auth/accountservice.h"
#include "features/auth/authbloc.h"
#include "features/profile/languagebloc.h"
#include "features/profile/notificationservice.h"
#include "features/profile/profilebloc.h"
#include "l10n/applocalizations.h"
#include "l10n/l10n.h"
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

private Q_SLOTS:
    void initTestCase() { setUpApplicationLook(); }

    void pageDrawsInTheFrame_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("root");
        QTest::newRow("onboarding") << u"onboarding"_s << u"onboardingPage"_s;
        QTest::newRow("login") << u"login"_s << u"loginPage"_s;
        QTest::newRow("welcome") << u"welcome"_s << u"welcomePage"_s;
        QTest::newRow("register") << u"register"_s << u"registerPage"_s;
    }
    void pageDrawsInTheFrame()
    {
        QFETCH(QString, page);
        QFETCH(QString, root);

        TempPreferences prefs;
        VirtualTime time;
        FakeLocalNotifier notifier;
        FakeAppRepository repository(prefs.store());
        NotificationService notifications(prefs.store(), notifier, time.scheduler(), [] { return "UTC"_ba; });
        AuthBloc auth(repository, repository.client());
        ProfileBloc profile(repository, repository.client(), prefs.store());
        LanguageBloc language(localeFromLanguageCode(u"en"_s), repository, notifications);
        AccountService service(&repository, nullptr, &prefs.store());
        AuthBloc::setInstance(&auth);
        ProfileBloc::setInstance(&profile);
        LanguageBloc::setInstance(&language);
        AccountService::setInstance(&service);
        const auto restore = qScopeGuard([] {
            AuthBloc::setInstance(nullptr);
            ProfileBloc::setInstance(nullptr);
            LanguageBloc::setInstance(nullptr);
            AccountService::setInstance(nullptr);
        });
        L10n::instance().setLocale(language.locale());

        auto engine = makeEngine();
        QQmlComponent frame(engine.get(), QUrl(u"qrc:/qt/qml/Tidelark/main/Main.qml"_s));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(frame.create()));
        QVERIFY2(window, qPrintable(frame.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        std::unique_ptr<QObject> opener(createFromSource(*engine, kOpener));
        QVERIFY(opener);

        VirtualAnimationTime animations;
        QMetaObject::invokeMethod(opener.get(), "open", Q_ARG(QVariant, page));
        animations.advance(1200);
        QVERIFY(findItem(window.get(), root));
        QTRY_COMPARE(loadingImages(window.get()), 0);
        animations.advance(400);

        const QImage shot = window->grabWindow();
        QCOMPARE(shot.size(), QSize(1300, 820) * window->devicePixelRatio());
        // Not an empty frame: a real page has many colours.
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 16) {
            for (int x = 0; x < shot.width(); x += 16)
                colours.insert(shot.pixel(x, y));
        }
        QVERIFY2(colours.size() > 50, qPrintable(QString::number(colours.size())));

        const QString dir = qEnvironmentVariable("TIDELARK_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(shot.save(dir + u'/' + page + u".png"_s));
        }
    }
};

QTEST_MAIN(TestAccountScreens)
#include "tst_accountscreens.moc"
