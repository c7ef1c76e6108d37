/*
 * Plays packaged assets and URLs through a QMediaPlayer and QAudioOutput that media() builds on
 * first use; volume, rate and loop settings made earlier wait in members until then. play() starts
 * a source and suspends until it plays, ends, fails or is superseded, and the player's signal
 * handlers wake it through notifyChange(). m_loadSerial tells it whether its load is still the
 * current one: play(), stop(), dispose() and the destructor raise it. The playback rate goes on
 * separately in applyRate(), once the length is known. After dispose(), calls that pass through
 * ensureUsable() throw.
 */
#include "qtaudioplayer.h"

#include "core/handlerscope.h"
#include "core/logging.h"
#include "platform/pitchcorrection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
const QString kAssetPrefix = u":/qt/qml/Tidelark/assets/"_s;
}

std::unique_ptr<QAudioOutput> QtAudioPlayer::makeOutput(Pitch pitch, bool *kept)
{
    if (pitch == Pitch::FollowsRate)
        return std::make_unique<QAudioOutput>();
    // The watch must be alive before the QAudioOutput is constructed, as it notes the output stage
    // during construction. A failed keepPitch() still leaves an output to return, whose pitch
    // follows the rate.
    const PitchCorrection::OutputWatch watch;
    auto output = std::make_unique<QAudioOutput>();
    *kept = PitchCorrection::keepPitch(watch.output());
    if (!*kept)
        logTagged(u"[VoicePlayer] ", u"cannot keep the pitch at other speeds (no GStreamer output or scaletempo)"_s);
    return output;
}

QtAudioPlayer::QtAudioPlayer(QString playerId, QObject *parent)
    : QtAudioPlayer(std::move(playerId), Pitch::FollowsRate, parent)
{
}

QtAudioPlayer::QtAudioPlayer(QString playerId, Pitch pitch, QObject *parent)
    : AudioPlayer(std::move(playerId), parent)
    , m_pitch(pitch)
{
}

QMediaPlayer &QtAudioPlayer::media()
{
    if (m_player)
        return *m_player;
    // The player first: it loads the media layer, and with it GStreamer, which the output's
    // pitch stage is looked for in (this may be the first media object of the run).
    m_player = std::make_unique<QMediaPlayer>();
    m_output = makeOutput(m_pitch, &m_keepsPitch);
    m_output->setVolume(float(m_volume));
    m_player->setAudioOutput(m_output.get());
    m_player->setLoops(m_releaseMode == ReleaseMode::Loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    QMediaPlayer *player = m_player.get();
    connect(player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (m_state != PlayerState::Disposed)
            Q_EMIT positionChanged(std::chrono::milliseconds(position));
    });
    connect(player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        // A length of 0 means not known yet and is not reported. The first real one lets a waiting
        // rate be set, before listeners hear of the length.
        if (duration > 0 && m_state != PlayerState::Disposed) {
            if (m_ratePending)
                applyRate();
            Q_EMIT durationChanged(std::chrono::milliseconds(duration));
        }
    });
    connect(player, &QMediaPlayer::playbackStateChanged, this, [this] { notifyChange(); });
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // An end reached in another state, such as after stop(), is not reported as completed.
        if (status == QMediaPlayer::EndOfMedia && m_state == PlayerState::Playing) {
            if (m_releaseMode == ReleaseMode::Loop) {
                // The backend may not loop by itself; start again from the top.
                m_player->setPosition(0);
                m_player->play();
            } else {
                setState(PlayerState::Completed);
                Q_EMIT completed();
            }
        }
        notifyChange();
    });
    connect(player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &message) {
        // Never left empty, because play() takes a non-empty m_loadError as the sign of failure.
        m_loadError = message.isEmpty() ? u"media error"_s : message;
        Q_EMIT log(u"error: "_s + m_loadError);
        notifyChange();
    });
    return *m_player;
}

bool QtAudioPlayer::keepsPitch()
{
    (void)media();
    return m_keepsPitch;
}

