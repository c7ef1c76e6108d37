#include "main/approot.h"
#include "playingrig.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "data/models/article.h"
#include "data/storage/articlelistenprogress.h"
#include "fakes/fakecontentrepository.h"
#include "features/feed/feedbloc.h"
#include "l10n/applocalizations.h"
#include "l10n/l10n.h"

#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>
#include <QWheelEvent>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The desktop screens as a listener meets them: the full player from the dock, the reader's
// actions, button labels that stay readable, the category row, dialogs and texts.
class TestDesktopScreens : public QObject
{
    Q_OBJECT

    TempPreferences m_prefs;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;

    QQuickWindow *show(const QByteArray &body, int width = 900, int height = 700)
    {
        m_engine = makeEngine();
        m_root.reset(createFromSource(
            *m_engine, "import QtQuick\nimport Tidelark\nWindow { width: " + QByteArray::number(width)
                           + "; height: " + QByteArray::number(height) + "; visible: true\n" + body + "\n}"));
        auto *window = qobject_cast<QQuickWindow *>(m_root.get());
        if (window)
            (void)QTest::qWaitForWindowExposed(window);
        return window;
    }
    QQuickWindow *window() { return qobject_cast<QQuickWindow *>(m_root.get()); }
    QQuickItem *item(const QString &name) { return findItem(m_root.get(), name); }
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(target));
    }
    void wheel(QQuickItem *over, QPoint angle, Qt::KeyboardModifiers modifiers)
    {
        const QPointF at = over->mapToScene(QPointF(over->width() / 2, over->height() / 2));
        QWheelEvent event(at, window()->mapToGlobal(at.toPoint()), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window(), &event);
    }
    static void useLanguage(const QString &code)
    {
        AppRoot::current().get<L10n>().setLocale(localeFromLanguageCode(code));
    }

