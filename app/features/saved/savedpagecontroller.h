#pragma once

#include "features/saved/digestlistmodel.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ArticleListenProgress;
class FeedBloc;
class PlaybackBloc;
class SavedBloc;
class Scheduler;

/// The digest page's side of the digest and listening controllers: the shown list (the day's
/// saves, mixed, listened ones last) kept up to date from their states and the listened set,
/// the banner's and the radio card's states, and the page's actions sent as their events.
class SavedPageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DigestListModel *items READ items CONSTANT)
    /// Rows of the shown list.
    Q_PROPERTY(int count READ count NOTIFY shownChanged)
    /// The play-all banner's number: unlistened items, or all when every one is listened.
    Q_PROPERTY(int playAllCount READ playAllCount NOTIFY shownChanged)
    /// SavedBloc::Status of the digest.
    Q_PROPERTY(int status READ status NOTIFY viewChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY viewChanged)
    /// True when the filter is `today`.
    Q_PROPERTY(bool filterToday READ filterToday NOTIFY viewChanged)
    Q_PROPERTY(QDate selectedDate READ selectedDate NOTIFY viewChanged)
    Q_PROPERTY(QDate effectiveDate READ effectiveDate NOTIFY viewChanged)
    Q_PROPERTY(bool showingToday READ showingToday NOTIFY viewChanged)
    /// 0 recommended, 1 random, 2 as added.
    Q_PROPERTY(int mixMode READ mixMode NOTIFY viewChanged)
    Q_PROPERTY(qint64 mixSeed READ mixSeed NOTIFY viewChanged)
    /// Cards can be dragged to a new place (as-added mode only).
    Q_PROPERTY(bool reorderable READ reorderable NOTIFY viewChanged)
    Q_PROPERTY(QDate calendarFirst READ calendarFirst NOTIFY viewChanged)
    Q_PROPERTY(QDate calendarLast READ calendarLast NOTIFY viewChanged)
    Q_PROPERTY(QDate calendarInitial READ calendarInitial NOTIFY viewChanged)
    /// A queue session (the digest or feed radio) is loaded: the banner pauses or resumes it.
    Q_PROPERTY(bool queueSessionActive READ queueSessionActive NOTIFY playbackChanged)
    /// A queue session is playing: the banner shows pause.
    Q_PROPERTY(bool queuePlaying READ queuePlaying NOTIFY playbackChanged)
    /// Feed radio is playing or preparing: the radio card shows Stop.
    Q_PROPERTY(bool radioPlaying READ radioPlaying NOTIFY playbackChanged)
public:
    /// The run's controllers, listened set and clock.
    explicit SavedPageController(QObject *parent = nullptr);
    SavedPageController(SavedBloc &saved, PlaybackBloc &playback, ArticleListenProgress &progress, Scheduler &clock,
                        QObject *parent = nullptr);
    ~SavedPageController() override;

    [[nodiscard]] DigestListModel *items() const { return m_model; }
    [[nodiscard]] int count() const { return int(m_model->itemList().size()); }
    [[nodiscard]] int playAllCount() const;
    [[nodiscard]] int status() const;
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] bool filterToday() const;
    [[nodiscard]] QDate selectedDate() const;
    [[nodiscard]] QDate effectiveDate() const;
    [[nodiscard]] bool showingToday() const { return effectiveDate() == today(); }
    [[nodiscard]] int mixMode() const;
    [[nodiscard]] qint64 mixSeed() const;
    [[nodiscard]] bool reorderable() const { return mixMode() == 2; }
    [[nodiscard]] QDate calendarFirst() const;
    [[nodiscard]] QDate calendarLast() const;
    [[nodiscard]] QDate calendarInitial() const;
    [[nodiscard]] bool queueSessionActive() const;
    [[nodiscard]] bool queuePlaying() const;
    [[nodiscard]] bool radioPlaying() const;

    /// The pill's text for a day other than today ("MMM d" in the interface's locale).
    Q_INVOKABLE [[nodiscard]] QString dayLabel(const QString &language) const;

    /// Loads the listened set and the digest in language.
    Q_INVOKABLE void load(const QString &language);
    /// The calendar's answer: today returns to the `today` filter, any other day selects it.
    Q_INVOKABLE void pickDate(QDate day);
    /// The same with a month counted from 1, as the calendar gives it (no time zone involved).
    Q_INVOKABLE void pickDay(int year, int month, int day) { pickDate(QDate(year, month, day)); }
    /// {first, last, initial}, each as {year, month (from 1), day}, for the calendar.
    Q_INVOKABLE [[nodiscard]] QVariantMap calendarDays() const;
    Q_INVOKABLE void changeMixMode(int mode);
    /// A card dropped from row from at row to: the new order goes to the digest and to a
    /// running digest session. Nothing when it did not move or the list is not reorderable.
    Q_INVOKABLE void moveItem(int from, int to);
    /// The banner: pauses or resumes a queue session, otherwise plays the day's digest.
    Q_INVOKABLE void playAll(const QString &language);
    /// Runs the feed radio from feed's loaded stories; returns the notice's text id to show
    /// ("" when the radio starts).
    Q_INVOKABLE QString startInstantRadio(FeedBloc *feed, const QString &language);
    /// The radio card's button: stops (pauses) a playing feed radio, otherwise starts one.
    Q_INVOKABLE QString toggleInstantRadio(FeedBloc *feed, const QString &language);
    /// Unsaves the item.
    Q_INVOKABLE void remove(const FeedItem &item);
    /// The item re-localised for language, as the reader and the share sheet take it.
    Q_INVOKABLE [[nodiscard]] FeedItem localized(const FeedItem &item, const QString &language) const
    {
        return item.forLanguage(language);
    }

Q_SIGNALS:
    void shownChanged();
    void viewChanged();
    void playbackChanged();

private:
    [[nodiscard]] QDate today() const;
    void refresh();
    void onPlaybackState();

    SavedBloc &m_saved;
    PlaybackBloc &m_playback;
    ArticleListenProgress &m_progress;
    Scheduler &m_clock;
    DigestListModel *m_model;
    QSet<QString> m_listened;
    bool m_sessionActive = false;
    bool m_queuePlaying = false;
    bool m_radioPlaying = false;
    /// The story last in the dock, so the radio does not open with it again.
    QString m_lastHeardId;
};
