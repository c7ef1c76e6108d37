#include "listeningrig.h"

#include "features/listening/articlenarration.h"
#include "features/listening/audioplayerhandler.h"
#include "features/listening/feedradio.h"
#include "features/listening/queuemixer.h"
#include "testsupport.h"

#include <QTest>

namespace {

FeedItem segment(const QString &id)
{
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
    QList<FeedItem> out;
    for (const QString &id : ids)
        out << (id.startsWith(u'S') ? segment(id) : story(id));
    return out;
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
        QTest::newRow("articles only keep order") << QStringList{u"A1"_s, u"A2"_s, u"A3"_s}
                                                  << QStringList{u"A1"_s, u"A2"_s, u"A3"_s};
        QTest::newRow("segments only keep order") << QStringList{u"S1"_s, u"S2"_s} << QStringList{u"S1"_s, u"S2"_s};
        QTest::newRow("one article, three segments")
            << QStringList{u"S1"_s, u"A1"_s, u"S2"_s, u"S3"_s} << QStringList{u"A1"_s, u"S1"_s, u"S2"_s, u"S3"_s};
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
        QCOMPARE(ids(QueueMixer::apply(list, QueueMixMode::Recommended, 1)), expected);
        QCOMPARE(ids(list), input); // the input is never changed
    }

    void mixRandomAndAsAdded()
    {
        const QStringList order{u"A1"_s, u"S1"_s, u"A2"_s, u"A3"_s, u"S2"_s, u"A4"_s, u"A5"_s, u"A6"_s};
        const QList<FeedItem> list = items(order);
        const QStringList first = ids(QueueMixer::apply(list, QueueMixMode::Random, 42));
        QCOMPARE(ids(QueueMixer::apply(list, QueueMixMode::Random, 42)), first);
        // Fixed for this seed on every machine: our own generator, not a library distribution.
        QCOMPARE(first, (QStringList{u"S1"_s, u"A1"_s, u"A3"_s, u"A6"_s, u"A4"_s, u"S2"_s, u"A2"_s, u"A5"_s}));
        QVERIFY(ids(QueueMixer::apply(list, QueueMixMode::Random, 43)) != first);
        QCOMPARE(ids(QueueMixer::apply(list, QueueMixMode::AsAdded, 42)), order);
    }

    void parseMode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::newRow("random") << u"random"_s << int(QueueMixMode::Random);
        QTest::newRow("asAdded") << u"asAdded"_s << int(QueueMixMode::AsAdded);
        QTest::newRow("recommended") << u"recommended"_s << int(QueueMixMode::Recommended);
        QTest::newRow("unknown") << u"shuffle"_s << int(QueueMixMode::Recommended);
        QTest::newRow("empty") << u""_s << int(QueueMixMode::Recommended);
    }
    void parseMode()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QCOMPARE(int(QueueMixer::parse(name)), mode);
    }

    void narrationText_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full text collapsed")
            << QJsonObject{{u"id"_s, u"a"_s}, {u"full_article"_s, u"  One\n\n two   three "_s}, {u"summary"_s, u"S"_s}}
            << u"en"_s << u"One two three"_s;
        QTest::newRow("blank full text uses the summary")
            << QJsonObject{{u"id"_s, u"a"_s}, {u"full_article"_s, u"   "_s}, {u"summary"_s, u"Short\n  summary\there"_s}}
            << u"en"_s << u"Short summary here"_s;
        QTest::newRow("spanish text")
            << QJsonObject{{u"id"_s, u"a"_s}, {u"full_article"_s, u"en"_s}, {u"full_article_es"_s, u"Hola  mundo"_s}}
            << u"es"_s << u"Hola mundo"_s;
    }
    void narrationText()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        const FeedItem item = FeedItem::fromArticle(Article::fromMap(row), language);
        QCOMPARE(buildArticleNarration(item, language), expected);
    }

    void mediaSessionArtwork_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("kept");
        QTest::newRow("https") << u"https://img.test/a.jpg"_s << true;
        QTest::newRow("file") << u"file:///tmp/a.png"_s << true;
        QTest::newRow("data url") << u"data:image/png;base64,AAAA"_s << false;
        QTest::newRow("empty") << u""_s << false;
    }
    void mediaSessionArtwork()
    {
        QFETCH(QString, url);
        QFETCH(bool, kept);
        AudioPlayerHandler handler;
        handler.publish(u"World"_s, 0ms, url, std::nullopt, true, 5s, MediaProcessingState::Ready, std::nullopt,
                        u""_s, u"Title"_s);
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
        publishPlaybackState(handler, state);
        QCOMPARE(handler.mediaItem()->album, u"World"_s);
        QCOMPARE(handler.mediaItem()->artist, u"Reuters"_s);
        QCOMPARE(handler.mediaItem()->id, u"a1"_s);
        QCOMPARE(handler.transportState().processingState, MediaProcessingState::Ready);
        QVERIFY(handler.transportState().playing);
        QCOMPARE(handler.transportState().controls.at(1), MediaControl::Pause);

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
        QVERIFY(!handler.mediaItem());
        QCOMPARE(handler.transportState().processingState, MediaProcessingState::Idle);
    }

    void feedRadio_data()
    {
        QTest::addColumn<QStringList>("feed");      // ids; "x" prefix: no audio
        QTest::addColumn<QStringList>("listened");
        QTest::addColumn<QString>("justHeard");
        QTest::addColumn<QStringList>("expected");  // empty: the notice
        const QStringList none;
        QTest::newRow("unlistened with audio") << QStringList{u"a"_s, u"xb"_s, u"c"_s} << QStringList{u"c"_s}
                                               << QString() << QStringList{u"a"_s};
        QTest::newRow("all listened still starts") << QStringList{u"a"_s, u"c"_s} << QStringList{u"a"_s, u"c"_s}
                                                   << QString() << QStringList{u"a"_s, u"c"_s};
        // The story just heard never opens the radio again while another one can.
        QTest::newRow("all listened, top story just heard")
            << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"a"_s, u"b"_s, u"c"_s} << u"a"_s
            << QStringList{u"b"_s, u"c"_s, u"a"_s};
        QTest::newRow("just heard, not yet marked listened")
            << QStringList{u"a"_s, u"b"_s, u"c"_s} << none << u"a"_s << QStringList{u"b"_s, u"c"_s, u"a"_s};
        QTest::newRow("just heard in the middle") << QStringList{u"a"_s, u"b"_s, u"c"_s} << none << u"b"_s
                                                  << QStringList{u"a"_s, u"c"_s, u"b"_s};
        QTest::newRow("just heard is the only one") << QStringList{u"a"_s} << QStringList{u"a"_s} << u"a"_s
                                                    << QStringList{u"a"_s};
        QTest::newRow("just heard not in the feed") << QStringList{u"a"_s, u"b"_s} << none << u"z"_s
                                                    << QStringList{u"a"_s, u"b"_s};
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
};

QTEST_GUILESS_MAIN(TestListeningHelpers)
#include "tst_listeninghelpers.moc"