private Q_SLOTS:
    void initTestCase() { s_shared = &m_prefs.store(); }
    void cleanup()
    {
        m_root.reset();
        m_engine.reset();
        useLanguage(u"en"_s);
    }

    // The dock's title area opens the full player, by click or by its key, only while
    // something is loaded; Escape closes it again and playback goes on.
    void fullPlayerFromTheDock_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("click on the title") << false << true;
        QTest::newRow("Ctrl+P") << true << true;
        QTest::newRow("nothing loaded") << false << false;
    }
    void fullPlayerFromTheDock()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, loaded);
        PlayingRig playing;
        auto restore = qScopeGuard([this] { cleanup(); });
        if (!loaded) {
            playing.rig.add(HardStopPlayback{});
            playing.rig.advance(5000ms);
        }
        VirtualAnimationTime animations;
        auto *win = show("AppStackView { id: stack; objectName: 'stack'; anchors.fill: parent\n"
                         "  initialItem: Item { DesktopDock { objectName: 'dock'; anchors.bottom: parent.bottom;"
                         " width: parent.width; height: 88 } } }\n"
                         "Component.onCompleted: Navigator.stack = stack");
        QVERIFY(win);
        win->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(win));
        QQuickItem *stack = item(u"stack"_s);
        if (byKey)
            QTest::keyClick(win, Qt::Key_P, Qt::ControlModifier);
        else
            click(u"dockTitleArea"_s);
        animations.advance(400);
        QCOMPARE(stack->property("depth").toInt(), loaded ? 2 : 1);
        if (!loaded)
            return;
        QObject *top = stack->property("currentItem").value<QObject *>();
        QVERIFY(top && top->property("isFullPlayer").toBool());
        QCOMPARE(findItem(top, u"closePlayer"_s) != nullptr, true);

        QTest::keyClick(win, Qt::Key_Escape);
        animations.advance(400);
        QCOMPARE(stack->property("depth").toInt(), 1);
        playing.rig.advance(100ms);
        QCOMPARE(playing.state().status, PlaybackStatus::Playing);
    }

    // The embedded reader carries the card's actions under the title: listen starts the story
    // being read and pauses it again; the digest label has one plus, from its icon.
    void readerActions()
    {
        PlayingRig playing; // another story plays
        auto restore = qScopeGuard([this] { cleanup(); });
        QVERIFY(show("property var story\n"
                     "FeedDetailsPage { anchors.fill: parent; embedded: true; item: story }"));
        m_root->setProperty("story", QVariant::fromValue(story(u"r1"_s)));
        QQuickItem *row = item(u"readerActions"_s);
        QVERIFY(row && row->isVisible());
        QVERIFY(row->y() > item(u"detailsTitle"_s)->y());
        QVERIFY(row->y() < item(u"detailsBody"_s)->y());
        QCOMPARE(item(u"readerListen"_s)->property("text").toString(), u"Listen"_s);
        QCOMPARE(item(u"readerDigest"_s)->property("text").toString(), u"Digest"_s);
        QCOMPARE(item(u"readerDigest"_s)->property("iconName").toString(), u"plus"_s);

        click(u"readerListen"_s);
        playing.settle();
        QCOMPARE(playing.state().title, u"Story r1"_s);
        QCOMPARE(playing.state().status, PlaybackStatus::Playing);
        QCOMPARE(item(u"readerListen"_s)->property("text").toString(), u"Playing"_s);
        click(u"readerListen"_s);
        playing.rig.advance(100ms);
        QCOMPARE(playing.state().status, PlaybackStatus::Paused);
    }

    // One plus on the digest button, in every language.
    void digestLabelHasOnePlus_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::newRow("en") << u"en"_s << u"Digest"_s;
        QTest::newRow("es") << u"es"_s << u"Digest"_s;
        QTest::newRow("uk") << u"uk"_s << u"Дайджест"_s;
    }
    void digestLabelHasOnePlus()
    {
        QFETCH(QString, language);
        QFETCH(QString, label);
        useLanguage(language);
        QVERIFY(show("property var story\nFeedCard { width: 420; item: story }"));
        m_root->setProperty("story", QVariant::fromValue(story(u"d1"_s)));
        QQuickItem *button = item(u"digestButton"_s);
        QCOMPARE(button->property("text").toString(), label);
        QCOMPARE(button->property("iconName").toString(), u"plus"_s);
    }

    // A label shrinks to fit down to 11 px; below that the button shows its icon alone and
    // names itself in its tooltip.
    void buttonLabelStaysReadable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("labelShown");
        // 95 px: a compact card button of the 1150-wide window.
        QTest::newRow("Reproduciendo, 95 px") << u"Reproduciendo"_s << 95 << false;
        QTest::newRow("Reproduciendo, 104 px") << u"Reproduciendo"_s << 104 << false;
        QTest::newRow("Reproduciendo, 140 px") << u"Reproduciendo"_s << 140 << true;
        QTest::newRow("Escuchar, 95 px") << u"Escuchar"_s << 95 << true;
    }
    void buttonLabelStaysReadable()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, labelShown);
        QVERIFY(show("GlassActionButton { objectName: 'button'; compact: true; iconName: 'pause'; width: "
                     + QByteArray::number(width) + "; text: '" + text.toUtf8() + "' }"));
        QQuickItem *label = item(u"buttonLabel"_s);
        QVERIFY(label);
        QCOMPARE(label->isVisible(), labelShown);
        if (labelShown) {
            // The drawn size, from how much of its natural width the fitted text keeps.
            const double drawn = label->property("font").value<QFont>().pixelSize()
                                 * label->property("contentWidth").toDouble()
                                 / label->property("implicitWidth").toDouble();
            QVERIFY2(drawn >= 10.5, qPrintable(QString::number(drawn)));
        }
    }

    // The category row: faded ends while there is more, the sideways and Shift wheel scroll
    // it (the plain wheel is the feed's), the selected chip is brought into view, and a chip
    // keeps its width when it turns bold.
    void categoryRow()
    {
        VirtualTime time;
        ArticleListenProgress listened(*s_shared);
        FakeContentRepository repo;
        FeedBloc bloc(repo, listened, *s_shared, time.scheduler());
        const QStringList categories{u"World News"_s,      u"Sports"_s,        u"Good News"_s,
                                     u"Science & Space"_s, u"Technology"_s,    u"Health"_s,
                                     u"Business"_s,        u"Entertainment"_s, u"Trending Now"_s};
        bloc.add(LoadFeed{u"en"_s, categories, QStringList{}});
        repo.userFeedCalls.last()->succeed({});
        QCOMPARE(bloc.status(), FeedBloc::Status::Loaded);
        auto restore = qScopeGuard([this] { cleanup(); }); // the bar goes before its controller

        QVERIFY(show("property FeedBloc bloc\nCategoryChips { objectName: 'bar'; width: 360; feedBloc: bloc }"));
        m_root->setProperty("bloc", QVariant::fromValue(&bloc));
        QQuickItem *row = item(u"categoryRow"_s);
        QTRY_VERIFY(row->property("contentWidth").toDouble() > row->width());
        QVERIFY(item(u"chipsFadeEnd"_s)->isVisible());
        QVERIFY(!item(u"chipsFadeStart"_s)->isVisible());

        wheel(row, QPoint(0, -120), Qt::NoModifier);
        QCOMPARE(row->property("contentX").toDouble(), 0.0);
        wheel(row, QPoint(0, -120), Qt::ShiftModifier);
        const double afterShift = row->property("contentX").toDouble();
        QVERIFY(afterShift > 0);
        QVERIFY(item(u"chipsFadeStart"_s)->isVisible());
        wheel(row, QPoint(-120, 0), Qt::NoModifier);
        QVERIFY(row->property("contentX").toDouble() > afterShift);
        wheel(row, QPoint(0, 2400), Qt::ShiftModifier);
        QCOMPARE(row->property("contentX").toDouble(), 0.0);

        // "All" is selected now; its width must not change when it loses the bold.
        QQuickItem *chips = row->property("contentItem").value<QQuickItem *>()->childItems().value(0);
        QVERIFY(chips);
        QQuickItem *all = nullptr;
        for (QQuickItem *chip : chips->childItems()) {
            if (chip->width() > 0 && (!all || chip->x() < all->x()))
                all = chip;
        }
        QVERIFY(all);
        const double allWidth = all->width();
        bloc.filterByCategory(u"Trending Now"_s); // shown at once; its fetch stays unanswered
        QCOMPARE(bloc.selectedCategory(), u"Trending Now"_s);
        QTRY_VERIFY(row->property("contentX").toDouble() > 0);
        QCOMPARE(all->width(), allWidth);
        QQuickItem *last = nullptr;
        for (QQuickItem *chip : chips->childItems()) {
            if (!last || chip->x() > last->x())
                last = chip;
        }
        const double contentX = row->property("contentX").toDouble();
        QVERIFY2(last->x() >= contentX && last->x() + last->width() <= contentX + row->width() + 0.5,
                 qPrintable(u"chip %1..%2, view %3..%4"_s.arg(last->x())
                                .arg(last->x() + last->width())
                                .arg(contentX)
                                .arg(contentX + row->width())));
    }

    // A blurred dialog dims and blurs the page area only: the window's own title bar above it
    // stays clear, and the blurred page sits where the page is.
    void dialogShadesThePageOnly()
    {
        QVERIFY(show("Rectangle { id: titleBar; width: parent.width; height: 38; color: 'black' }\n"
                     "Item { id: frame; y: 38; width: parent.width; height: parent.height - 38\n"
                     "  Rectangle { anchors.fill: parent; color: 'navy' } }\n"
                     "Component { id: content; Rectangle { width: 200; height: 120 } }\n"
                     "function openDialog() { Dialogs.backdrop = frame;"
                     " return Dialogs.showBlurredDialog(frame, content, {}, true) }",
                     640, 480));
        QVariant dialog;
        QVERIFY(QMetaObject::invokeMethod(m_root.get(), "openDialog", Q_RETURN_ARG(QVariant, dialog)));
        QQuickItem *shade = nullptr;
        QTRY_VERIFY((shade = findItem(window(), u"dialogShade"_s)));
        const QRectF area = shade->mapRectToScene(QRectF(0, 0, shade->width(), shade->height()));
        QCOMPARE(area, QRectF(0, 38, 640, 442));
        dialog.value<QObject *>()->setProperty("visible", false);
    }

    // Play on a story whose narration has run out plays it again from the start, from the
    // dock and from the story's own button.
    void playAfterTheEnd_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("dock") << u"dockPlayPause"_s;
        QTest::newRow("card") << u"listenButton"_s;
    }
    void playAfterTheEnd()
    {
        QFETCH(QString, button);
        const FeedItem first = story(u"e1"_s);
        PlayingRig playing(first);
        auto restore = qScopeGuard([this] { cleanup(); });
        QVERIFY(show("property var story\n"
                     "Column { anchors.fill: parent\n"
                     "  FeedCard { width: 420; item: story }\n"
                     "  DesktopDock { width: parent.width; height: 88 } }"));
        m_root->setProperty("story", QVariant::fromValue(first));
        click(u"dockPlayPause"_s);
        playing.rig.advance(100ms);
        QCOMPARE(playing.state().status, PlaybackStatus::Paused);
        playing.rig.add(SeekPlayback{playing.state().duration}); // the dock's +10 s near the end
        playing.rig.advance(100ms);

        click(button);
        playing.rig.advance(1000ms);
        QCOMPARE(playing.state().status, PlaybackStatus::Playing);
        QCOMPARE(playing.state().title, u"Story e1"_s);
        QVERIFY2(playing.state().position <= 1100ms, qPrintable(QString::number(playing.state().position.count())));
        QCOMPARE(item(u"dockTitle"_s)->property("text").toString(), u"Story e1"_s);
    }

    // Ukrainian puts a space between the number and the unit of a story's age.
    void ukrainianAge_data()
    {
        QTest::addColumn<int>("minutesAgo");
        QTest::addColumn<QString>("age");
        QTest::newRow("55 minutes") << 55 << u"• 55 хв тому"_s;
        QTest::newRow("2 hours") << 120 << u"• 2 год тому"_s;
        QTest::newRow("3 days") << 3 * 24 * 60 << u"• 3 дн тому"_s;
    }
    void ukrainianAge()
    {
        QFETCH(int, minutesAgo);
        QFETCH(QString, age);
        VirtualTime time(QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC));
        useLanguage(u"uk"_s);
        QJsonObject row{{u"id"_s, u"t1"_s},
                        {u"title"_s, u"Tide"_s},
                        {u"source_name"_s, u"Wire"_s},
                        {u"created_at"_s, time.scheduler().now().addSecs(-60 * minutesAgo).toString(Qt::ISODate)}};
        QVERIFY(show("property var story\nFeedCard { width: 420; item: story }"));
        m_root->setProperty("story", QVariant::fromValue(FeedItem::fromArticle(Article::fromMap(row), u"uk"_s)));
        QTRY_COMPARE(item(u"ageLabel"_s)->property("text").toString(), age);
    }
};

QTEST_MAIN(TestDesktopScreens)
#include "tst_desktopscreens.moc"
