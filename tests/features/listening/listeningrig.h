#pragma once

#include "fakeaudioplayer.h"
#include "testsupport.h"

#include "core/logging.h"
#include "data/models/article.h"
#include "data/models/dailysegment.h"
#include "data/models/feeditem.h"
#include "data/storage/articlelistenprogress.h"
#include "features/listening/audioplayerhandler.h"
#include "features/listening/playbackbloc.h"
#include "features/listening/radiobedservice.h"

#include <QJsonObject>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

inline QString narrationUrl(const QString &id, const QString &language = u"en"_s)
{
    return u"https://audio.test/%1-%2.m4a"_s.arg(id, language);
}

/// A story with English narration (and Spanish when asked), as the feed builds it.
inline FeedItem story(const QString &id, bool english = true, bool spanish = false, const QString &source = u"Wire"_s)
{
    QJsonObject row;
    row.insert(u"id"_s, id);
    row.insert(u"title"_s, QString(u"Story "_s + id));
    row.insert(u"summary"_s, QString(u"About "_s + id));
    row.insert(u"source_name"_s, source);
    row.insert(u"categories"_s, u"World"_s);
    if (english)
        row.insert(u"audio_url_en"_s, narrationUrl(id));
    if (spanish)
        row.insert(u"audio_url_es"_s, narrationUrl(id, u"es"_s));
    return FeedItem::fromArticle(Article::fromMap(row), u"en"_s);
}

inline PlayArticleTts playStory(const FeedItem &item, const QString &language = u"en"_s)
{
    return PlayArticleTts{
        item.summary(), item.titleFor(language),   item.sourceName() + u" • Tidelark"_s, item.imageUrl(),
        language,       item.forLanguage(language)};
}

/// The bed and its three fake players in virtual time. Jingles last 2 s, openers 4 s.
struct BedRig
{
    VirtualTime time;
    TempPreferences prefs;
    FakeAudioPlayer *intro = nullptr;
    FakeAudioPlayer *bedPlayer = nullptr;
    FakeAudioPlayer *opener = nullptr;
    std::unique_ptr<RadioBedService> bed;

    explicit BedRig(std::uint32_t seed = 7)
    {
        auto i = std::make_unique<FakeAudioPlayer>(u"tidelark-intro"_s, time.scheduler());
        auto b = std::make_unique<FakeAudioPlayer>(u"tidelark-bgm"_s, time.scheduler());
        auto o = std::make_unique<FakeAudioPlayer>(u"tidelark-opener"_s, time.scheduler());
        intro = i.get();
        bedPlayer = b.get();
        opener = o.get();
        intro->defaultLength = 2000ms;
        opener->defaultLength = 4000ms;
        bedPlayer->defaultLength = 9600ms;
        bed = std::make_unique<RadioBedService>(std::move(i), std::move(b), std::move(o), time.scheduler(),
                                                prefs.store(), seed);
    }
    ~BedRig()
    {
        // Waits still running end on virtual time before the bed goes (see ~PlaybackRig).
        if (bed) {
            for (FakeAudioPlayer *player : {intro, bedPlayer, opener})
                player->releaseHung();
        }
        time.advance(60s);
        bed.reset();
        time.advance(60s);
    }
    void advance(std::chrono::milliseconds d) { time.advance(d); }
};

/// A listening controller on fake players: narration clips last 10 s unless set otherwise.
struct PlaybackRig : BedRig
{
    LanguageStream languages;
    AudioPlayerHandler media;
    ArticleListenProgress progress{prefs.store()};
    FakeAudioPlayer *voice = nullptr;
    std::unique_ptr<PlaybackBloc> bloc;

    explicit PlaybackRig(const QString &language = u"en"_s, std::uint32_t seed = 7)
        : BedRig(seed)
    {
        auto v = std::make_unique<FakeAudioPlayer>(u"tidelark-voice"_s, time.scheduler());
        voice = v.get();
        bloc = std::make_unique<PlaybackBloc>(language, &languages, std::move(v), *bed, media, progress, prefs.store(),
                                              time.scheduler());
        time.scheduler().runDue();
    }
    ~PlaybackRig()
    {
        // Waits still running (players loading, the opener's punch-in, fades) end on virtual
        // time before anything goes, so their coroutine frames finish and are freed.
        if (bloc) {
            bloc->close();
            voice->releaseHung();
        }
        time.advance(60s);
        bloc.reset();
        time.advance(60s);
    }
    void add(PlaybackEvent e) { bloc->add(std::move(e)); }
    [[nodiscard]] const PlaybackState &state() const { return bloc->state(); }
};
