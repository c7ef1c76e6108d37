/*
 * Exercises PreferenceStore against real files in a temporary folder made anew for each test.
 * Values go in through the setters and are read back through the same instance or through a second
 * one on the same path, which shows what reached the disk. The failure tests block the path under
 * a live store and check that writes throw while the values in memory stay as last saved.
 * PersistedIdSet is then put on top of a store to show that its own content follows the same rule.
 */
#include "core/logging.h"
#include "core/preferencestore.h"
#include "data/storage/persistedidset.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPreferenceStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedValuesSurviveReopen()
    {
        QTemporaryDir dir;
        // The folder "nested" does not exist yet, so the values survive only if the store creates
        // it.
        const QString path = dir.filePath(u"nested/prefs.ini"_s);
        // Entries that a text format could split, unquote or reinterpret: a comma, an empty entry,
        // quotes, a leading @ (which QSettings uses to mark typed values), a line break and
        // non-ASCII letters.
        const QStringList tricky{u"a, b"_s, u""_s, u"\"quoted\""_s, u"@at"_s, u"line\nbreak"_s, u"ключ"_s};
        {
            PreferenceStore s(path);
            s.setBool(u"flag"_s, true);
            s.setDouble(u"volume"_s, 0.15);
            s.setString(u"text"_s, u"hello, world = [x]"_s);
            s.setStringList(u"list"_s, tricky);
            // Lists of one and of no entries are the edge cases: they must come back as lists, not
            // as a plain string or as an absent value.
            s.setStringList(u"one"_s, {u"only"_s});
            s.setStringList(u"empty"_s, {});
            s.setString(u"saved_daily_segments_9f1c"_s, u"{\"id\":\"x\"}"_s);
        }
        PreferenceStore s(path); // write-through: a new instance sees everything
        QCOMPARE(s.getBool(u"flag"_s), std::optional<bool>(true));
        QCOMPARE(s.getDouble(u"volume"_s), std::optional<double>(0.15));
        QCOMPARE(s.getString(u"text"_s), std::optional<QString>(u"hello, world = [x]"_s));
        QCOMPARE(s.getStringList(u"list"_s), std::optional<QStringList>(tricky));
        QCOMPARE(s.getStringList(u"one"_s), std::optional<QStringList>(QStringList{u"only"_s}));
        QCOMPARE(s.getStringList(u"empty"_s), std::optional<QStringList>(QStringList{}));
        QCOMPARE(s.getString(u"saved_daily_segments_9f1c"_s), std::optional<QString>(u"{\"id\":\"x\"}"_s));
    }

    void wrongTypeOrMissingIsAbsent_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("missing") << u"nothing"_s;
        QTest::newRow("text as bool") << u"text"_s;
        QTest::newRow("list as bool") << u"list"_s;
    }
    void wrongTypeOrMissingIsAbsent()
    {
        QFETCH(QString, key);
        QTemporaryDir dir;
        PreferenceStore s(dir.filePath(u"p.ini"_s));
        s.setString(u"text"_s, u"yes"_s);
        s.setStringList(u"list"_s, {u"a"_s});
        QVERIFY(!s.getBool(key).has_value());
        QVERIFY(!s.getDouble(key).has_value());
        // "text" really holds a string and "list" really holds a list, so each skips the one
        // getter that should find it. The "missing" row goes through all four checks.
        if (key != u"text")
            QVERIFY(!s.getString(key).has_value());
        if (key != u"list")
            QVERIFY(!s.getStringList(key).has_value());
    }

    void removeDeletesKey()
    {
        QTemporaryDir dir;
        PreferenceStore s(dir.filePath(u"p.ini"_s));
        // A stored false counts as present. After remove() the getter gives no value instead of
        // false, so callers can tell the two apart.
        s.setBool(u"k"_s, false);
        QVERIFY(s.contains(u"k"_s));
        s.remove(u"k"_s);
        QVERIFY(!s.contains(u"k"_s));
        QVERIFY(!s.getBool(u"k"_s).has_value());
    }

    void damagedFileIsMovedAsideNotDeleted_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The length of 10 is needed because the data starts with a NUL byte; without it
        // QByteArray would stop there and the file would be empty.
        QTest::newRow("binary") << QByteArray("\x00\x01\x02garbage", 10);
        // This one is laid out like an INI file, so it is the invalid UTF-8 in the value that
        // makes it damaged.
        QTest::newRow("not utf8") << QByteArray("[General]\nkey=\xff\xfe\xfa\n");
    }
    void damagedFileIsMovedAsideNotDeleted()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"p.ini"_s);
        {
            // The file object lives in its own scope so that the content is flushed and closed
            // before the store opens the path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        LogCapture log;
        PreferenceStore s(path);
        QVERIFY(!s.movedAsidePath().isEmpty());
        QFile aside(s.movedAsidePath());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), content);
        QCOMPARE(log.matching(u"[Preferences] "_s).size(), 1);
        QVERIFY(s.keys().isEmpty());
        s.setBool(u"onboarding_seen"_s, true); // starts over with defaults and still writes
        QCOMPARE(PreferenceStore(path).getBool(u"onboarding_seen"_s), std::optional<bool>(true));
    }

    // Permissions do not stop root (CI runs as root), so the write fails by what is in the
    // way: the store's folder replaced by a file, or the store's file by a folder.
    void unwritableStoreThrows_data()
    {
        QTest::addColumn<bool>("folderIsAFile");
        QTest::newRow("folder replaced by a file") << true;
        QTest::newRow("file replaced by a folder") << false;
    }
    void unwritableStoreThrows()
    {
        QFETCH(bool, folderIsAFile);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"store"_s);
        const QString path = folder + u"/p.ini"_s;
        PreferenceStore s(path);
        // This write succeeds, which gives the failing calls below a saved value that they must
        // leave alone.
        s.setBool(u"a"_s, true);
        QVERIFY(QDir(folder).removeRecursively());
        if (folderIsAFile) {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            // Puts a folder where the store's file belongs. The inner folder keeps it from being
            // empty, so it cannot be cleared away by a plain removal.
            QVERIFY(QDir().mkpath(path + u"/inside"_s));
        }
        // The spy starts after the successful write, so the count of 0 covers the three failing
        // calls: a new key, a changed value and a removal.
        QSignalSpy changed(&s, &PreferenceStore::valueChanged);
        QVERIFY_THROWS_EXCEPTION(PreferenceStoreError, s.setBool(u"b"_s, true));
        QVERIFY_THROWS_EXCEPTION(PreferenceStoreError, s.setBool(u"a"_s, false));
        QVERIFY_THROWS_EXCEPTION(PreferenceStoreError, s.remove(u"a"_s));
        // What was not saved is not read back either: memory keeps agreeing with the disk.
        QVERIFY(!s.contains(u"b"_s));
        QCOMPARE(s.getBool(u"a"_s), std::optional<bool>(true));
        QCOMPARE(changed.count(), 0);
    }

    // A set written through a store whose write failed keeps its old content in both places.
    void failedWriteKeepsIdSetAndStoreAgreeing()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"store"_s);
        PreferenceStore s(folder + u"/p.ini"_s);
        PersistedIdSet ids(s, u"listened"_s);
        QVERIFY(ids.insert(u"a1"_s));
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // The set lets the store's exception through and must not keep a2, or it would hold an id
        // that the store does not.
        QVERIFY_THROWS_EXCEPTION(PreferenceStoreError, ids.insert(u"a2"_s));
        QVERIFY(!ids.contains(u"a2"_s));
        QCOMPARE(s.getStringList(u"listened"_s), std::optional<QStringList>(QStringList{u"a1"_s}));
    }
};

QTEST_GUILESS_MAIN(TestPreferenceStore)
#include "tst_preferencestore.moc"