QtAudioPlayer::~QtAudioPlayer()
{
    // Outdates a play() still waiting before waking it, so it returns without touching the player.
    m_loadSerial++;
    notifyChange();
}

void QtAudioPlayer::setState(PlayerState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT playerStateChanged(state);
}

void QtAudioPlayer::notifyChange()
{
    // A fresh OneShot is put in place before the old one completes, so a play() that resumes and
    // waits again waits for the next change, not the one just reported.
    std::exchange(m_changed, OneShot<>()).complete();
}

void QtAudioPlayer::ensureUsable() const
{
    if (m_state == PlayerState::Disposed)
        throw AudioPlayerError("player disposed");
}

QUrl QtAudioPlayer::assetFileUrl(const QString &path)
{
    QFile resource(kAssetPrefix + path);
    if (!resource.exists())
        throw AudioPlayerError(QString(u"no packaged asset "_s + path).toStdString());
    const QString cacheRoot = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString target = QDir(cacheRoot.isEmpty() ? QDir::tempPath() : cacheRoot).filePath(u"assets/"_s + path);
    const QFileInfo info(target);
    if (!info.exists() || info.size() != resource.size()) {
        QDir().mkpath(info.absolutePath());
        // Written under a temporary name first so a half-copied file is never played.
        const QString partial = target + u".part"_s;
        // QFile::copy() and QFile::rename() refuse an existing target, so a leftover partial file
        // goes first, and the old copy likewise before the rename.
        QFile::remove(partial);
        if (!resource.copy(partial))
            throw AudioPlayerError(QString(u"cannot unpack asset "_s + path).toStdString());
        QFile::remove(target);
        if (!QFile::rename(partial, target))
            throw AudioPlayerError(QString(u"cannot unpack asset "_s + path).toStdString());
    }
    return QUrl::fromLocalFile(target);
}

