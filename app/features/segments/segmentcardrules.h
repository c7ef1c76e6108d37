#pragma once

#include "data/models/feeditem.h"
#include "l10n/applocalizations.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthBloc;
class PlaybackBloc;
class SavedBloc;

/// What a segment card shows and what its buttons do, for a story built from a segment
/// (FeedItem::fromSegment). Label rules take the text set so QML bindings follow a language
/// change (pass L10n.l10n).
class SegmentCardRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static inline const QString kSubtitle = QStringLiteral("Tidelark • Segments");
    static inline const QString kUnknownSign = QStringLiteral("✦");

    using QObject::QObject;

    Q_INVOKABLE static bool isHoroscope(const FeedItem &item);
    /// A horoscope's sign symbol ("✦" for an unknown sign); otherwise the localized
    /// subcategory label (possibly empty).
    Q_INVOKABLE static QString badge(const FeedItem &item, AppLocalizations *l10n);
    /// A horoscope's localized sign name; otherwise the segment title, or the localized
    /// subcategory label when the title is blank. Never blank while the segment has a title.
    Q_INVOKABLE static QString title(const FeedItem &item, AppLocalizations *l10n);
    /// The short summary, or the body when the summary is blank; trimmed for display.
    Q_INVOKABLE static QString body(const FeedItem &item);
    /// What the narration reads: the body as it is when not blank, else the short summary.
    [[nodiscard]] static QString narration(const FeedItem &item);
    /// The title playback knows the segment by (the segment's own, possibly empty).
    Q_INVOKABLE static QString playbackTitle(const FeedItem &item);
    /// The header's date in the interface locale: weekday, short month and day.
    Q_INVOKABLE static QString headerDate(const QDateTime &date, const QLocale &locale);

    /// Whether the segment is the story playing now (not paused, not another story).
    Q_INVOKABLE static bool isPlaying(const FeedItem &item);
    /// Listen: pauses or resumes the segment when it is the current story, otherwise starts
    /// its narration in language.
    Q_INVOKABLE static void listen(const FeedItem &item, const QString &language);
    static void listen(const FeedItem &item, const QString &language, PlaybackBloc &playback);
    /// +Digest: for a guest the segment waits for the sign-in and the answer is true (the
    /// caller opens the sign-in page); signed in, the segment is toggled in the digest and the
    /// answer is false.
    Q_INVOKABLE static bool toggleDigest(const FeedItem &item);
    static bool toggleDigest(const FeedItem &item, const AuthBloc &auth, SavedBloc &saved);
};
