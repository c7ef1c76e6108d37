// The segments column in the real window against the local backend, with real audio: the demo
// account signs in, opens the segments side of the left column and finds today's segments in
// their carousels, listens to a horoscope (the narration advances, the dock shows its title)
// and adds it to the digest, where it then appears. With TIDELARK_SCREENSHOT_DIR set it also
// saves the column in English and in Ukrainian.
#include "main/approot.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "data/models/dailysegment.h"
#include "features/listening/playbackbloc.h"
#include "features/profile/languagebloc.h"
#include "features/saved/savedbloc.h"
#include "features/segments/segmentsbloc.h"
#include "l10n/l10n.h"
#include "main/appsetup.h"
#include "theme/themebloc.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUuid>
#include <QtQml/QQmlExtensionPlugin>

// Drives the window by the object names in its QML: a lookup finds the item, a click waits for the
// page stack to rest before it sends a mouse event, and the checks compare what is drawn with the
// blocs reached through AppRoot. Rows in the database are prepared on a separate path, a small
// blocking REST client. Their ids are kept as they are made, so the end of the run can delete
// exactly those rows. The single journey depends on its order: sign in, put the segments in place,
// open the column, play, then save.
Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

namespace {

// The local backend's data interface with the service key: what the test needs in place.
class ServiceRest
{
public:
    // A call that fails or is answered with an object instead of a list gives an empty array here,
    // the same as a query that matches no rows.
    QJsonArray get(const QString &query) { return send("GET", query, {}).array(); }
    QJsonArray post(const QString &table, const QJsonArray &rows)
    {
        // All rows travel in one request, and the answer lists the rows written, so a caller can
        // compare the two counts.
        return send("POST", table, QJsonDocument(rows).toJson(QJsonDocument::Compact)).array();
    }
    void remove(const QString &query) { send("DELETE", query, {}); }

private:
    // Blocks the caller but keeps the event loop turning, which the reply needs in order to
    // arrive. Failures are only logged; the caller sees them as an empty document.
    QJsonDocument send(const QByteArray &verb, const QString &path, const QByteArray &body)
    {
        QNetworkRequest request(QUrl(qEnvironmentVariable("TIDELARK_BACKEND_URL") + u"/rest/v1/"_s + path));
        const QByteArray key = qgetenv("TIDELARK_SERVICE_KEY");
        request.setRawHeader("apikey", key);
        request.setRawHeader("Authorization", "Bearer " + key);
        request.setRawHeader("Content-Type", "application/json");
        // Asks for the written rows in the answer; without it an insert would come back with no
        // body to count.
        request.setRawHeader("Prefer", "return=representation");
        std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, verb, body));
        // After 15 s the wait is given up with a warning, and whatever has arrived by then is
        // parsed.
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 15000))
            qWarning("service call %s %s timed out", verb.constData(), qPrintable(path));
        const QByteArray answer = reply->readAll();
        if (reply->error() != QNetworkReply::NoError)
            qWarning("service call %s %s: %s", verb.constData(), qPrintable(path), answer.constData());
        return QJsonDocument::fromJson(answer);
    }

    QNetworkAccessManager m_network;
};

} // namespace

class TestSegmentsJourney : public QObject
{
    Q_OBJECT

    TempPreferences m_prefs; // the run's store for every run-wide service
    // Declared before the window, so it is also destroyed after it: the window's QML objects need
    // their engine while they live.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    ServiceRest m_rest;
    QStringList m_created; // segment rows this test put in, taken out at the end