QCoro::Task<> QtAudioPlayer::play(AudioSource source, std::optional<double> volume)
{
    ensureUsable();
    // Resolved before anything is changed: a missing asset throws while the previous source plays
    // on.
    const QUrl url = source.kind == AudioSource::Kind::Asset ? assetFileUrl(source.location) : QUrl(source.location);
    QMediaPlayer &player = media();
    if (volume) {
        m_volume = std::clamp(*volume, 0.0, 1.0);
        m_output->setVolume(float(m_volume));
    }
    // An earlier play() that is still loading no longer matches this number and ends quietly when
    // next woken.
    const quint64 serial = ++m_loadSerial;
    m_loadError.clear();
    player.setLoops(m_releaseMode == ReleaseMode::Loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    // A rate only takes on a source that plays (applyRate); one left over from the last
    // source would otherwise be taken as already set.
    m_ratePending = false;
    if (player.playbackRate() != 1.0)
        player.setPlaybackRate(1.0);
    player.setSource(url);
    player.play();
    // Set before loading ends, so a source short enough to finish during it still counts as
    // Playing and can be reported completed.
    setState(PlayerState::Playing);

    // Not a handler: a player stopped, replaced or deleted while loading reports nothing to its
    // caller, so this scope is asked rather than awaited through.
    const HandlerScope loading(*this, &m_loadSerial);
    while (true) {
        if (!loading.current())
            co_return; // stopped or replaced while loading: nothing to report
        if (!m_loadError.isEmpty() || player.mediaStatus() == QMediaPlayer::InvalidMedia) {
            const QString message = m_loadError.isEmpty() ? u"invalid media"_s : m_loadError;
            setState(PlayerState::Stopped);
            throw AudioPlayerError(message.toStdString());
        }
        const auto status = player.mediaStatus();
        if (status == QMediaPlayer::EndOfMedia)
            co_return;
        // Both conditions are needed: the status alone may say loaded before playback runs, and
        // the state alone may say playing before data is there.
        if (player.playbackState() == QMediaPlayer::PlayingState
            && (status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::BufferingMedia
                || status == QMediaPlayer::LoadedMedia)) {
            applyRate();
            co_return;
        }
        // Any change wakes this wait, so each condition is checked again from the top.
        co_await m_changed.wait();
    }
}

QCoro::Task<> QtAudioPlayer::pause()
{
    ensureUsable();
    if (m_state == PlayerState::Playing && m_player) {
        m_player->pause();
        setState(PlayerState::Paused);
    }
    co_return;
}

QCoro::Task<> QtAudioPlayer::resume()
{
    ensureUsable();
    if (!m_player || m_player->source().isEmpty())
        co_return;
    m_player->play();
    setState(PlayerState::Playing);
    co_return;
}

QCoro::Task<> QtAudioPlayer::stop()
{
    ensureUsable();
    // Raised before the player stops, as that state change may already wake a waiting play().
    ++m_loadSerial;
    if (m_player)
        m_player->stop();
    setState(PlayerState::Stopped);
    // Wakes a loading play() even when the backend was already stopped and signals no change.
    notifyChange();
    co_return;
}

QCoro::Task<> QtAudioPlayer::seek(std::chrono::milliseconds position)
{
    ensureUsable();
    if (m_player)
        m_player->setPosition(std::max<qint64>(0, position.count()));
    co_return;
}

QCoro::Task<> QtAudioPlayer::setVolume(double volume)
{
    ensureUsable();
    // 1.4 becomes 1.0 and -0.2 becomes 0.0; the value is kept for media() when there is no output
    // yet.
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (m_output)
        m_output->setVolume(float(m_volume));
    co_return;
}

QCoro::Task<> QtAudioPlayer::setPlaybackRate(double rate)
{
    ensureUsable();
    // Zero and negative rates fall back to 1.0.
    m_rate = rate > 0 ? rate : 1.0;
    if (!m_player)
        co_return; // the next play sets it
    const auto status = m_player->mediaStatus();
    // Playing and paused sources with data take the rate now; for others play() sets it from
    // m_rate once they run.
    if (m_player->playbackState() != QMediaPlayer::StoppedState
        && (status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::BufferingMedia
            || status == QMediaPlayer::LoadedMedia))
        applyRate();
    co_return;
}

void QtAudioPlayer::applyRate()
{
    // The GStreamer backend changes the rate with a seek to the end of the source, which a
    // source not yet playing ignores and one of unknown length ends at once (an MP3 learns
    // its length only after it started); so the rate is set once both are there.
    if (!m_player || m_player->duration() <= 0) {
        // The durationChanged handler calls back here when the length arrives: a rate of 1.5 set
        // at length 0 waits until then.
        m_ratePending = true;
        return;
    }
    m_ratePending = false;
    // Setting an equal rate again would cost a needless seek.
    if (m_player->playbackRate() != m_rate)
        m_player->setPlaybackRate(m_rate);
}

QCoro::Task<> QtAudioPlayer::setReleaseMode(ReleaseMode mode)
{
    ensureUsable();
    m_releaseMode = mode;
    if (m_player)
        m_player->setLoops(mode == ReleaseMode::Loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    co_return;
}

QCoro::Task<> QtAudioPlayer::setAudioContext(AudioContext context)
{
    ensureUsable();
    m_context = context;
    co_return;
}

QCoro::Task<std::optional<std::chrono::milliseconds>> QtAudioPlayer::getCurrentPosition()
{
    ensureUsable();
    co_return std::chrono::milliseconds(m_player ? m_player->position() : 0);
}

QCoro::Task<std::optional<std::chrono::milliseconds>> QtAudioPlayer::getDuration()
{
    ensureUsable();
    const qint64 d = m_player ? m_player->duration() : 0;
    // A length not known yet is 0 here and becomes nullopt, so callers cannot take it for a real
    // one.
    if (d <= 0)
        co_return std::nullopt;
    co_return std::chrono::milliseconds(d);
}

void QtAudioPlayer::dispose()
{
    // A second call does nothing, unlike the controls above, which throw by now.
    if (m_state == PlayerState::Disposed)
        return;
    ++m_loadSerial;
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
    setState(PlayerState::Disposed);
    notifyChange();
}
