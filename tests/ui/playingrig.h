#pragma once

#include "listeningrig.h"
#include "main/approot.h"

#include "core/preferencestore.h"
#include "features/listening/playbackbloc.h"

/// The test's own preference store, kept for the whole run: the read tracker and the language
/// controller keep the store they first see.
inline PreferenceStore *s_shared = nullptr;

/// A story playing on fake players, put in place as the run's listening controller. The run's
/// preference store stays the test's own (the rig's would replace it).
struct PlayingRig
{
    PlaybackRig rig;
    AppRoot appRoot;
    explicit PlayingRig(const FeedItem &first = story(QStringLiteral("a1")))
    {
        appRoot.use<PreferenceStore>(*s_shared);
        appRoot.use(*rig.bloc);
        rig.add(playStory(first));
        settle();
    }
    // Past the 2 s jingle, into the narration.
    void settle() { rig.advance(std::chrono::milliseconds(3000)); }
    [[nodiscard]] const PlaybackState &state() const { return rig.state(); }
};
