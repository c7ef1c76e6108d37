/*
 * Drives the QML segments page in a window against fake account and content backends: carousel
 * order, empty days, errors, pull to refresh, digest, language, playback and arrow keys. A test
 * builds a Screen, calls show() to load the QML, then answers the page's pending request through
 * answer(), after which it reads items by object name. The Screen constructor hands its
 * controllers to AppRoot before show() creates the engine, while the page's own bloc arrives as a
 * context property. Controller timers and QML animations run on two separate virtual clocks, so
 * advancing one leaves the other where it was.
 */
#include "listeningrig.h"
#include "main/approot.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "data/repositories/savedsegmentsstore.h"
#include "features/auth/accountservice.h"
#include "features/auth/authbloc.h"
#include "features/profile/languagebloc.h"
#include "features/profile/notificationservice.h"
#include "features/profile/profilebloc.h"
#include "features/saved/savedbloc.h"
#include "features/segments/segmentcardrules.h"
#include "features/segments/segmentlistmodel.h"
#include "features/segments/segmentsbloc.h"
#include "features/segments/segmentspagecontroller.h"
#include "l10n/l10n.h"
#include "theme/themebloc.h"

#include "fakes/fakeapprepository.h"
#include "fakes/fakecontentrepository.h"
#include "fakes/fakelocalnotifier.h"

#include <QJsonObject>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// The statically linked QML module needs this reference; without it the linker can drop the
// plugin, and the import of Tidelark in kWindow would not resolve.
Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The raw JSON repeats the id and email of the plain fields, so code reading either form sees the
// same user.
User makeUser(const QString &id)
{
    const QString email = u"ann@example.com"_s;
    User user;
    user.id = id;
    user.email = email;
    user.raw = QJsonObject{{u"id"_s, id}, {u"email"_s, email}};
    return user;
}

const QDate kToday(2025, 3, 7); // the virtual clock's day

// "category/subcategory[/title]" published on day; the id is the description.
DailySegment segment(const QString &desc, const QDate &day = kToday)
{
    // value() gives an empty string for a part that is absent. "horoscope/aries" becomes category
    // horoscope, subcategory aries and title "Title of horoscope/aries", while
    // "horoscope/aries/Aries today" takes its third part as the title.
    const QStringList parts = desc.split(u'/');
    DailySegment::Fields f;
    f.id = desc;
    f.category = parts.value(0);
    f.subcategory = parts.value(1);
    f.title = parts.size() > 2 ? parts.value(2) : u"Title of "_s + desc;
    f.summaryShort = u"Summary of "_s + desc;
    f.contentBody = u"  Body of "_s + desc + u"  "_s;
    f.publishDate = QDateTime(day, QTime(0, 0));
    f.audioUrl = u"https://audio.test/"_s + desc + u".m4a"_s;
    return DailySegment(std::move(f));
}

// Keeps the order of descs, so a test decides the order in which the backend delivers the day.
QList<DailySegment> segments(const QStringList &descs, const QDate &day = kToday)
{
    QList<DailySegment> out;
    for (const QString &d : descs)
        out.append(segment(d, day));
    return out;
}

// testBloc is looked up while the page is being built, so show() has to set it first. Navigator is
// given this window's stack, which puts the pages it opens within reach of find().
const QByteArray kWindow = R"(
import QtQuick
import Tidelark
Window {
    width: 460; height: 1400; visible: true
    AppStackView {
        id: stack
        anchors.fill: parent
        initialItem: SegmentsPage { segmentsBloc: testBloc }
        Component.onCompleted: Navigator.stack = stack
    }
}
)";

} // namespace

// The segments page on a fake backend, with the run's account, language, digest and playback
// controllers replaced by test ones; QML animations and timers on virtual time.
class TestSegmentsPage : public QObject
{
    Q_OBJECT

    struct Screen
    {
        // Members are built in this order and destroyed in reverse, and many hold references to
        // earlier ones. A new controller has to come after whatever it is constructed from, and
        // before appRoot if it is registered there.
        TempPreferences prefs;
        // One scheduler serves the notifications, the store and both segment controllers, so a
        // single time.advance() moves them all.
        VirtualTime time;
        FakeLocalNotifier notifier;
        FakeAppRepository account;
        NotificationService notifications{prefs.store(), notifier, time.scheduler(), [] { return "UTC"_ba; }};
        AuthBloc auth{account, account.client()};
        ProfileBloc profile{account, account.client(), prefs.store()};
        LanguageBloc language{localeFromLanguageCode(u"en"_s), account, notifications};
        AccountService service{&account, nullptr, &prefs.store()};
        FixedUser user;
        // Shared with the SavedBloc below, which lets a test read back what a tap really stored
        // instead of trusting the bloc's state.
        SavedSegmentsStore store{prefs.store(), user, time.scheduler()};
        FakeContentRepository content;
        SavedBloc saved{content, store, prefs.store(), time.scheduler(), {}};
        SegmentsBloc bloc{content, time.scheduler()};
        VirtualAnimationTime animations;
        AppRoot appRoot;
        std::unique_ptr<QQmlEngine> engine;
        std::unique_ptr<QObject> root;