    // Searches below `under`, or the whole window when that is null.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr)
    {
        return findItem(under ? static_cast<QObject *>(under) : m_window.get(), name);
    }
    QString pageName()
    {
        QObject *stack = m_window->property("navigator").value<QObject *>();
        QObject *page = stack ? stack->property("currentItem").value<QObject *>() : nullptr;
        return page ? page->objectName() : QString();
    }
    static bool clickable(QQuickItem *target)
    {
        return target && target->isVisible() && target->isEnabled() && target->opacity() > 0.99;
    }
    // Takes an item that was already looked up, so it must exist when the call is made: the waits
    // here are for the stack to rest and for the item to become visible, enabled and opaque. A
    // null target fails the check under the name in `what`.
    void click(QQuickItem *target, const QString &what)
    {
        QObject *stack = m_window->property("navigator").value<QObject *>();
        QTRY_VERIFY(stack && !stack->property("busy").toBool());
        QTRY_VERIFY2(clickable(target), qPrintable(what));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(target));
        QTest::mouseMove(m_window.get(), QPoint(2, 2)); // no double-click with the next one
        // Runs the event loop for a moment, so that what the click set off can get going before
        // the caller's next step.
        QTest::qWait(400);
    }
    void click(const QString &name) { click(item(name), name); }
    void shoot(const QString &file)
    {
        const QString dir = qEnvironmentVariable("TIDELARK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(1000); // let fades land
        QDir().mkpath(dir);
        QVERIFY(m_window->grabWindow().save(dir + u'/' + file));
    }
    // Null until the page exists, which is why the first wait on it tests the pointer before the
    // status.
    SegmentsBloc *segments()
    {
        QQuickItem *page = item(u"segmentsPage"_s);
        return page ? qvariant_cast<SegmentsBloc *>(page->property("bloc")) : nullptr;
    }
    // A list view creates only the delegates near its visible part, so this can be null for a
    // valid index. Callers wait for the card first and look it up again for each use instead of
    // holding a pointer the view may drop.
    QQuickItem *card(const QString &category, int index)
    {
        QQuickItem *list = item(u"segmentCarouselList"_s, item(u"carousel_"_s + category));
        QQuickItem *found = nullptr;
        if (list)
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, found), Q_ARG(int, index));
        return found;
    }

    // The demo content holds today's segments when the backend was seeded today; otherwise
    // the latest day's are copied to today for this run.
    void ensureTodaysSegments(const QString &language)
    {
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // Makes a second call for the same language harmless: once the rows are there, nothing is
        // copied.
        if (!m_rest.get(u"daily_segments?select=id&language=eq.%1&publish_date=eq.%2"_s.arg(language, today)).isEmpty())
            return;
        // Newest day first and one row only, so the answer is the latest publish date that has
        // segments in this language.
        const QJsonArray latest = m_rest.get(
            u"daily_segments?select=publish_date&language=eq.%1&order=publish_date.desc&limit=1"_s.arg(language));
        QVERIFY2(!latest.isEmpty(), "no demo segments at all: scripts/backend seed");
        // Keeps the ten characters of yyyy-MM-dd, should the value carry a time as well.
        const QString day = latest.first().toObject().value(u"publish_date"_s).toString().left(10);
        QJsonArray copies;
        for (const QJsonValue &row :
             m_rest.get(u"daily_segments?language=eq.%1&publish_date=eq.%2"_s.arg(language, day))) {
            QJsonObject copy = row.toObject();
            // Each copy needs an id of its own beside the row it came from. Without braces it also
            // fits as it stands into the id list of the final delete.
            copy.insert(u"id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces));
            copy.insert(u"publish_date"_s, today);
            copy.remove(u"created_at"_s);
            copies.append(copy);
            // Noted before the insert is sent, so the ids are known for the clean-up even if the
            // count check below fails.
            m_created.append(copy.value(u"id"_s).toString());
        }
        // A refused insert comes back as an empty array, so for 12 copies it would show as 0
        // against 12.
        QCOMPARE(m_rest.post(u"daily_segments"_s, copies).size(), copies.size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpApplicationLook();
        if (qEnvironmentVariableIsEmpty("TIDELARK_BACKEND_URL"))
            QFAIL("no local backend: scripts/backend start, then source var/backend/env");
        QVERIFY(startLocalBackendClient());
    }
    void cleanupTestCase()
    {
        // The ids are joined into one filter: a and b become id=in.(a,b), so one request removes
        // them all.
        if (!m_created.isEmpty())
            m_rest.remove(u"daily_segments?id=in.(%1)"_s.arg(m_created.join(u',')));
        m_window.reset();
        m_engine.reset();
    }

    void demoListenerUsesTheSegmentsColumn()
    {
        m_engine = makeEngine();
        // Done before Main.qml is loaded, so the engine is already registered when the window's
        // texts are first evaluated.
        AppRoot::current().get<L10n>().registerEngine(m_engine.get());
        QQmlComponent component(m_engine.get(), QUrl(u"qrc:/qt/qml/Tidelark/main/Main.qml"_s));
        // The cast gives null both when the QML fails to load and when its root is not a window;
        // the next check then prints the component's errors.
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        // Signing in with the demo account.
        QTRY_COMPARE_WITH_TIMEOUT(pageName(), u"onboardingPage"_s, 10000);
        click(u"onboardingSkip"_s);
        QTRY_COMPARE(pageName(), u"loginPage"_s);
        item(u"loginEmail"_s)
            ->setProperty("text", qEnvironmentVariable("TIDELARK_DEMO_EMAIL", u"demo@tidelark.local"_s));
        item(u"loginPassword"_s)
            ->setProperty("text", qEnvironmentVariable("TIDELARK_DEMO_PASSWORD", u"tidelark-demo-2026"_s));
        click(u"loginSubmit"_s);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"desktopMainScreen"_s), 20000);
        m_window->resize(1300, 820);
        const QString language = AppRoot::current().get<L10n>().language();
        // Comes after sign-in, when the language in use is known, and before the column is opened,
        // so the rows are there for it to show.
        ensureTodaysSegments(language);

        // Today's segments, one carousel per category; the horoscopes from Aries on.
        click(u"leftSwitch_1"_s);
        QTRY_VERIFY_WITH_TIMEOUT(segments() && segments()->status() == SegmentsBloc::Status::Loaded, 20000);
        QCOMPARE(segments()->date().date(), QDate::currentDate());
        for (const QString &key : {u"spiritual"_s, u"horoscope"_s, u"holidays"_s, u"births"_s, u"events"_s})
            QVERIFY2(item(u"carousel_"_s + key)->isVisible(), qPrintable(key));
        QCOMPARE(segments()->horoscope()->rowCount(), 12);
        // Model row 0 and card 0 are taken as the same segment from here on: its title and id are
        // what the dock, the button and the digest are checked against.
        const FeedItem aries = segments()->horoscope()->itemAt(0);
        QCOMPARE(aries.segment()->subcategoryKey(), u"aries"_s);
        QTRY_VERIFY(card(u"horoscope"_s, 0));
        QCOMPARE(item(u"segmentBadge"_s, card(u"horoscope"_s, 0))->property("text").toString(), u"♈"_s);
        shoot(language == u"uk" ? u"segments-uk.png"_s : u"segments.png"_s);
        // The theme is toggled twice, so the rest of the run has the look it started with.
        if (!qEnvironmentVariableIsEmpty("TIDELARK_SCREENSHOT_DIR")) {
            AppRoot::current().theme().toggle();
            shoot(u"segments-light.png"_s);
            AppRoot::current().theme().toggle();
        }

        // Scrolled down to the horoscopes, as the listener would.
        QQuickItem *list = item(u"segmentsList"_s);
        // A click goes to a point in the window, so the card has to be scrolled into view; being
        // visible as an item is not enough.
        list->setProperty("contentY", item(u"carousel_horoscope"_s)->y());
        QTRY_VERIFY(card(u"horoscope"_s, 0) && card(u"horoscope"_s, 0)->isVisible());

        // Listen: the narration plays and advances, the dock shows the segment's title.
        click(item(u"segmentListenButton"_s, card(u"horoscope"_s, 0)), u"listen"_s);
        PlaybackBloc &playback = AppRoot::current().playback();
        const auto positionMs = [&playback] { return double(playback.state().position.count()); };
        QTRY_VERIFY_WITH_TIMEOUT(playback.state().status == PlaybackStatus::Playing && positionMs() > 500, 20000);
        QCOMPARE(playback.state().title, aries.segment()->title());
        QCOMPARE(playback.state().subtitle, u"Tidelark • Segments"_s);
        QTRY_COMPARE(item(u"dockTitle"_s)->property("text").toString(), aries.segment()->title());
        // Compares against a fresh reading: from 700 ms the position must pass 1200 ms, which
        // shows that playback moves on and did not merely start.
        const double position = positionMs();
        QTRY_VERIFY_WITH_TIMEOUT(positionMs() > position + 500, 10000);
        // The expected label comes from the app's own texts, so the check holds in whichever
        // language the run is using.
        QCOMPARE(item(u"segmentListenButton"_s, card(u"horoscope"_s, 0))->property("text").toString(),
                 AppRoot::current().get<L10n>().l10n()->text(u"segments.playing"_s));
        shoot(u"segments-playing.png"_s);
        playback.stop();

        // +Digest as the demo account: saved, and listed in the digest.
        click(item(u"segmentDigestButton"_s, card(u"horoscope"_s, 0)), u"digest"_s);
        QTRY_VERIFY(AppRoot::current().saved().isSaved(aries.id()));
        QCOMPARE(item(u"segmentDigestButton"_s, card(u"horoscope"_s, 0))->property("text").toString(),
                 AppRoot::current().get<L10n>().l10n()->text(u"segments.inDigest"_s));
        QVERIFY(ids(AppRoot::current().saved().items()->itemList()).contains(aries.id()));
        // ...and on screen in the digest column.
        click(u"leftSwitch_0"_s);
        // Searched only below the digest column, so that the story being listed there is what
        // passes, beyond the bloc's own list checked above.
        QTRY_VERIFY_WITH_TIMEOUT(item(u"saved_"_s + aries.id(), item(u"digestColumn"_s)), 10000);

        // The column in Ukrainian: reloaded in the new language.
        if (!qEnvironmentVariableIsEmpty("TIDELARK_SCREENSHOT_DIR") && language != u"uk") {
            click(u"leftSwitch_1"_s);
            // The first call covered only the language of the run; these rows must exist before
            // the switch makes the column reload.
            ensureTodaysSegments(u"uk"_s);
            AppRoot::current().language().setLanguage(u"uk"_s);
            QTRY_COMPARE(AppRoot::current().get<L10n>().language(), u"uk"_s);
            item(u"segmentsList"_s)->setProperty("contentY", 0);
            // Loaded may still describe the previous language, so the first segment's own language
            // is checked too. The row count comes before it because first() must not be called on
            // an empty list.
            QTRY_VERIFY_WITH_TIMEOUT(segments()->status() == SegmentsBloc::Status::Loaded
                                         && segments()->horoscope()->rowCount() == 12
                                         && segments()->horoscope()->segments().first().language() == u"uk",
                                     20000);
            shoot(u"segments-uk.png"_s);
            // Puts back the language the run began with.
            AppRoot::current().language().setLanguage(language);
            QTRY_COMPARE(AppRoot::current().get<L10n>().language(), language);
        }
    }
};

// Supplies main() and runs the private slots. The moc include below is needed because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_MAIN(TestSegmentsJourney)
#include "tst_segmentsjourney.moc"
