#pragma once

// The listening controller on real Qt Multimedia players, wired as the program wires it, on a
// preference file of its own and the run's scheduler (real time).

#include "testsupport.h"

#include "data/storage/articlelistenprogress.h"
#include "features/listening/audioplayerhandler.h"
#include "features/listening/playbackbloc.h"
#include "features/listening/radiobedservice.h"
#include "main/approot.h"
#include "platform/qtaudioplayer.h"

#include <memory>

struct RealPlayback
{
    TempPreferences prefs;
    RadioBedService bed;
    AudioPlayerHandler media;
    ArticleListenProgress progress{prefs.store()};
    LanguageStream languages;
    PlaybackBloc bloc;

    RealPlayback(std::unique_ptr<AudioPlayer> narration, std::uint32_t seed)
        : bed(std::make_unique<QtAudioPlayer>(QStringLiteral("tidelark-intro")),
              std::make_unique<QtAudioPlayer>(QStringLiteral("tidelark-bgm")),
              std::make_unique<QtAudioPlayer>(QStringLiteral("tidelark-opener")), AppRoot::current().scheduler(),
              prefs.store(), seed)
        , bloc(QStringLiteral("en"), &languages, std::move(narration), bed, media, progress, prefs.store(),
               AppRoot::current().scheduler())
    {
    }
};
