// The feed, reader and dock against the local backend, with real audio: a guest with chosen
// categories sees the demo stories in the chosen language, opens one, listens to it, and a
// story heard past 80 % sinks to the bottom of the feed. With TIDELARK_SCREENSHOT_DIR set it
// also saves pictures of the screens along the way.
#include "testsupport.h"
#include "uitestsupport.h"

#include "core/preferencestore.h"
#include "data/backend/supabaseclient.h"
#include "data/storage/articlelistenprogress.h"
#include "features/feed/feedbloc.h"
#include "features/listening/playbackbloc.h"
#include "features/profile/languagebloc.h"
#include "features/profile/profilebloc.h"
#include "l10n/l10n.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

class TestScreensJourney : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempPreferences> m_prefs;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    QQuickItem *item(const QString &name) { return findItem(m_window.get(), name); }
    QQuickItem *inCard(const QString &id, const QString &name)
    {
        QQuickItem *card = item(u"card_"_s + id);
        return card ? findItem(card, name) : nullptr;
    }
    void shoot(const QString &file)
    {
        const QString dir = qEnvironmentVariable("TIDELARK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(600); // let pictures and fades land
        QDir().mkpath(dir);
        QVERIFY(m_window->grabWindow().save(dir + u'/' + file));
    }
    FeedBloc *feed()
    {
        QObject *controller = nullptr;
        for (QObject *o : item(u"feedPage"_s)->findChildren<QObject *>())
            if (o->inherits("FeedPageController"))
                controller = o;
        return controller ? qvariant_cast<FeedBloc *>(controller->property("bloc")) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("TIDELARK_BACKEND_URL"))
            QSKIP("needs the local backend (scripts/backend start; source var/backend/env)");
        QStandardPaths::setTestModeEnabled(true);
        m_prefs = std::make_unique<TempPreferences>();
        PreferenceStore::setInstance(&m_prefs->store());
        // As start-up does: the run's backend client, signed out (a guest).
        bool ready = false;
        auto start = [](bool &done) -> QCoro::Task<> {
            co_await SupabaseClient::instance().initialize(ClientOptions::fromEnvironment());
            done = true;
        };
        (void)start(ready);
        QTRY_VERIFY_WITH_TIMEOUT(ready, 15000);
    }

    void guestListensFromTheFeed()
    {
        const QString language = u"es"_s;
        // A guest who chose three topics and Spanish.
        ProfileBloc &profile = ProfileBloc::instance();
        for (const QString &c : {u"World News"_s, u"Technology & AI"_s, u"Science & Space"_s})
            profile.toggleCategory(c);
        QTRY_COMPARE(profile.selectedCategories().size(), 3);
        LanguageBloc::instance().setLanguage(language);
        QTRY_COMPARE(L10n::instance().language(), language);

        m_engine = makeEngine();
        QQmlComponent host(m_engine.get(), QUrl::fromLocalFile(QStringLiteral(TIDELARK_SCREENS_HOST)));
        m_window.reset(qobject_cast<QQuickWindow *>(host.create()));
        QVERIFY2(m_window, qPrintable(host.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        // The demo stories arrive, titled in Spanish.
        QTRY_VERIFY_WITH_TIMEOUT(feed() && feed()->status() == FeedBloc::Status::Loaded, 20000);
        const QList<FeedItem> stories = feed()->items()->itemList();
        QVERIFY(!stories.isEmpty());
        const FeedItem first = stories.first();
        QVERIFY(first.titleFor(language) != first.titleFor(u"en"_s));
        QTRY_VERIFY(inCard(first.id(), u"cardTitle"_s));
        QCOMPARE(inCard(first.id(), u"cardTitle"_s)->property("text").toString().replace(QChar(0xA0), u' '),
                 first.titleFor(language).trimmed());

        // Selecting the card opens it in the reader.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(inCard(first.id(), u"cardTitle"_s)));
        QTRY_VERIFY(item(u"readerPage"_s));
        QCOMPARE(item(u"detailsTitle"_s)->property("text").toString().replace(QChar(0xA0), u' '),
                 first.titleFor(language).trimmed());

        // Listen: jingle first, then the narration moves.
        PlaybackBloc &playback = PlaybackBloc::instance();
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(inCard(first.id(), u"listenButton"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(playback.state().status, PlaybackStatus::Playing, 15000);
        QCOMPARE(playback.state().title, first.titleFor(language));
        QCOMPARE(item(u"dockTitle"_s)->property("text").toString(), first.titleFor(language));
        QTRY_VERIFY_WITH_TIMEOUT(playback.state().duration.count() > 0, 20000);
        const QString elapsed = item(u"dockElapsed"_s)->property("text").toString();
        QTRY_VERIFY_WITH_TIMEOUT(item(u"dockElapsed"_s)->property("text").toString() != elapsed, 8000);
        QCOMPARE(inCard(first.id(), u"listenButton"_s)->property("text").toString(), u"Reproduciendo"_s);
        shoot(u"playing.png"_s);

        // Heard past 80 %: the story moves to the bottom of the feed.
        playback.seek(double(playback.state().duration.count()) * 0.9);
        QTRY_VERIFY_WITH_TIMEOUT(ArticleListenProgress::instance().isListened(first.id()), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(feed()->items()->itemList().last().id(), first.id(), 10000);

        if (!qEnvironmentVariableIsEmpty("TIDELARK_SCREENSHOT_DIR")) {
            playback.listenTo(stories.value(1, first), language);
            QTRY_COMPARE_WITH_TIMEOUT(playback.state().status, PlaybackStatus::Playing, 15000);
            m_window->setProperty("showOriginals", true);
            QTest::qWait(3000);
            shoot(u"originals.png"_s);
            QMetaObject::invokeMethod(m_window.get(), "openFullPlayer");
            QTest::qWait(1500);
            shoot(u"fullplayer.png"_s);
        }
        playback.cutPlaybackImmediate();
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_engine.reset();
    }
};

QTEST_MAIN(TestScreensJourney)
#include "tst_screensjourney.moc"
