#include "listenresume.h"
#include "main/approot.h"

#include "features/listening/playbackbloc.h"

#include <QJSEngine>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

ListenResume::ListenResume(ListenResumeStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&m_store, &ListenResumeStore::pointsChanged, this, [this] {
        ++m_revision;
        Q_EMIT revisionChanged();
    });
}

ListenResume *ListenResume::create(QQmlEngine *, QJSEngine *)
{
    ListenResume *self = &AppRoot::current().get<ListenResume>();
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

void ListenResume::attach(PlaybackBloc &playback)
{
    if (m_playback)
        disconnect(m_playback, nullptr, this, nullptr);
    m_playback = &playback;
    m_current.reset();
    connect(&playback, &BlocBase::stateChanged, this, &ListenResume::onStateChanged);
    connect(&playback, &PlaybackBloc::storyCompleted, this, &ListenResume::onStoryCompleted);
    playback.setListenResume(this);
}

std::optional<milliseconds> ListenResume::resumePoint(const FeedItem &item, const QString &language) const
{
    return m_store.resumePoint(item.id(), PlaybackBloc::normalizeLanguage(language));
}

int ListenResume::sessionStartIndex(const QList<FeedItem> &items, bool feedRadio, const QString &language) const
{
    const auto session = feedRadio ? ListenResumeStore::Session::FeedRadio : ListenResumeStore::Session::Digest;
    const std::optional<QString> id = m_store.sessionItemToday(session, PlaybackBloc::normalizeLanguage(language));
    if (!id)
        return 0;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).id() == *id)
            return i;
    }
    return 0;
}

double ListenResume::heardFraction(const QString &articleId, const QString &language) const
{
    return m_store.heardFraction(articleId, PlaybackBloc::normalizeLanguage(language));
}

void ListenResume::write(Listening &listening)
{
    // Left before its narration sounded (during the jingle, say): an earlier place stays.
    if (listening.position.count() <= 0 || listening.position == listening.written)
        return;
    listening.written = listening.position;
    m_store.record(listening.id, listening.language, listening.position, listening.duration);
}

void ListenResume::onStateChanged()
{
    if (!m_playback)
        return;
    const PlaybackState &state = m_playback->state();
    const bool loaded = (state.status == PlaybackStatus::Playing || state.status == PlaybackStatus::Paused)
                        && state.feedItem && !state.feedItem->id().isEmpty();
    const QString id = loaded ? state.feedItem->id() : QString();
    const QString language = PlaybackBloc::normalizeLanguage(state.languageCode);

    // Another story, a stop or a cut: keep where the one before was left.
    if (m_current && (!loaded || m_current->id != id || m_current->language != language)) {
        write(*m_current);
        m_current.reset();
    }
    if (!loaded || id != m_finishedId)
        m_finishedId.clear();
    // A story heard to its end stays finished while it is still shown as loaded.
    if (!loaded || id == m_finishedId)
        return;
    if (!m_current)
        m_current = Listening{id, language};
    // A stop rewinds the player before it is published as stopped; that rewind is not a
    // place the listener left the story at.
    if (state.position.count() > 0)
        m_current->position = state.position;
    if (state.duration.count() > 0)
        m_current->duration = state.duration;
    const bool dueWrite = m_current->written.count() < 0
                              ? m_current->position >= kWriteEvery
                              : std::chrono::abs(m_current->position - m_current->written) >= kWriteEvery;
    if (state.status == PlaybackStatus::Paused || dueWrite)
        write(*m_current);

    // Once per item, not per position report.
    const QString sessionItem = state.isDigestQueueActive
                                    ? (state.isFeedRadioActive ? u"radio:"_s : u"digest:"_s) + language + u':' + id
                                    : QString();
    if (!sessionItem.isEmpty() && sessionItem != m_sessionItem) {
        m_store.recordSession(state.isFeedRadioActive ? ListenResumeStore::Session::FeedRadio
                                                      : ListenResumeStore::Session::Digest,
                              language, id);
    }
    m_sessionItem = sessionItem;
}

void ListenResume::onStoryCompleted()
{
    if (!m_playback)
        return;
    const PlaybackState &state = m_playback->state();
    if (m_current) {
        m_store.forget(m_current->id, m_current->language);
        m_finishedId = m_current->id;
        m_current.reset();
    }
    if (!state.isDigestQueueActive)
        return;
    // A session left after a finished item goes on with the next one; after the last, the
    // next Play All starts from the top.
    const auto session =
        state.isFeedRadioActive ? ListenResumeStore::Session::FeedRadio : ListenResumeStore::Session::Digest;
    const QList<FeedItem> &queue = m_playback->queue();
    const int next = m_playback->queueIndex() + 1;
    if (next < queue.size())
        m_store.recordSession(session, PlaybackBloc::normalizeLanguage(state.languageCode), queue.at(next).id());
    else
        m_store.forgetSession(session);
}
