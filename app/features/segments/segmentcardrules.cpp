/*
 * Decides the texts a story card shows and what its listen and digest buttons send, without
 * keeping any state of its own. The short overloads of listen() and toggleDigest() fetch the blocs
 * from AppRoot and forward to the ones that take them as arguments. A story without a segment is
 * accepted: the text rules fall back to its own title and summary, and listen() ignores it.
 */
#include "segmentcardrules.h"
#include "main/approot.h"

#include "data/models/zodiacsign.h"
#include "features/auth/authbloc.h"
#include "features/listening/playbackbloc.h"
#include "features/saved/savedbloc.h"
#include "l10n/applocalizations.h"
#include "l10n/labels.h"

using namespace Qt::StringLiterals;

namespace {

// Callers may pass a null text set; the shared one then takes its place.
const AppLocalizations &textsOr(AppLocalizations *l10n)
{
    return l10n ? *l10n : AppLocalizations::of();
}

} // namespace

bool SegmentCardRules::isHoroscope(const FeedItem &item)
{
    return item.segment() && item.segment()->categoryKey() == u"horoscope";
}

QString SegmentCardRules::badge(const FeedItem &item, AppLocalizations *l10n)
{
    if (!item.segment())
        return {};
    if (isHoroscope(item)) {
        const std::optional<ZodiacSign> sign = ZodiacSign::byId(item.segment()->subcategory());
        return sign ? sign->symbol : kUnknownSign;
    }
    return segmentSubcategoryLabel(textsOr(l10n), item.segment()->subcategory());
}

QString SegmentCardRules::title(const FeedItem &item, AppLocalizations *l10n)
{
    if (!item.segment())
        return item.title();
    const DailySegment &segment = *item.segment();
    if (isHoroscope(item)) {
        // A sign with no label does not leave the card blank: control falls through to the
        // segment's title and then to the subcategory label.
        const QString sign = zodiacLabel(textsOr(l10n), segment.subcategory());
        if (!sign.trimmed().isEmpty())
            return sign;
    }
    if (!segment.title().trimmed().isEmpty())
        return segment.title();
    return segmentSubcategoryLabel(textsOr(l10n), segment.subcategory());
}

QString SegmentCardRules::body(const FeedItem &item)
{
    if (!item.segment())
        return item.summary().trimmed();
    const DailySegment &segment = *item.segment();
    // The preference is the reverse of narration(): the card favours the short text, the voice the
    // long one. A summary of only spaces counts as missing.
    const QString summary = segment.summaryShort().trimmed();
    return summary.isEmpty() ? segment.contentBody().trimmed() : summary;
}

QString SegmentCardRules::narration(const FeedItem &item)
{
    if (!item.segment())
        return item.summary();
    const DailySegment &segment = *item.segment();
    // Trimming is only for the test; the chosen text is passed on with its whitespace intact.
    return segment.contentBody().trimmed().isEmpty() ? segment.summaryShort() : segment.contentBody();
}

QString SegmentCardRules::playbackTitle(const FeedItem &item)
{
    // isPlaying() and listen() both identify the story by id plus this title, so they must keep
    // using the same rule. title() would not do, as it can return a label that changes with the
    // language.
    return item.segment() ? item.segment()->title() : item.title();
}

QString SegmentCardRules::headerDate(const QDateTime &date, const QLocale &locale)
{
    // Formats the day as stored in the QDateTime, with no time zone conversion; 5 March 2024 in
    // English reads "Tuesday, Mar 5".
    return locale.toString(date.date(), u"dddd, MMM d"_s);
}

bool SegmentCardRules::isPlaying(const FeedItem &item)
{
    return item.isValid() && AppRoot::current().playback().isPlayingArticle(item.id(), playbackTitle(item));
}

void SegmentCardRules::listen(const FeedItem &item, const QString &language)
{
    listen(item, language, AppRoot::current().playback());
}

void SegmentCardRules::listen(const FeedItem &item, const QString &language, PlaybackBloc &playback)
{
    if (!item.isValid() || !item.segment())
        return;
    const QString title = playbackTitle(item);
    const PlaybackState &state = playback.state();
    // For the current story, any status other than preparing or playing leads to a resume, not to
    // a new narration.
    if (state.isCurrentArticle(item.id(), title)) {
        if (state.status == PlaybackStatus::Preparing || state.status == PlaybackStatus::Playing)
            playback.add(PausePlayback{});
        else
            playback.add(ResumePlayback{});
        return;
    }
    playback.add(PlayArticleTts{narration(item), title, kSubtitle, QString(), language, item});
}

bool SegmentCardRules::toggleDigest(const FeedItem &item)
{
    return toggleDigest(item, AppRoot::current().auth(), AppRoot::current().saved());
}

bool SegmentCardRules::toggleDigest(const FeedItem &item, const AuthBloc &auth, SavedBloc &saved)
{
    // Every status but Authenticated takes the guest path. The answer is true even for a story
    // without a segment, although nothing is then kept for after the sign-in.
    if (auth.status() != AuthBloc::Status::Authenticated) {
        if (item.segment())
            saved.saveAfterSignIn(item);
        return true;
    }
    saved.toggleSavedSegment(item);
    return false;
}
