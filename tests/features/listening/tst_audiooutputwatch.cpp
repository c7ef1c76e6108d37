/*
 * Feeds a scripted list of output names to the watch and checks its log lines, its change signals
 * and its final availability. The provider lambda reads the list at a shared index, so each step
 * of the loop moves the index first and then asks the watch to look again.
 */
#include "core/logging.h"
#include "features/listening/audiooutputwatch.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAudioOutputWatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The device list as it changes during a run ("" = no output): the watch logs each
    // change of availability once, not every recheck, and notifies the dock.
    void followsTheDeviceList_data()
    {
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("notified");
        const QString none = u"🔇 No audio output detected; playback goes on without sound"_s;
        QTest::newRow("no sound server all along") << QStringList{u""_s, u""_s, u""_s} << QStringList{none} << 1;
        QTest::newRow("speakers all along")
            << QStringList{u"Speakers"_s, u"Speakers"_s} << QStringList{u"✅ Audio output ready: Speakers"_s} << 0;
        QTest::newRow("headset plugged in later")
            << QStringList{u""_s, u""_s, u"Headset"_s} << QStringList{none, u"✅ Audio output ready: Headset"_s} << 2;
        // Start with speakers gives 0, the first empty entry 1, the second empty entry nothing
        // new, the return of the speakers 2; so three log lines but two notifications.
        QTest::newRow("unplugged, then back")
            << QStringList{u"Speakers"_s, u""_s, u""_s, u"Speakers"_s}
            << QStringList{u"✅ Audio output ready: Speakers"_s, none, u"✅ Audio output ready: Speakers"_s} << 2;
    }
    void followsTheDeviceList()
    {
        QFETCH(QStringList, outputs);
        QFETCH(QStringList, lines);
        QFETCH(int, notified);
        // Capture has to begin before the watch exists, because its constructor already logs the
        // first line.
        LogCapture log;
        qsizetype at = 0;
        AudioOutputWatch watch([&]() -> std::optional<QString> {
            const QString output = outputs.at(at);
            return output.isEmpty() ? std::nullopt : std::optional<QString>(output);
        });
        // The spy can attach only after construction, so a change found by the constructor is
        // added by hand through seen.
        QSignalSpy changes(&watch, &AudioOutputWatch::availableChanged);
        // The first check ran in the constructor; a start without output already counts.
        int seen = watch.available() ? 0 : 1;
        for (at = 1; at < outputs.size(); ++at)
            watch.recheck();
        QCOMPARE(log.lines(), lines);
        QCOMPARE(seen + changes.count(), notified);
        QCOMPARE(watch.available(), !outputs.last().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAudioOutputWatch)
#include "tst_audiooutputwatch.moc"