        Screen()
        {
            appRoot.use(auth);
            appRoot.use(profile);
            appRoot.use(language);
            appRoot.use(service);
            appRoot.use(saved);
            // The interface follows the language controller, as the run's own does.
            AppRoot::current().get<L10n>().setLocale(language.locale());
            // The connection ends with language, its context object, which is a member too, so the
            // captured Screen cannot be gone when the lambda runs.
            QObject::connect(&language, &BlocBase::stateChanged, &language,
                             [this] { AppRoot::current().get<L10n>().setLocale(language.locale()); });
        }
        ~Screen()
        {
            // The QML objects go before the engine that made them, and both go before the
            // controllers their bindings read, which are destroyed only after this body.
            root.reset();
            engine.reset();
            // L10n is not a member of Screen, so a switch to Ukrainian made by a test would
            // otherwise still be in force after it.
            AppRoot::current().get<L10n>().setLocale(localeFromLanguageCode(u"en"_s));
        }
        // Returns false when the source yields no window or the window is not exposed in time. The
        // && keeps a null window away from the wait. Nothing is requested from the fake backend
        // until the page has been built here, so answer() has to come later.
        bool show()
        {
            engine = makeEngine();
            AppRoot::current().get<L10n>().registerEngine(engine.get()); // as the program does with its engine
            engine->rootContext()->setContextProperty(u"testBloc"_s, &bloc);
            root.reset(createFromSource(*engine, kWindow));
            return window() && QTest::qWaitForWindowExposed(window());
        }
        [[nodiscard]] QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(root.get()); }
        // Names such as segmentCarouselList and segmentBadge repeat across carousels and cards, so
        // pass the enclosing item to pick one out. A null under searches the entire window.
        QQuickItem *find(const QString &name, QObject *under = nullptr) const
        {
            return findItem(under ? under : root.get(), name);
        }
        // On a null target QVERIFY records the failure and leaves this helper before centreOf() is
        // reached; the calling test carries on with its next line.
        void click(QQuickItem *target)
        {
            QVERIFY(target);
            QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(target));
        }
        // Answers the page's newest segment request.
        void answer(const QList<DailySegment> &day)
        {
            // Needs at least one request, so show() comes first. After a retry or reload the last
            // call is the open one. The animation step and settle() then let the page lay out its
            // new rows before a test measures or clicks them.
            content.segmentsCalls.last()->succeed(day);
            animations.advance(50);
            QVERIFY(settle(window()));
        }
        // A missing item counts as not shown, and isVisible() is also false when a parent is
        // hidden. Checking that something is not shown therefore accepts both a hidden item and
        // one that was never built.
        [[nodiscard]] bool shown(const QString &name) const
        {
            QQuickItem *item = find(name);
            return item && item->isVisible();
        }
        // Segment ids of a carousel's rows, in display order.
        [[nodiscard]] QStringList cardsOf(const QString &category) const
        {
            // Reads the model instead of the cards, because cards outside the view may not exist
            // yet. The marker string keeps a hidden or missing carousel distinct from one whose
            // model is empty.
            auto *list = carouselList(category);
            auto *model = list ? qobject_cast<SegmentListModel *>(list->property("model").value<QObject *>()) : nullptr;
            return model ? ids(model->segments()) : QStringList{u"<no carousel>"_s};
        }
        QQuickItem *carouselList(const QString &category) const
        {
            QQuickItem *carousel = find(u"carousel_"_s + category);
            return carousel && carousel->isVisible() ? find(u"segmentCarouselList"_s, carousel) : nullptr;
        }
        // The card of a carousel's row, scrolled into view (cards are built lazily).
        QQuickItem *cardAt(const QString &category, int row) const
        {
            QQuickItem *list = carouselList(category);
            QQuickItem *card = nullptr;
            if (!list)
                return nullptr;
            // step() takes a relative move, so the target row is turned into a distance from the
            // current one. Asking for rows 0, 1 and 3 in turn gives steps of 0, 1 and 2, and going
            // back to row 0 gives -3. The carousel stays on the row it was moved to.
            const int delta = row - list->property("currentIndex").toInt();
            QMetaObject::invokeMethod(list, "step", Q_ARG(QVariant, QVariant(delta)));
            // card stays null if the list has not built a delegate for that row.
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card), Q_ARG(int, row));
            return card;
        }
        QQuickItem *card(const QString &id) const { return find(u"segmentCard_"_s + id); }
        // The marker makes a missing item fail a comparison readably. An item without a text
        // property gives an empty string instead.
        [[nodiscard]] QString text(const QString &name, QObject *under = nullptr) const
        {
            QQuickItem *item = find(name, under);
            return item ? item->property("text").toString() : u"<missing>"_s;
        }
    };

