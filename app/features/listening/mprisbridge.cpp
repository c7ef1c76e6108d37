/*
 * Connects the playback controller to D-Bus media controls in both directions. Two adaptors give
 * bus clients their properties and methods and forward to the bridge, which reads track details
 * from the session, the rest from the controller, and drives the controller through MediaTransport
 * or directly. The other way, controller and session signals lead to announceChanges, which sends
 * only values that differ from the last announced set. No change is sent until publishOn has taken
 * a bus name. The controller is held weakly, so what reads it falls back to a default once it is
 * gone.
 */
#include "mprisbridge.h"

#include "core/logging.h"
#include "features/listening/audioplayerhandler.h"
#include "features/listening/mediakeys.h"
#include "features/listening/narrationspeed.h"
#include "features/listening/playbackbloc.h"
#include "features/listening/playerrules.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kTag = u"[MPRIS] ";
// MPRIS counts time in microseconds and the controller in milliseconds: a position of 1500 ms goes
// out as 1500000.
constexpr qlonglong kMicrosPerMs = 1000;

} // namespace

/// org.mpris.MediaPlayer2: the application itself.
class MprisRootInterface : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
    explicit MprisRootInterface(MprisBridge *bridge)
        : QDBusAbstractAdaptor(bridge)
        , m_bridge(bridge)
    {
    }
    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return u"Tidelark"_s; }
    QString desktopEntry() const { return u"tidelark"_s; }
    QStringList none() const { return {}; }

public Q_SLOTS:
    void Raise() { m_bridge->raise(); }
    void Quit() { m_bridge->quit(); }

private:
    MprisBridge *m_bridge;
};

/// org.mpris.MediaPlayer2.Player: the transport.
class MprisPlayerInterface : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool Shuffle READ shuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit MprisPlayerInterface(MprisBridge *bridge)
        : QDBusAbstractAdaptor(bridge)
        , m_bridge(bridge)
    {
        // Relays the bridge's signal as the adaptor's own, because ExportAdaptors puts the
        // adaptors' signals on the bus and not those of the bridge.
        connect(bridge, &MprisBridge::seeked, this, &MprisPlayerInterface::Seeked);
    }
    QString playbackStatus() const { return m_bridge->playbackStatus(); }
    QString loopStatus() const { return u"None"_s; }
    double rate() const { return m_bridge->rate(); }
    void setRate(double rate) { m_bridge->setRate(rate); }
    // Both limits rely on kSteps being sorted from slowest to fastest, which gives 0.75 and 2.0.
    double minimumRate() const { return NarrationSpeed::kSteps.front(); }
    double maximumRate() const { return NarrationSpeed::kSteps.back(); }
    bool shuffle() const { return false; }
    QVariantMap metadata() const { return m_bridge->metadata(); }
    double volume() const { return m_bridge->volume(); }
    qlonglong position() const { return m_bridge->position(); }
    bool canGoNext() const { return m_bridge->canGoNext(); }
    bool canGoPrevious() const { return m_bridge->canGoPrevious(); }
    bool canPlay() const { return m_bridge->canPlay(); }
    bool canPause() const { return m_bridge->canPause(); }
    bool canSeek() const { return m_bridge->canSeek(); }
    bool canControl() const { return true; }

public Q_SLOTS:
    void Play() { m_bridge->play(); }
    void Pause() { m_bridge->pause(); }
    void PlayPause() { m_bridge->playPause(); }
    void Stop() { m_bridge->stop(); }
    void Next() { m_bridge->next(); }
    void Previous() { m_bridge->previous(); }
    void Seek(qlonglong Offset) { m_bridge->seek(Offset); }
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position) { m_bridge->setPosition(TrackId, Position); }
    // Opening addresses is not offered: the program plays its own feed only.
    void OpenUri(const QString &) {}

Q_SIGNALS:
    void Seeked(qlonglong Position);

private:
    MprisBridge *m_bridge;
};

// The session is kept by reference and must outlive the bridge. QDBusConnection has no default
// constructor, so the member starts under a name that was never connected, until publishOn
// replaces it.
MprisBridge::MprisBridge(PlaybackBloc &playback, AudioPlayerHandler &session, QObject *parent)
    : QObject(parent)
    , m_playback(&playback)
    , m_session(session)
    , m_connection(u"tidelark-mpris-unconnected"_s)
{
    // The bridge owns both adaptors as its children, which is where ExportAdaptors looks for them;
    // they have to exist before publishOn registers the object.
    new MprisRootInterface(this);
    new MprisPlayerInterface(this);
    connect(&m_session, &AudioPlayerHandler::changed, this, &MprisBridge::announceChanges);
    // The session does not carry the queue, so its moves come from the controller.
    connect(&playback, &PlaybackBloc::queueChanged, this, &MprisBridge::announceChanges);
    // One action may fire several of these signals. That costs no extra bus traffic, since
    // announceChanges stays silent when nothing differs from the last set.
    connect(&playback, &PlaybackBloc::statusChanged, this, &MprisBridge::announceChanges);
    connect(&playback, &PlaybackBloc::durationChanged, this, &MprisBridge::announceChanges);
    connect(&playback, &PlaybackBloc::speedChanged, this, &MprisBridge::announceChanges);
    // Position is not among the announced properties, so a jump is reported through this signal
    // instead.
    connect(&playback, &PlaybackBloc::seeked, this,
            [this](qint64 positionMs) { Q_EMIT seeked(positionMs * kMicrosPerMs); });
    m_announced = playerProperties();
}

