/*
 * Table-driven checks of the listening code that needs no player: queue mixing, narration text,
 * what the media session shows, the choice of stories for instant feed radio, and the steps of the
 * playback queue. Small builders turn short ids into feed items, the code under test runs on them,
 * and the result is turned back into ids for comparison. The first letter of an id carries
 * meaning, and which meaning depends on the builder: "S" selects a segment in the mixing tests,
 * "x" a story without narration in the queue and radio tests.
 */
#include "listeningrig.h"

#include "features/listening/articlenarration.h"
#include "features/listening/audioplayerhandler.h"
#include "features/listening/feedradio.h"
#include "features/listening/playbackqueue.h"
#include "features/listening/queuemixer.h"
#include "testsupport.h"

#include <QTest>

namespace {

FeedItem segment(const QString &id)
{
    // Built through the same map parser as loaded data, so the row needs the field names which
    // that parser reads. The id doubles as the title.
    QJsonObject row;
    row.insert(u"id"_s, id);
    row.insert(u"title"_s, id);
    row.insert(u"category"_s, u"horoscope"_s);
    row.insert(u"audio_url"_s, narrationUrl(id));
    return FeedItem::fromSegment(DailySegment::fromMap(row));
}

// "A1" is an article, "S1" a segment.
QList<FeedItem> items(const QStringList &ids)
{
    // An id that does not start with "S" becomes an article, so the mixing tables can use only
    // these two kinds.
    QList<FeedItem> out;
    for (const QString &id : ids)
        out << (id.startsWith(u'S') ? segment(id) : story(id));
    return out;
}

// "x" before an id: no narration. An empty id stands for an item without one.
PlaybackQueue queueOf(const QStringList &storyIds, int index)
{
    QList<FeedItem> loaded;
    for (const QString &id : storyIds)
        loaded << story(id, !id.startsWith(u'x'));
    PlaybackQueue queue;
    // The index goes in unchecked, since queueSteps relies on start() to clamp it. The language is
    // fixed to "en", which is also what narrated() asks for.
    queue.start(loaded, index, u"en"_s);
    return queue;
}

// The predicate handed to moveToPlayable(): an item is playable when it has an audio address for
// English, the language the queues here are started in.
bool narrated(const FeedItem &item)
{
    return item.audioUrlFor(u"en"_s).has_value();
}

} // namespace

class TestListeningHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mixRecommended_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("articles only keep order")
            << QStringList{u"A1"_s, u"A2"_s, u"A3"_s} << QStringList{u"A1"_s, u"A2"_s, u"A3"_s};
        QTest::newRow("segments only keep order") << QStringList{u"S1"_s, u"S2"_s} << QStringList{u"S1"_s, u"S2"_s};
        // The lone article moves ahead of the segment that came first in the input, and with no
        // further articles the remaining segments follow in their own order.
        QTest::newRow("one article, three segments")
            << QStringList{u"S1"_s, u"A1"_s, u"S2"_s, u"S3"_s} << QStringList{u"A1"_s, u"S1"_s, u"S2"_s, u"S3"_s};
        // Each kind keeps its own order while the two are interleaved two to one: A1 A2, S1, A3
        // A4, S2, then A5 alone because no segment is left.
        QTest::newRow("two articles then a segment")
            << QStringList{u"A1"_s, u"S1"_s, u"A2"_s, u"A3"_s, u"S2"_s, u"A4"_s, u"A5"_s}
            << QStringList{u"A1"_s, u"A2"_s, u"S1"_s, u"A3"_s, u"A4"_s, u"S2"_s, u"A5"_s};
        QTest::newRow("single item") << QStringList{u"S1"_s} << QStringList{u"S1"_s};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }
    void mixRecommended()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        const QList<FeedItem> list = items(input);
        // The last argument is the seed. The expected lists here follow from the input order
        // alone, so its value of 1 has no bearing on them.
        QCOMPARE(ids(QueueMixer::apply(list, QueueMixMode::Recommended, 1)), expected);
        QCOMPARE(ids(list), input); // the input is never changed
    }

    void mixRandomAndAsAdded()
    {
        const QStringList order{u"A1"_s, u"S1"_s, u"A2"_s, u"A3"_s, u"S2"_s, u"A4"_s, u"A5"_s, u"A6"_s};
        const QList<FeedItem> list = items(order);
        const QStringList first = ids(QueueMixer::apply(list, QueueMixMode::Random, 42));
        // The same seed must give the same order twice, otherwise a shuffled queue could not be
        // reproduced.
        QCOMPARE(ids(QueueMixer::apply(list, QueueMixMode::Random, 42)), first);
        // Fixed for this seed on every machine: our own generator, not a library distribution.
        QCOMPARE(first, (QStringList{u"S1"_s, u"A1"_s, u"A3"_s, u"A6"_s, u"A4"_s, u"S2"_s, u"A2"_s, u"A5"_s}));
        // Guards against a seed that is accepted but ignored. It holds for this pair of seeds and
        // this list; two seeds may in principle give the same order.
        QVERIFY(ids(QueueMixer::apply(list, QueueMixMode::Random, 43)) != first);
        // AsAdded returns the input order even though a seed is passed.
        QCOMPARE(ids(QueueMixer::apply(list, QueueMixMode::AsAdded, 42)), order);
    }

    void parseMode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::newRow("random") << u"random"_s << int(QueueMixMode::Random);
        QTest::newRow("asAdded") << u"asAdded"_s << int(QueueMixMode::AsAdded);
        QTest::newRow("recommended") << u"recommended"_s << int(QueueMixMode::Recommended);
        // A name that parse() does not know, or an empty one, gives Recommended instead of an
        // error, so a damaged or outdated setting still yields a usable mode. Matching uses the
        // exact spellings above, such as "asAdded".
        QTest::newRow("unknown") << u"shuffle"_s << int(QueueMixMode::Recommended);
        QTest::newRow("empty") << u""_s << int(QueueMixMode::Recommended);
    }
    void parseMode()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        // The table stores the mode as an int, so the parsed value is cast to match the column
        // type.
        QCOMPARE(int(QueueMixer::parse(name)), mode);
    }

    void narrationText_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // Runs of spaces and line breaks become one space and the ends are trimmed; the summary is
        // ignored while the full text has content.
        QTest::newRow("full text collapsed")
            << QJsonObject{{u"id"_s, u"a"_s}, {u"full_article"_s, u"  One\n\n two   three "_s}, {u"summary"_s, u"S"_s}}
            << u"en"_s << u"One two three"_s;
        // Three spaces count as blank, so the choice between full text and summary has to look at
        // the trimmed text, not at whether the field is present. The summary is collapsed in the
        // same way, tabs included.
        QTest::newRow("blank full text uses the summary") << QJsonObject{{u"id"_s, u"a"_s},
                                                                         {u"full_article"_s, u"   "_s},
                                                                         {u"summary"_s, u"Short\n  summary\there"_s}}
                                                          << u"en"_s << u"Short summary here"_s;
        // Both texts are present, so this row fails if the language is ignored and the plain
        // full_article is read.
        QTest::newRow("spanish text") << QJsonObject{{u"id"_s, u"a"_s},
                                                     {u"full_article"_s, u"en"_s},
                                                     {u"full_article_es"_s, u"Hola  mundo"_s}}
                                      << u"es"_s << u"Hola mundo"_s;
    }
    void narrationText()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // The language is used twice, once to build the item and once to build the narration; the
        // two must agree for the Spanish row to test one consistent path.
        const FeedItem item = FeedItem::fromArticle(Article::fromMap(row), language);
        QCOMPARE(buildArticleNarration(item, language), expected);
    }

    void mediaSessionArtwork_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("kept");
        QTest::newRow("https") << u"https://img.test/a.jpg"_s << true;
        QTest::newRow("file") << u"file:///tmp/a.png"_s << true;
        // Inline image data is left out of the media item, while web and file addresses pass
        // through. The item itself is still published without artwork.
        QTest::newRow("data url") << u"data:image/png;base64,AAAA"_s << false;
        QTest::newRow("empty") << u""_s << false;
    }
    void mediaSessionArtwork()
    {
        QFETCH(QString, url);
        QFETCH(bool, kept);
        AudioPlayerHandler handler;
        // No item id, no artist and no 90 s length are passed here, so the id, artist and duration
        // checked below come from the handler's own fallbacks. They must hold in each row, whether
        // the artwork is kept or not.
        handler.publish(u"World"_s, 0ms, url, std::nullopt, true, 5s, MediaProcessingState::Ready, std::nullopt, u""_s,
                        u"Title"_s);
        QVERIFY(handler.mediaItem());
        QCOMPARE(handler.mediaItem()->artUri.has_value(), kept);
        QCOMPARE(handler.mediaItem()->id, u"tidelark-audio"_s);
        QCOMPARE(handler.mediaItem()->artist, u"Tidelark"_s);
        QCOMPARE(handler.mediaItem()->duration, 90000ms);
    }

    void mediaSessionFromState()
    {
        AudioPlayerHandler handler;
        PlaybackState state;
        state.status = PlaybackStatus::Playing;
        state.title = u"Story a1"_s;
        state.subtitle = u"Sub"_s;
        state.feedItem = story(u"a1"_s, true, false, u"Reuters"_s);
        state.position = 2s;
        state.duration = 20s;
        // The state is filled by hand and published directly, without a controller. The same
        // handler and state are reused below, so each later publish differs from the one before
        // only in the fields set in between.
        publishPlaybackState(handler, state);
        QCOMPARE(handler.mediaItem()->album, u"World"_s);
        QCOMPARE(handler.mediaItem()->artist, u"Reuters"_s);
        QCOMPARE(handler.mediaItem()->id, u"a1"_s);
        QCOMPARE(handler.transportState().processingState, MediaProcessingState::Ready);
        QVERIFY(handler.transportState().playing);
        // Index 1 of the controls is the play/pause button: it offers Pause while playing and Play
        // while paused, so it names the action and not the current state.
        QCOMPARE(handler.transportState().controls.at(1), MediaControl::Pause);

        // An active digest replaces the story's category as the album name, and the queue position
        // is passed on unchanged as the queue index.
        state.isDigestQueueActive = true;
        state.queuePosition = 2;
        state.status = PlaybackStatus::Paused;
        publishPlaybackState(handler, state);
        QCOMPARE(handler.mediaItem()->album, u"Tidelark Digest"_s);
        QCOMPARE(handler.transportState().queueIndex, std::optional<int>(2));
        QCOMPARE(handler.transportState().controls.at(1), MediaControl::Play);

        state.title.clear(); // an empty title makes the session idle, even while playing
        state.status = PlaybackStatus::Playing;
        publishPlaybackState(handler, state);
        // The earlier publishes left a media item behind, so this shows that it is removed and not
        // merely left unset.
        QVERIFY(!handler.mediaItem());
        QCOMPARE(handler.transportState().processingState, MediaProcessingState::Idle);
    }

    void feedRadio_data()
    {
        QTest::addColumn<QStringList>("feed"); // ids; "x" prefix: no audio
        QTest::addColumn<QStringList>("listened");
        QTest::addColumn<QString>("justHeard");
        QTest::addColumn<QStringList>("expected"); // empty: the notice
        const QStringList none;
        // "c" is dropped as already listened and "xb" for lack of audio, which leaves only "a".
        QTest::newRow("unlistened with audio")
            << QStringList{u"a"_s, u"xb"_s, u"c"_s} << QStringList{u"c"_s} << QString() << QStringList{u"a"_s};
        // With no unheard story left, the listened ones are used again in feed order; the listened
        // filter therefore must not empty the queue by itself.
        QTest::newRow("all listened still starts")
            << QStringList{u"a"_s, u"c"_s} << QStringList{u"a"_s, u"c"_s} << QString() << QStringList{u"a"_s, u"c"_s};
        // The story just heard never opens the radio again while another one can.
        QTest::newRow("all listened, top story just heard")
            << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"a"_s, u"b"_s, u"c"_s} << u"a"_s
            << QStringList{u"b"_s, u"c"_s, u"a"_s};
        // The story just heard moves to the end and is not removed, and the others keep their
        // order: a, b, c becomes b, c, a.
        QTest::newRow("just heard, not yet marked listened")
            << QStringList{u"a"_s, u"b"_s, u"c"_s} << none << u"a"_s << QStringList{u"b"_s, u"c"_s, u"a"_s};
        QTest::newRow("just heard in the middle")
            << QStringList{u"a"_s, u"b"_s, u"c"_s} << none << u"b"_s << QStringList{u"a"_s, u"c"_s, u"b"_s};
        // With no other story to open with, the one just heard is allowed to start again, so a
        // one-story feed still gives a queue.
        QTest::newRow("just heard is the only one")
            << QStringList{u"a"_s} << QStringList{u"a"_s} << u"a"_s << QStringList{u"a"_s};
        QTest::newRow("just heard not in the feed")
            << QStringList{u"a"_s, u"b"_s} << none << u"z"_s << QStringList{u"a"_s, u"b"_s};
        // Without audio there is nothing to fall back on, unlike the listened case: the plan
        // carries a notice in place of a queue.
        QTest::newRow("no audio at all") << QStringList{u"xa"_s} << none << QString() << none;
        QTest::newRow("empty feed") << none << none << u"a"_s << none;
    }
    void feedRadio()
    {
        QFETCH(QStringList, feed);
        QFETCH(QStringList, listened);
        QFETCH(QString, justHeard);
        QFETCH(QStringList, expected);
        QList<FeedItem> loaded;
        for (const QString &id : feed)
            loaded << story(id, !id.startsWith(u'x'));
        const FeedRadioPlan plan =
            planInstantFeedRadio(loaded, QSet<QString>(listened.begin(), listened.end()), u"en"_s, justHeard);
        // A plan holds either a queue or a notice key, never both in these cases. The queue must
        // be checked before it is dereferenced.
        if (expected.isEmpty()) {
            QVERIFY(!plan.queue);
            QCOMPARE(plan.noticeKey, u"radio.noNarratedStories"_s);
        } else {
            QVERIFY(plan.queue);
            QCOMPARE(ids(plan.queue->items), expected);
            QCOMPARE(plan.queue->languageCode, u"en"_s);
            QVERIFY(plan.noticeKey.isEmpty());
        }
    }

    void queueSteps()
    {
        PlaybackQueue queue = queueOf({u"a"_s, u"b"_s}, 5);
        QCOMPARE(queue.index(), 1); // a start past the end is clamped
        // A failed step returns false and leaves the index where it was, at either end of the
        // queue.
        QVERIFY(!queue.next());
        QCOMPARE(queue.index(), 1);
        QVERIFY(queue.previous());
        QVERIFY(!queue.previous());
        QCOMPARE(queue.index(), 0);
        QVERIFY(queue.next());
        // The queue stands at index 1 again here, so rewind() has a move to make; it resets the
        // place and keeps both items.
        queue.rewind();
        QCOMPARE(queue.index(), 0);
        QCOMPARE(queue.size(), 2);
        queue.clear();
        QVERIFY(queue.isEmpty());
        QVERIFY(!queue.hasNext());
        QVERIFY(!queue.next());
        QVERIFY(!queue.previous());
        // Clearing removes the items but keeps the language the queue was started with.
        QCOMPARE(queue.language(), u"en"_s);
    }

    void queueMoveToPlayable_data()
    {
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<QStringList>("skipped");
        const QStringList none;
        QTest::newRow("current has narration") << QStringList{u"a"_s, u"b"_s} << 0 << true << 0 << none;
        // The search starts at the current item, so index 1 passes "xb" and "xc" and stops at "d",
        // index 3.
        QTest::newRow("silent ones passed over")
            << QStringList{u"a"_s, u"xb"_s, u"xc"_s, u"d"_s} << 1 << true << 3 << QStringList{u"xb"_s, u"xc"_s};
        QTest::newRow("earlier silent ones not looked at") << QStringList{u"xa"_s, u"b"_s} << 1 << true << 1 << none;
        // When the search fails the index ends one past the last item: two items give 2. In that
        // state current() must not be used until the queue has been moved or restarted.
        QTest::newRow("none left") << QStringList{u"a"_s, u"xb"_s} << 1 << false << 2 << QStringList{u"xb"_s};
        QTest::newRow("empty") << none << 0 << false << 0 << none;
    }
    void queueMoveToPlayable()
    {
        QFETCH(QStringList, queue);
        QFETCH(int, index);
        QFETCH(bool, found);
        QFETCH(int, expectedIndex);
        QFETCH(QStringList, skipped);
        PlaybackQueue session = queueOf(queue, index);
        QStringList passed;
        // The second callback receives each silent item as it is passed, in queue order, so a
        // caller can react to every skip; the item finally chosen is not reported.
        QCOMPARE(session.moveToPlayable(narrated, [&](const FeedItem &item) { passed << item.id(); }), found);
        QCOMPARE(session.index(), expectedIndex);
        QCOMPARE(passed, skipped);
        // The item is read only on success, because after a failed search expectedIndex may equal
        // the queue length and at() would be out of range.
        if (found)
            QCOMPARE(session.current().id(), queue.at(expectedIndex));
    }

    void queueReorder_data()
    {
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("order"); // "" is an item without an id
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("expectedIndex");
        const QStringList abc{u"a"_s, u"b"_s, u"c"_s};
        // The index follows the current item, not the slot: "b" at 1 is current and lands at 0.
        QTest::newRow("current moves up")
            << abc << 1 << QStringList{u"b"_s, u"c"_s, u"a"_s} << true << QStringList{u"b"_s, u"c"_s, u"a"_s} << 0;
        QTest::newRow("current moves to the end")
            << abc << 0 << QStringList{u"b"_s, u"c"_s, u"a"_s} << true << QStringList{u"b"_s, u"c"_s, u"a"_s} << 2;
        // When the current item is missing from the new order, the number stays and the item
        // changes: index 1 meant "b" and now means "c".
        QTest::newRow("current gone keeps the place")
            << abc << 1 << QStringList{u"a"_s, u"c"_s} << true << QStringList{u"a"_s, u"c"_s} << 1;
        // Index 2 no longer exists in a list of two, so it falls back to the last one, 1.
        QTest::newRow("current gone at the end is clamped")
            << abc << 2 << QStringList{u"a"_s, u"b"_s} << true << QStringList{u"a"_s, u"b"_s} << 1;
        // The item without an id is removed before the index is worked out; counting it would put
        // "b" at 1 instead of 0.
        QTest::newRow("items without an id dropped")
            << QStringList{u"a"_s, u"b"_s} << 1 << QStringList{QString(), u"b"_s, u"a"_s} << true
            << QStringList{u"b"_s, u"a"_s} << 0;
        // Once the item without an id is dropped the order is empty, and it is refused like a
        // truly empty one: items and index stay as they were.
        QTest::newRow("nothing left changes nothing")
            << QStringList{u"a"_s, u"b"_s} << 1 << QStringList{QString()} << false << QStringList{u"a"_s, u"b"_s} << 1;
        QTest::newRow("empty order changes nothing")
            << QStringList{u"a"_s, u"b"_s} << 1 << QStringList{} << false << QStringList{u"a"_s, u"b"_s} << 1;
    }
    void queueReorder()
    {
        QFETCH(QStringList, queue);
        QFETCH(int, index);
        QFETCH(QStringList, order);
        QFETCH(bool, applied);
        QFETCH(QStringList, expected);
        QFETCH(int, expectedIndex);
        PlaybackQueue session = queueOf(queue, index);
        QList<FeedItem> reordered;
        // The items are built anew, so the queue has to recognise its current one by content and
        // not by being the same object.
        for (const QString &id : order)
            reordered << story(id);
        QCOMPARE(session.reorder(reordered), applied);
        QCOMPARE(ids(session.items()), expected);
        QCOMPARE(session.index(), expectedIndex);
    }
};

QTEST_GUILESS_MAIN(TestListeningHelpers)
#include "tst_listeninghelpers.moc"