private Q_SLOTS:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(u".*Segment.*\\.qml.*"_s)); }

    void carouselsShowTheDayInOrder_data()
    {
        QTest::addColumn<QStringList>("day");
        QTest::addColumn<QStringList>("carousels"); // shown, top to bottom
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("cards");
        // The backend order is pisces, ophiuchus, Leo, aries. Leo still lands between Aries and
        // Pisces despite its capital, so signs are matched without regard to case, and the id
        // keeps its spelling.
        QTest::newRow("horoscope Aries to Pisces whatever the backend sends, unknown sign last")
            << QStringList{u"horoscope/pisces"_s, u"horoscope/ophiuchus"_s, u"horoscope/Leo"_s, u"horoscope/aries"_s,
                           u"events/x"_s,         u"spiritual/quote"_s}
            << QStringList{u"spiritual"_s, u"horoscope"_s, u"events"_s} << u"horoscope"_s
            << QStringList{u"horoscope/aries"_s, u"horoscope/Leo"_s, u"horoscope/pisces"_s, u"horoscope/ophiuchus"_s};
        // The expected order is not alphabetical, where arts would come first. Weather has no
        // carousel, so its segment disappears without disturbing the others.
        QTest::newRow("births: science, arts, history; unknown categories not shown")
            << QStringList{u"births/history"_s, u"weather/rain"_s, u"births/arts"_s, u"births/science"_s,
                           u"holidays/x"_s}
            << QStringList{u"holidays"_s, u"births"_s} << u"births"_s
            << QStringList{u"births/science"_s, u"births/arts"_s, u"births/history"_s};
    }
    void carouselsShowTheDayInOrder()
    {
        QFETCH(QStringList, day);
        QFETCH(QStringList, carousels);
        QFETCH(QString, category);
        QFETCH(QStringList, cards);
        Screen s;
        QVERIFY(s.show());
        QVERIFY(s.shown(u"segmentsShimmer"_s));
        s.answer(segments(day));
        QVERIFY(!s.shown(u"segmentsShimmer"_s));
        QVERIFY(!s.shown(u"segmentsEmpty"_s));

        QStringList shownCarousels;
        // The keys are listed from top to bottom, and starting at -1 lets a carousel at y 0 pass.
        // Categories without segments still have a carousel item, only hidden, and are skipped;
        // each visible one must lie strictly below the one before.
        qreal lastY = -1;
        for (const QString &key : {u"spiritual"_s, u"horoscope"_s, u"holidays"_s, u"births"_s, u"events"_s}) {
            QQuickItem *carousel = s.find(u"carousel_"_s + key);
            if (!carousel->isVisible())
                continue;
            QVERIFY(carousel->y() > lastY);
            lastY = carousel->y();
            shownCarousels.append(key);
        }
        QCOMPARE(shownCarousels, carousels);
        QCOMPARE(s.cardsOf(category), cards);
        if (category == u"horoscope") {
            QCOMPARE(s.text(u"segmentBadge"_s, s.cardAt(category, 0)), u"♈"_s);
            // The card is headed by the sign's label, not by the segment's own title, which
            // segment() made "Title of horoscope/Leo".
            QCOMPARE(s.text(u"segmentTitle"_s, s.cardAt(category, 1)), u"Leo"_s);
            QCOMPARE(s.text(u"segmentBadge"_s, s.cardAt(category, 3)), u"✦"_s);
            QCOMPARE(s.text(u"segmentTitle"_s, s.cardAt(category, 3)), u"Ophiuchus"_s); // the label's fallback
        } else {
            QCOMPARE(s.text(u"segmentBadge"_s, s.cardAt(category, 0)), u"Science"_s);
        }
        // The next card peeks in: cards are the carousel's width minus 28.
        QQuickItem *carousel = s.find(u"carousel_"_s + category);
        QCOMPARE(s.cardAt(category, 0)->width(), carousel->width() - 28);
    }

    void emptyAndUnknownOnlyDays_data()
    {
        QTest::addColumn<QStringList>("day");
        QTest::addColumn<bool>("emptyMessage");
        QTest::newRow("no segments at all") << QStringList{} << true;
        // The empty message depends on the backend's list being empty, not on whether a carousel
        // is visible, so this day shows neither message nor carousels.
        QTest::newRow("only an unknown category") << QStringList{u"weather/rain"_s} << false;
    }
    void emptyAndUnknownOnlyDays()
    {
        QFETCH(QStringList, day);
        QFETCH(bool, emptyMessage);
        Screen s;
        QVERIFY(s.show());
        s.answer(segments(day));
        QVERIFY(s.shown(u"segmentsList"_s));
        QCOMPARE(s.shown(u"segmentsEmpty"_s), emptyMessage);
        for (const QString &key : {u"spiritual"_s, u"horoscope"_s, u"holidays"_s, u"births"_s, u"events"_s})
            QVERIFY(!s.shown(u"carousel_"_s + key));

        // Either way the list can be pulled down to look again.
        const QPoint from = centreOf(s.find(u"segmentsList"_s));
        // The pull is made of 20 moves of 10 pixels with 16 ms of animation time after each, so
        // the list sees a drag in progress and not a single jump.
        QTest::mousePress(s.window(), Qt::LeftButton, {}, from);
        for (int dy = 10; dy <= 200; dy += 10) {
            QTest::mouseMove(s.window(), from + QPoint(0, dy));
            s.animations.advance(16);
        }
        QTest::mouseRelease(s.window(), Qt::LeftButton, {}, from + QPoint(0, 200));
        // One request came from opening the page and one from the pull. The second is left
        // unanswered, so the indicator must still be showing.
        QCOMPARE(s.content.segmentsCalls.size(), 2);
        QVERIFY(s.shown(u"refreshIndicator"_s));
    }

    // No segments for today: the backend answers with yesterday's, and the header says so.
    void headerShowsTheLoadedDay()
    {
        Screen s;
        QVERIFY(s.show());
        QCOMPARE(s.text(u"segmentsDate"_s), u"Friday, Mar 7"_s); // now, while loading
        // The virtual clock stays on Friday; only the publish date of the answer differs, so the
        // new header text must come from the loaded segments.
        s.answer(segments({u"events/x"_s}, kToday.addDays(-1)));
        QCOMPARE(s.text(u"segmentsDate"_s), u"Thursday, Mar 6"_s);
    }

    void errorRetriesAndPullSpinsForAWhile()
    {
        Screen s;
        QVERIFY(s.show());
        s.content.segmentsCalls.last()->fail(u"offline"_s);
        QVERIFY(s.shown(u"segmentsError"_s));
        QCOMPARE(s.text(u"segmentsError"_s).isEmpty(), true);
        s.click(s.find(u"segmentsRetry"_s));
        QCOMPARE(s.content.segmentsCalls.size(), 2);
        QVERIFY(s.shown(u"segmentsShimmer"_s));
        QVERIFY(s.shown(u"refreshIndicator"_s));
        s.answer(segments({u"events/x"_s}));
        QVERIFY(s.shown(u"segmentsList"_s));
        // The indicator stays for 700 ms of scheduler time after the retry even though the answer
        // is already in. answer() moves only animation time, so none of the 700 ms has been used
        // up here, and 699 + 1 hits the limit exactly.
        s.time.advance(699ms);
        QVERIFY(s.shown(u"refreshIndicator"_s));
        s.time.advance(1ms);
        QVERIFY(!s.shown(u"refreshIndicator"_s));
    }

    // Signed out, +Digest opens the sign-in page and saves nothing; signed in, the same tap
    // saves the segment and the button says so.
    void digestAsksAGuestToSignInFirst()
    {
        Screen s;
        s.account.signInUser = makeUser(u"user-1"_s);
        QVERIFY(s.show());
        s.answer(segments({u"horoscope/leo"_s}));
        // The same button item is used before and after signing in, so the segments page has to
        // stay alive under the sign-in page.
        QQuickItem *digest = s.find(u"segmentDigestButton"_s, s.card(u"horoscope/leo"_s));
        QCOMPARE(digest->property("text").toString(), u"+Digest"_s);

        s.click(digest);
        s.animations.advance(500);
        QVERIFY(s.find(u"loginPage"_s));
        // Still Initial: the guest's tap did not set the saved list in motion at all.
        QCOMPARE(s.saved.status(), SavedBloc::Status::Initial);

        s.auth.login(u"ann@example.com"_s, u"pw-123456"_s);
        QCOMPARE(s.auth.status(), AuthBloc::Status::Authenticated);
        // The closing transition runs on virtual time and would never end by waiting alone, so
        // each retry first advances it by 50 ms. The outer parentheses keep the macro from reading
        // the comma as a second argument.
        QTRY_VERIFY((s.animations.advance(50), !s.find(u"loginPage"_s))); // the sign-in page comes back here
        s.click(digest);
        QVERIFY(s.saved.isSaved(u"horoscope/leo"_s));
        QCOMPARE(ids(s.store.load()), QStringList{u"horoscope/leo"_s});
        QCOMPARE(digest->property("text").toString(), u"✓ Digest"_s);
        s.click(digest); // and out again
        QVERIFY(!s.saved.isSaved(u"horoscope/leo"_s));
        QCOMPARE(digest->property("text").toString(), u"+Digest"_s);
    }

    // A new interface language reloads in it; the same language again, or a redraw of every
    // screen (the theme switch), does not.
    void reloadsOnlyOnANewLanguage()
    {
        Screen s;
        QVERIFY(s.show());
        QCOMPARE(s.content.segmentsCalls.last()->args(), QStringList{u"en"_s});
        s.answer(segments({u"events/en"_s}));

        s.language.setLanguage(u"uk"_s);
        // The reload may need a turn of the event loop after the language changes, hence the
        // retrying compare.
        QTRY_COMPARE(s.content.segmentsCalls.size(), 2);
        QCOMPARE(s.content.segmentsCalls.last()->args(), QStringList{u"uk"_s});
        s.answer(segments({u"events/uk"_s}));
        QCOMPARE(s.text(u"segmentsTitle"_s), u"Сегменти"_s);
        QCOMPARE(s.cardsOf(u"events"_s), QStringList{u"events/uk"_s});

        // The theme is toggled twice so that it ends as it began. Events are then processed, so
        // that a queued reload would already be counted when the number of calls is compared.
        s.language.setLanguage(u"uk"_s);
        AppRoot::current().theme().toggle();
        AppRoot::current().theme().toggle();
        QCoreApplication::processEvents();
        QCOMPARE(s.content.segmentsCalls.size(), 2);
    }

    // Listen starts the segment's narration as a segment; on the current segment it pauses
    // and resumes.
    void listenPlaysTheSegment()
    {
        // The rig and its AppRoot are declared before the Screen, so the playback controller is
        // registered before the page is built and outlives it. The rig has its own clock, separate
        // from s.time.
        PlaybackRig rig;
        AppRoot appRoot;
        appRoot.use(*rig.bloc);
        Screen s;
        QVERIFY(s.show());
        s.answer(segments({u"horoscope/aries/Aries today"_s}));
        QQuickItem *listen = s.find(u"segmentListenButton"_s, s.card(u"horoscope/aries/Aries today"_s));
        QCOMPARE(listen->property("text").toString(), u"Listen"_s);

        s.click(listen);
        rig.advance(3000ms); // past the jingle
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(rig.state().title, u"Aries today"_s);
        QCOMPARE(rig.state().subtitle, u"Tidelark • Segments"_s);
        QCOMPARE(listen->property("text").toString(), u"Playing"_s);

        s.click(listen);
        rig.advance(100ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Paused);
        QCOMPARE(listen->property("text").toString(), u"Listen"_s);
        s.click(listen);
        rig.advance(100ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
    }

    // With the keyboard on a carousel, Right and Left move between its cards and scroll it.
    void arrowKeysMoveThroughACarousel()
    {
        Screen s;
        QVERIFY(s.show());
        s.answer(segments({u"horoscope/aries"_s, u"horoscope/taurus"_s, u"horoscope/gemini"_s}));
        // Searched under the horoscope carousel because the list's object name is the same in
        // other carousels.
        auto *list = s.find(u"segmentCarouselList"_s, s.find(u"carousel_horoscope"_s));
        list->forceActiveFocus();
        // With three cards the index goes 0, 1, 2 and the third press leaves it at 2; the later
        // Left brings it to 1. A list that wrapped around would be at 0 after the third press.
        QTest::keyClick(s.window(), Qt::Key_Right);
        QTest::keyClick(s.window(), Qt::Key_Right);
        QTest::keyClick(s.window(), Qt::Key_Right); // stays on the last card
        QCOMPARE(list->property("currentIndex").toInt(), 2);
        QVERIFY(list->property("contentX").toDouble() > 0);
        QTest::keyClick(s.window(), Qt::Key_Left);
        QCOMPARE(list->property("currentIndex").toInt(), 1);
    }
};

QTEST_MAIN(TestSegmentsPage)
#include "tst_segmentspage.moc"