MprisBridge::~MprisBridge()
{
    // The service name is set only after publishing succeeded, so a bridge that was not published
    // has nothing to take back.
    if (!m_service.isEmpty() && m_connection.isConnected()) {
        m_connection.unregisterService(m_service);
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
    }
}

bool MprisBridge::publishOn(QDBusConnection connection)
{
    if (!connection.isConnected()) {
        logTagged(kTag, u"no session bus; system media controls are off"_s);
        return false;
    }
    // The object goes up before the name is taken, so a client that reacts to the name appearing
    // already finds a player at the path.
    if (!connection.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAdaptors)) {
        logTagged(kTag, u"could not publish the player object: "_s + connection.lastError().message());
        return false;
    }
    QString name = QString::fromLatin1(kServiceName);
    if (!connection.registerService(name)) {
        // Another copy holds the plain name; the media-player convention for a second one.
        name += u".instance"_s + QString::number(QCoreApplication::applicationPid());
        // With process id 4321 the second try asks for
        // "org.mpris.MediaPlayer2.tidelark.instance4321".
        if (!connection.registerService(name)) {
            logTagged(kTag, u"could not take a bus name: "_s + connection.lastError().message());
            // Without a name the object is withdrawn again, so a failed call leaves nothing behind
            // on a connection that others may share.
            connection.unregisterObject(QString::fromLatin1(kObjectPath));
            return false;
        }
    }
    m_connection = connection;
    m_service = name;
    // Clients that find the new name read the current values themselves, so later announcements
    // are measured from this moment.
    m_announced = playerProperties();
    logTagged(kTag, u"published as "_s + name);
    return true;
}

QDBusObjectPath MprisBridge::trackId(const QString &storyId)
{
    // Object path elements allow [A-Za-z0-9_] only: anything else is written as _XX.
    QString element;
    // The id "a-1" becomes "a_2d1". An underscore is escaped too, as "_5f", so different ids
    // cannot end up on the same path.
    for (const char byte : storyId.toUtf8()) {
        // Where char is signed, bytes above 127 would be negative; the cast keeps them at 80 to
        // ff, so "é" gives "_c3_a9".
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            element += QLatin1Char(char(c));
        else
            element += u'_' + QString::number(c, 16).rightJustified(2, u'0');
    }
    // A path element may not be empty. The lone underscore cannot clash with a real id, whose
    // escapes have two digits after it.
    if (element.isEmpty())
        element = u"_"_s;
    return QDBusObjectPath(u"/app/tidelark/track/"_s + element);
}

QString MprisBridge::playbackStatus() const
{
    if (!m_playback)
        return u"Stopped"_s;
    switch (m_playback->state().status) {
    // A story still being prepared already reads as Playing; a status not named here reads as
    // Stopped.
    case PlaybackStatus::Playing:
    case PlaybackStatus::Preparing: return u"Playing"_s;
    case PlaybackStatus::Paused: return u"Paused"_s;
    default: return u"Stopped"_s;
    }
}

QVariantMap MprisBridge::metadata() const
{
    // Track details come from the session, not the controller; with no item the map is empty.
    const std::optional<MediaItem> &item = m_session.mediaItem();
    if (!item)
        return {};
    QVariantMap out;
    // The value stays a QDBusObjectPath inside the variant, because MPRIS expects the track id as
    // an object path and not as a string.
    out.insert(u"mpris:trackid"_s, QVariant::fromValue(trackId(item->id)));
    out.insert(u"mpris:length"_s, qlonglong(item->duration.count()) * kMicrosPerMs);
    out.insert(u"xesam:title"_s, item->title);
    out.insert(u"xesam:album"_s, item->album);
    // The source, signed as the station that plays it.
    const QString station = u"Tidelark"_s;
    // A source "Daily News" is shown as "Daily News • Tidelark"; a source already equal to the
    // station name is not doubled.
    const QString artist = item->artist == station ? station : item->artist + u" • "_s + station;
    out.insert(u"xesam:artist"_s, QStringList{artist});
    if (item->artUri)
        out.insert(u"mpris:artUrl"_s, item->artUri->toString());
    return out;
}

