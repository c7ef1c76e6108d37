/*
 * Remembers where playback stopped, in two separate ways. Story positions are loaded once into a
 * hash, changed there and written back as one JSON object, with pointsChanged emitted after each
 * write attempt. Sessions are not cached: each call reads their JSON object from the store again.
 * Ages and days come from the injected clock, and language codes are reduced to their first part
 * before they are stored or compared.
 */
#include "listenresumestore.h"

#include "core/logging.h"
#include "main/approot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

constexpr QStringView kTag = u"[ListenResume] ";

QString languageKey(const QString &code)
{
    // " EN-us " becomes "en", so regional variants of a language share one position. An underscore
    // is not a separator here: "pt_BR" becomes "pt_br".
    return code.trimmed().toLower().section(u'-', 0, 0);
}

QString sessionName(ListenResumeStore::Session session)
{
    return session == ListenResumeStore::Session::Digest ? u"digest"_s : u"feed_radio"_s;
}

QJsonObject readObject(const PreferenceStore &store, const char *key)
{
    const QString text = store.getString(QString::fromLatin1(key)).value_or(QString());
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // A missing key, broken JSON and JSON that is not an object all come back as an empty object,
    // so callers need no error path.
    return doc.isObject() ? doc.object() : QJsonObject();
}

void writeObject(PreferenceStore &store, const char *key, const QJsonObject &object)
{
    // A failed write does not interrupt playback. Points stay in memory, and since writePoints
    // stores the whole hash, the next write that succeeds includes them.
    try {
        store.setString(QString::fromLatin1(key),
                        QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    } catch (const PreferenceStoreError &e) {
        logTagged(kTag, u"could not write: "_s + QString::fromUtf8(e.what()));
    }
}

} // namespace

ListenResumeStore::ListenResumeStore(PreferenceStore &store, Scheduler &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
{
}

// "en-GB" with article "a:1" gives "en:a:1"; colons inside the article id do no harm.
QString ListenResumeStore::keyOf(const QString &articleId, const QString &language)
{
    // The language key never holds a ':', so the first one ends it.
    return languageKey(language) + u':' + articleId;
}

bool ListenResumeStore::expired(const QDateTime &savedAt) const
{
    // A point saved exactly 14 days ago is still kept; one without a valid time counts as expired.
    return !savedAt.isValid() || savedAt < m_clock.now().addSecs(-kKeepSeconds);
}

void ListenResumeStore::ensureLoaded() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    const QJsonObject stored = readObject(m_store, kPointsKey);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QJsonArray entry = it.value().toArray();
        // An entry is [position ms, duration ms, epoch seconds]. Missing or non-numeric parts
        // become -1 and fail the checks below; a missing time becomes 1970 and so counts as
        // expired.
        Point point{entry.at(0).toInteger(-1), entry.at(1).toInteger(-1),
                    QDateTime::fromSecsSinceEpoch(entry.at(2).toInteger(0))};
        // Damaged entries are skipped, expired ones dropped at the next write.
        if (!it.key().contains(u':') || point.positionMs <= 0 || point.durationMs <= 0 || expired(point.savedAt))
            continue;
        m_points.insert(it.key(), point);
    }
}

void ListenResumeStore::writePoints()
{
    QJsonObject out;
    for (auto it = m_points.begin(); it != m_points.end();) {
        if (expired(it->savedAt)) {
            // erase already returns the following element, so this branch must skip the increment
            // at the end of the loop.
            it = m_points.erase(it);
            continue;
        }
        out.insert(it.key(), QJsonArray{it->positionMs, it->durationMs, it->savedAt.toSecsSinceEpoch()});
        ++it;
    }
    writeObject(m_store, kPointsKey, out);
    Q_EMIT pointsChanged();
}

void ListenResumeStore::record(const QString &articleId, const QString &language, milliseconds position,
                               milliseconds duration)
{
    if (articleId.isEmpty() || duration.count() <= 0)
        return;
    ensureLoaded();
    // For a story of 100 000 ms, 95 000 counts as finished while 94 999 is kept.
    const bool finished = double(position.count()) >= kFinishedRatio * double(duration.count());
    // Resuming within the back-off would start at the beginning anyway.
    if (finished || position <= kBackOff) {
        forget(articleId, language);
        return;
    }
    // Replaces an earlier point for the same key and renews its time, so the 14 days run from the
    // latest report.
    m_points.insert(keyOf(articleId, language), Point{position.count(), duration.count(), m_clock.now()});
    writePoints();
}

void ListenResumeStore::forget(const QString &articleId, const QString &language)
{
    ensureLoaded();
    // Repeated reports from a finished story find nothing to remove, and so cause neither a write
    // nor a signal.
    if (m_points.remove(keyOf(articleId, language)) > 0)
        writePoints();
}

std::optional<milliseconds> ListenResumeStore::resumePoint(const QString &articleId, const QString &language) const
{
    ensureLoaded();
    const auto it = m_points.constFind(keyOf(articleId, language));
    if (articleId.isEmpty() || it == m_points.constEnd() || expired(it->savedAt))
        return std::nullopt;
    // A point at 45 000 ms resumes at 43 000. The lower bound matters for stored positions under
    // two seconds, which record would not keep but loading accepts.
    return std::max(milliseconds(0), milliseconds(it->positionMs) - kBackOff);
}

double ListenResumeStore::heardFraction(const QString &articleId, const QString &language) const
{
    ensureLoaded();
    const auto it = m_points.constFind(keyOf(articleId, language));
    if (articleId.isEmpty() || it == m_points.constEnd() || expired(it->savedAt))
        return 0.0;
    // The duration cannot be zero, because both record and ensureLoaded reject such points. The
    // back-off is not subtracted: 30 000 of 120 000 ms gives 0.25.
    return std::clamp(double(it->positionMs) / double(it->durationMs), 0.0, 1.0);
}

void ListenResumeStore::recordSession(Session session, const QString &language, const QString &itemId)
{
    if (itemId.isEmpty())
        return;
    QJsonObject sessions = readObject(m_store, kSessionsKey);
    const QJsonObject entry{{u"day"_s, m_clock.now().date().toString(Qt::ISODate)},
                            {u"language"_s, languageKey(language)},
                            {u"item"_s, itemId}};
    // Reporting the same item again on the same day and in the same language costs a read but no
    // write.
    if (sessions.value(sessionName(session)).toObject() == entry)
        return;
    // Replaces this session's entry and leaves the other kind's as it was read.
    sessions.insert(sessionName(session), entry);
    writeObject(m_store, kSessionsKey, sessions);
}

void ListenResumeStore::forgetSession(Session session)
{
    QJsonObject sessions = readObject(m_store, kSessionsKey);
    if (!sessions.contains(sessionName(session)))
        return;
    sessions.remove(sessionName(session));
    writeObject(m_store, kSessionsKey, sessions);
}

std::optional<QString> ListenResumeStore::sessionItemToday(Session session, const QString &language) const
{
    const QJsonObject entry = readObject(m_store, kSessionsKey).value(sessionName(session)).toObject();
    const QString item = entry.value(u"item"_s).toString();
    // The calendar day counts, not the hours passed: an item recorded at 23:50 is no longer
    // offered at 00:10. A missing entry ends here too, through its empty item.
    if (item.isEmpty() || entry.value(u"day"_s).toString() != m_clock.now().date().toString(Qt::ISODate)
        || entry.value(u"language"_s).toString() != languageKey(language))
        return std::nullopt;
    return item;
}
