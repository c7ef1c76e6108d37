#include "data/backend/secretstore.h"

#include "blockingwait.h"
#include "core/logging.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

class TestSecretStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileStoreIsPrivateAndRoundTrips()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"nested/secrets.json"_s);
        FileSecretStore store(path);
        blockingWait(store.write(u"k"_s, u"v1"_s));
        blockingWait(store.write(u"k2"_s, u"v2"_s));
        QCOMPARE(QFile::permissions(path),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        FileSecretStore reopened(path);
        QCOMPARE(blockingWait(reopened.read(u"k"_s)), std::optional<QString>(u"v1"_s));
        blockingWait(reopened.remove(u"k"_s));
        QCOMPARE(blockingWait(store.read(u"k"_s)), std::nullopt);
        QCOMPARE(blockingWait(store.read(u"k2"_s)), std::optional<QString>(u"v2"_s));
    }

    void keychainFallsBackOnceWithOneWarning()
    {
        // No Secret Service answers on this machine (headless, often root); where one does,
        // the values must still round-trip. The wait for an absent
        // keychain is bounded by the store's own time-out; the clock is not checked here.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"secrets.json"_s);
        LogCapture log;
        KeychainSecretStore store(u"TidelarkTest"_s, path, std::chrono::milliseconds(1500));
        blockingWait(store.write(u"tidelark-test-key"_s, u"secret-value"_s));
        if (store.usingFallback()) // the value really is in the private file
            QCOMPARE(blockingWait(FileSecretStore(path).read(u"tidelark-test-key"_s)),
                     std::optional<QString>(u"secret-value"_s));
        QCOMPARE(blockingWait(store.read(u"tidelark-test-key"_s)), std::optional<QString>(u"secret-value"_s));
        blockingWait(store.remove(u"tidelark-test-key"_s));
        QCOMPARE(blockingWait(store.read(u"tidelark-test-key"_s)), std::nullopt);
        if (store.usingFallback()) {
            QCOMPARE(log.lines().size(), 1);
            QVERIFY(log.lines().first().contains(path));
        }
        for (const QString &line : log.lines())
            QVERIFY(!line.contains(u"secret-value"_s));
    }
};

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