qlonglong MprisBridge::position() const
{
    return m_playback ? qlonglong(m_playback->state().position.count()) * kMicrosPerMs : 0;
}

double MprisBridge::rate() const
{
    return m_playback ? m_playback->speed() : NarrationSpeed::kNormal;
}

void MprisBridge::setRate(double rate)
{
    // This has to come before the clamp, which would let a NaN through to the controller.
    if (!m_playback || !std::isfinite(rate))
        return;
    // The media-player convention: a rate of 0 asks for a pause, not a speed.
    if (rate == 0.0) {
        pause();
        return;
    }
    const double lowest = NarrationSpeed::kSteps.front();
    const double highest = NarrationSpeed::kSteps.back();
    // A rate of 3.0 is held to 2.0, and a negative one is raised to 0.75.
    m_playback->setSpeed(std::clamp(rate, lowest, highest));
}

double MprisBridge::volume() const
{
    return m_playback ? m_playback->masterVolume() : 1.0;
}

bool MprisBridge::canGoNext() const
{
    return m_playback && MediaTransport::canGoNext(*m_playback);
}

bool MprisBridge::canGoPrevious() const
{
    return m_playback && MediaTransport::canGoPrevious(*m_playback);
}

bool MprisBridge::canPlay() const
{
    // This follows whether a story is active, not whether it is sounding, so it does not flip
    // between playing and paused.
    return m_playback && m_playback->isActive();
}

bool MprisBridge::canPause() const
{
    return m_playback && m_playback->isActive();
}

bool MprisBridge::canSeek() const
{
    // True also implies that the controller still exists; seek and setPosition rely on that when
    // they use the pointer without a check of their own.
    return m_playback && PlayerRules::canSeek(m_playback->isActive(), m_playback->durationMs());
}

void MprisBridge::play()
{
    if (m_playback)
        MediaTransport::play(*m_playback);
}

void MprisBridge::pause()
{
    if (m_playback)
        MediaTransport::pause(*m_playback);
}

void MprisBridge::playPause()
{
    if (m_playback)
        MediaTransport::playPause(*m_playback);
}

void MprisBridge::stop()
{
    if (m_playback)
        MediaTransport::stop(*m_playback);
}

void MprisBridge::next()
{
    if (m_playback)
        MediaTransport::next(*m_playback);
}

void MprisBridge::previous()
{
    if (m_playback)
        MediaTransport::previous(*m_playback);
}

void MprisBridge::seek(qlonglong offset)
{
    if (!canSeek())
        return;
    // The offset is relative and may be negative: at 10000 ms, an offset of 1500000 gives a target
    // of 11500 ms.
    const double target = m_playback->positionMs() + double(offset) / kMicrosPerMs;
    if (target > m_playback->durationMs() && canGoNext()) {
        m_playback->next();
        return;
    }
    // With no next item, a target past the end stops at the duration; one before the start becomes
    // 0.
    m_playback->seek(std::clamp(target, 0.0, m_playback->durationMs()));
}

void MprisBridge::setPosition(const QDBusObjectPath &track, qlonglong position)
{
    const std::optional<MediaItem> &item = m_session.mediaItem();
    // The track must match because a client may still be acting on the previous story; its
    // position would make no sense in the current one.
    if (!canSeek() || !item || track != trackId(item->id))
        return;
    const double target = double(position) / kMicrosPerMs;
    // Unlike seek, an absolute position outside the story is dropped rather than clamped.
    if (target < 0 || target > m_playback->durationMs())
        return;
    m_playback->seek(target);
}

void MprisBridge::raise()
{
    if (m_raise)
        m_raise();
}

void MprisBridge::quit()
{
    if (m_quit)
        m_quit();
}

QVariantMap MprisBridge::playerProperties() const
{
    // The keys must match the property names of the player adaptor, since clients look the
    // announced values up by them. Position is left out because it moves constantly during
    // playback.
    return {{u"PlaybackStatus"_s, playbackStatus()},
            {u"Metadata"_s, metadata()},
            {u"Rate"_s, rate()},
            {u"CanGoNext"_s, canGoNext()},
            {u"CanGoPrevious"_s, canGoPrevious()},
            {u"CanPlay"_s, canPlay()},
            {u"CanPause"_s, canPause()},
            {u"CanSeek"_s, canSeek()}};
}

void MprisBridge::announceChanges()
{
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // The set is remembered even when nothing can be sent, so the next comparison starts from the
    // present values.
    m_announced = now;
    if (changed.isEmpty() || m_service.isEmpty())
        return;
    // QtDBus does not send PropertiesChanged for adaptor properties by itself, so the message is
    // built by hand.
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    // The arguments are the interface, the new values and the names of invalidated properties;
    // that last list is empty because the values themselves are sent.
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    m_connection.send(signal);
}

#include "mprisbridge.moc"
