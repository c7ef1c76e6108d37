#pragma once

#include "data/models/feeditem.h"
#include "data/storage/listenresumestore.h"
#include "main/approot.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class PlaybackBloc;
class QJSEngine;
class QQmlEngine;

/// Follows the listening controller and keeps where each story was left (on pause, every few
/// seconds of listening, and when another story, a stop or a language change takes over) and
/// which item a digest or feed-radio session is on. The controller asks it where a story and a
/// session start again; screens ask it how much of a story was heard.
class ListenResume : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Bumped whenever a kept position changes; per-story checks list it to re-run.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    /// How much listening goes by between two writes of the position.
    static constexpr std::chrono::milliseconds kWriteEvery{5000};

    explicit ListenResume(ListenResumeStore &store, QObject *parent = nullptr);
    static ListenResume *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// Starts following playback; the controller also asks this tracker where to resume.
    void attach(PlaybackBloc &playback);

    /// Where the story starts when played in language: after a partial listen, 2 s before
    /// where it was left.
    [[nodiscard]] std::optional<std::chrono::milliseconds> resumePoint(const FeedItem &item,
                                                                       const QString &language) const;
    /// The index a new digest or feed-radio session starts at: the item it was on when left
    /// earlier today in the same language, if that item is still in it; else 0.
    [[nodiscard]] int sessionStartIndex(const QList<FeedItem> &items, bool feedRadio, const QString &language) const;

    /// Share of the story heard (0-1) when it was left part-way, else 0.
    Q_INVOKABLE [[nodiscard]] double heardFraction(const QString &articleId, const QString &language) const;
    [[nodiscard]] int revision() const { return m_revision; }

Q_SIGNALS:
    void revisionChanged();

private:
    struct Listening
    {
        QString id;
        QString language;
        std::chrono::milliseconds position{0};
        std::chrono::milliseconds duration{0};
        std::chrono::milliseconds written{-1};
    };
    void onStateChanged();
    void onStoryCompleted();
    void write(Listening &listening);

    ListenResumeStore &m_store;
    QPointer<PlaybackBloc> m_playback;
    std::optional<Listening> m_current;
    QString m_finishedId;
    QString m_sessionItem; // the session item last recorded
    int m_revision = 0;
};
