/*
 * Checks a per-user list of saved daily segments, kept as JSON texts under one preference key per
 * user. Tests either save through SavedSegmentsStore or seed the raw list with entry(), then
 * compare what load() returns with what storedIds() finds in the preferences. The two can differ,
 * because load() filters out expired and unreadable entries without rewriting the list, while
 * save() and remove() clean it up. Time comes from a ManualScheduler and the user from a
 * FixedUser, so a test can change either while the store is in use.
 */
#include "data/repositories/savedsegmentsstore.h"

#include "testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

DailySegment segment(const QString &id, const QString &title = {})
{
    DailySegment::Fields f;
    f.id = id;
    f.title = title;
    f.publishDate = QDateTime(QDate(2025, 3, 7), QTime(0, 0));
    return DailySegment(f);
}

// Builds one stored entry with a chosen saving time, going around save(), which stamps the current
// time and refuses duplicates.
QString entry(const QString &id, const QDateTime &savedAt)
{
    return QString::fromUtf8(QJsonDocument(segment(id).copyWith(savedAt).toJson()).toJson(QJsonDocument::Compact));
}

// The key ends in the user id, here the "u1" set by init().
const QString kKey = u"saved_daily_segments_u1"_s;

} // namespace

class TestSavedSegmentsStore : public QObject
{
    Q_OBJECT
private:
    TempPreferences *m_prefs = nullptr;
    ManualScheduler *m_clock = nullptr;
    FixedUser m_user;
    SavedSegmentsStore *m_store = nullptr;

    // Reads the raw list for u1, so expired entries show up too. A missing key gives an empty
    // list, and an entry without a text id appears as "<corrupt>".
    QStringList storedIds()
    {
        QStringList out;
        for (const QString &e : m_prefs->store().getStringList(kKey).value_or(QStringList()))
            out << QJsonDocument::fromJson(e.toUtf8()).object().value(u"id").toString(u"<corrupt>"_s);
        return out;
    }

private Q_SLOTS:
    void init()
    {
        m_prefs = new TempPreferences;
        m_clock = new ManualScheduler;
        // Tests change this id and the member outlives them, so it is set again before each one.
        m_user.id = u"u1"_s;
        m_store = new SavedSegmentsStore(m_prefs->store(), m_user, *m_clock);
    }
    void cleanup()
    {
        // The store was built on the clock and the preferences, so it goes first.
        delete m_store;
        delete m_clock;
        delete m_prefs;
    }

    void newestSavingFirstAndSurvivesRestart()
    {
        m_store->save(segment(u"a"_s, u"First"_s));
        m_clock->advance(1h);
        m_store->save(segment(u"b"_s));
        m_prefs->reopen();
        // Built after the reopening, so the list has to come from the stored preferences and not
        // from the earlier store object.
        SavedSegmentsStore reopened(m_prefs->store(), m_user, *m_clock);
        const QList<DailySegment> loaded = reopened.load();
        QCOMPARE(ids(loaded), (QStringList{u"b"_s, u"a"_s}));
        QCOMPARE(loaded.last().title(), u"First"_s);
        QCOMPARE(loaded.first().savedAt()->toMSecsSinceEpoch(), m_clock->now().toMSecsSinceEpoch());
    }

    void savingTwiceKeepsTheFirstSavingTime()
    {
        const QDateTime first = m_clock->now();
        m_store->save(segment(u"a"_s));
        m_clock->advance(2h);
        m_store->save(segment(u"a"_s, u"again"_s));
        const QList<DailySegment> loaded = m_store->load();
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().savedAt()->toMSecsSinceEpoch(), first.toMSecsSinceEpoch());
        // The second save is ignored as a whole: the title "again" is not taken over either.
        QCOMPARE(loaded.first().title(), QString());
    }

    void expiry_data()
    {
        QTest::addColumn<qint64>("savedSecondsAgo");
        QTest::addColumn<bool>("kept");
        QTest::newRow("13 days") << qint64(13 * 86400) << true;
        // The limit is inclusive: an age of 14 * 86400 = 1209600 seconds is kept, and one second
        // more is expired.
        QTest::newRow("exactly 14 days") << qint64(14 * 86400) << true;
        QTest::newRow("14 days and a second") << qint64(14 * 86400 + 1) << false;
        QTest::newRow("15 days") << qint64(15 * 86400) << false;
    }
    void expiry()
    {
        QFETCH(qint64, savedSecondsAgo);
        QFETCH(bool, kept);
        m_prefs->store().setStringList(kKey, {entry(u"old"_s, m_clock->now().addSecs(-savedSecondsAgo))});
        QCOMPARE(m_store->load().size(), kept ? 1 : 0);
        // load() never rewrites; the expired entry goes at the next write.
        QCOMPARE(storedIds(), QStringList{u"old"_s});
        m_store->save(segment(u"new"_s));
        // A new saving goes to the front; the old entry follows it only if it has not expired.
        QCOMPARE(storedIds(), kept ? (QStringList{u"new"_s, u"old"_s}) : QStringList{u"new"_s});
    }

    void expiredEntryGoesAtNextRemove()
    {
        VirtualTime time; // unrelated clock: the store must use its own
        m_prefs->store().setStringList(kKey,
                                       {entry(u"a"_s, m_clock->now()), entry(u"old"_s, m_clock->now().addDays(-15))});
        // No entry has this id, yet the call still rewrites the list and so drops the 15-day-old
        // entry.
        m_store->remove(u"nothing-matches"_s);
        QCOMPARE(storedIds(), QStringList{u"a"_s});
    }

    void corruptEntriesAreSkipped_data()
    {
        QTest::addColumn<QString>("bad");
        QTest::newRow("not json") << u"{oops"_s;
        // This and the next row are valid JSON but not objects, so parsing without an error is not
        // enough.
        QTest::newRow("json list") << u"[1,2]"_s;
        QTest::newRow("json text") << u"\"a\""_s;
        QTest::newRow("no id") << u"{\"title\":\"t\"}"_s;
        QTest::newRow("empty id") << u"{\"id\":\"\"}"_s;
        QTest::newRow("mistyped fields") << u"{\"id\":7,\"publish_date\":false,\"saved_at\":3}"_s;
    }
    void corruptEntriesAreSkipped()
    {
        QFETCH(QString, bad);
        m_prefs->store().setStringList(kKey, {bad, entry(u"good"_s, m_clock->now())});
        // In the mistyped row the number 7 is read as the id "7", and the unusable saved_at does
        // not make the entry count as expired.
        const QStringList loaded = ids(m_store->load());
        // A mistyped but identifiable entry is still read, with defaults.
        QCOMPARE(loaded, bad.contains(u"\"id\":7") ? (QStringList{u"7"_s, u"good"_s}) : QStringList{u"good"_s});
    }

    void removeDropsEveryCopyAndKeepsOrder()
    {
        const QDateTime now = m_clock->now();
        // save() keeps one entry per id, so the two copies of "x" have to be seeded directly.
        m_prefs->store().setStringList(
            kKey, {entry(u"a"_s, now), entry(u"x"_s, now), entry(u"b"_s, now), entry(u"x"_s, now)});
        m_store->remove(u"x"_s);
        QCOMPARE(ids(m_store->load()), (QStringList{u"a"_s, u"b"_s}));
        // An empty id matches nothing and leaves the list as it was.
        m_store->remove(QString());
        QCOMPARE(storedIds(), (QStringList{u"a"_s, u"b"_s}));
    }

    void signedOutSeesAndWritesNothing()
    {
        m_store->save(segment(u"mine"_s));
        m_user.id.clear();
        QVERIFY(m_store->load().isEmpty());
        m_store->save(segment(u"other"_s));
        m_store->remove(u"mine"_s);
        QCOMPARE(storedIds(), QStringList{u"mine"_s});
        // Also rules out a key built from an empty user id, which signed-out savings would
        // otherwise share.
        QCOMPARE(m_prefs->store().keys(), QStringList{kKey});
    }

    void usersAreKeptApart()
    {
        m_store->save(segment(u"a"_s));
        // The id is changed after the store was built, so the store has to ask its provider on
        // each call and not keep the first answer.
        m_user.id = u"u2"_s;
        QVERIFY(m_store->load().isEmpty());
        m_store->save(segment(u"b"_s));
        QCOMPARE(ids(m_store->load()), QStringList{u"b"_s});
        // storedIds() still looks under u1's key, which shows that u2's saving left that list
        // alone.
        QCOMPARE(storedIds(), QStringList{u"a"_s});
    }

    void emptyIdIsNotSaved()
    {
        m_store->save(segment(QString()));
        QVERIFY(!m_prefs->store().contains(kKey));
    }

    void providerCanBeSwapped()
    {
        FixedUser other;
        other.id = u"u9"_s;
        m_store->setUserIdProvider(other);
        m_store->save(segment(u"z"_s));
        QVERIFY(m_prefs->store().contains(u"saved_daily_segments_u9"_s));
        // The local provider dies at the end of this test while the store lives on until
        // cleanup(), so the member provider is put back first.
        m_store->setUserIdProvider(m_user);
    }
};

QTEST_GUILESS_MAIN(TestSavedSegmentsStore)
#include "tst_savedsegmentsstore.moc"
