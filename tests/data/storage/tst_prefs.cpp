/*
 * Checks how audio and onboarding settings are read from and written to a key-value preference
 * store. Each test builds its own TempPreferences, seeds raw values under the storage keys where a
 * case needs them, then goes through AudioSettingsPrefs or OnboardingPrefs. QTest runs a test slot
 * once per row of the matching _data slot, so the rows share no state. The key strings are spelled
 * out because they are the stored format: a key renamed in the classes would no longer find
 * settings saved earlier.
 */
#include "data/storage/audiosettingsprefs.h"
#include "data/storage/onboardingprefs.h"

#include "testsupport.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPrefs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void backgroundMusicSwitch_data()
    {
        QTest::addColumn<QString>("current"); // "" = missing
        QTest::addColumn<QString>("legacy");
        QTest::addColumn<bool>("enabled");
        // With neither key present, music is on by default.
        QTest::newRow("nothing stored") << QString() << QString() << true;
        QTest::newRow("legacy off") << QString() << u"false"_s << false;
        QTest::newRow("legacy garbage") << QString() << u"maybe"_s << true;
        QTest::newRow("current wins") << u"true"_s << u"false"_s << true;
        QTest::newRow("current off") << u"false"_s << u"true"_s << false;
        // The presence of the current key decides, not whether it parses: "maybe" gives the
        // default true and does not fall through to the legacy "false".
        QTest::newRow("current not a boolean") << u"maybe"_s << u"false"_s << true;
    }
    void backgroundMusicSwitch()
    {
        QFETCH(QString, current);
        QFETCH(QString, legacy);
        QFETCH(bool, enabled);
        TempPreferences prefs;
        // An empty column leaves the key unset, so the rows can tell a missing key from a stored
        // text.
        if (!current.isEmpty())
            prefs.store().setString(u"bgm_enabled"_s, current);
        if (!legacy.isEmpty())
            prefs.store().setString(u"background_music_enabled"_s, legacy);
        AudioSettingsPrefs audio(prefs.store());
        QCOMPARE(audio.isBackgroundMusicEnabled(), enabled);
    }

    void oneWriteRetiresTheLegacySwitch()
    {
        TempPreferences prefs;
        prefs.store().setBool(u"background_music_enabled"_s, false);
        AudioSettingsPrefs audio(prefs.store());
        QVERIFY(!audio.isBackgroundMusicEnabled());
        // The setter writes the current key, which from then on outranks the legacy false still in
        // the store.
        audio.setBackgroundMusicEnabled(true);
        QVERIFY(audio.isBackgroundMusicEnabled());
        QCOMPARE(prefs.store().getBool(u"background_music_enabled"_s), false); // never written
    }

    void volumeClamping_data()
    {
        QTest::addColumn<double>("set");
        QTest::addColumn<double>("stored");
        // The allowed range is 0.1 to 0.2, so 0.5 comes down to 0.2 and 0.0 goes up to 0.1.
        QTest::newRow("too loud") << 0.5 << 0.2;
        QTest::newRow("too quiet") << 0.0 << 0.1;
        QTest::newRow("in range") << 0.12 << 0.12;
        // Every ordered comparison with NaN is false, so a plain min/max clamp cannot be relied
        // on; the expected result is the default 0.15, not a bound.
        QTest::newRow("not a number") << qQNaN() << 0.15;
    }
    void volumeClamping()
    {
        QFETCH(double, set);
        QFETCH(double, stored);
        TempPreferences prefs;
        AudioSettingsPrefs audio(prefs.store());
        audio.setBackgroundMusicVolume(set);
        // The raw value is checked besides the getter. The getter clamps too, so on its own it
        // would hide an out-of-range value that had been written.
        QCOMPARE(prefs.store().getDouble(u"bgm_volume"_s), stored);
        QCOMPARE(audio.backgroundMusicVolume(), stored);
    }

    void storedVolumeReadsClamped_data()
    {
        QTest::addColumn<QString>("stored"); // "" = missing
        QTest::addColumn<double>("read");
        QTest::newRow("missing") << QString() << 0.15;
        // These texts reach the store without passing the setter, so the clamping must happen on
        // reading: "3" parses and becomes 0.2, while "loud" does not parse and gives the default
        // 0.15.
        QTest::newRow("too quiet") << u"0.05"_s << 0.1;
        QTest::newRow("too loud") << u"3"_s << 0.2;
        QTest::newRow("garbage") << u"loud"_s << 0.15;
    }
    void storedVolumeReadsClamped()
    {
        QFETCH(QString, stored);
        QFETCH(double, read);
        TempPreferences prefs;
        if (!stored.isEmpty())
            prefs.store().setString(u"bgm_volume"_s, stored);
        QCOMPARE(AudioSettingsPrefs(prefs.store()).backgroundMusicVolume(), read);
    }

    void voicePerLanguage_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("voice");
        // Voice names are matched without regard to case and returned in upper case.
        QTest::newRow("uk m3") << u"voice_uk"_s << u"m3"_s << u"uk"_s << u"M3"_s;
        // The region part of the code is dropped before the key is chosen.
        QTest::newRow("uk-UA reads the uk key") << u"voice_uk"_s << u"M3"_s << u"uk-UA"_s << u"M3"_s;
        QTest::newRow("unknown voice") << u"voice_uk"_s << u"X7"_s << u"uk"_s << u"M1"_s;
        QTest::newRow("nothing stored") << QString() << QString() << u"es"_s << u"M1"_s;
        // "fr" falls back to the English key and so picks up the M3 stored there, not the default
        // M1.
        QTest::newRow("unknown language reads en") << u"voice_en"_s << u"M3"_s << u"fr"_s << u"M3"_s;
    }
    void voicePerLanguage()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, code);
        QFETCH(QString, voice);
        TempPreferences prefs;
        if (!key.isEmpty())
            prefs.store().setString(key, stored);
        QCOMPARE(AudioSettingsPrefs(prefs.store()).getVoiceForLanguage(code), voice);
    }

    void onboardingDefaultsAndRoundTrip()
    {
        TempPreferences prefs;
        {
            // The inner block ends this object before the store is reopened, so the later checks
            // use a new one and depend on what was stored.
            OnboardingPrefs onboarding(prefs.store());
            QVERIFY(!onboarding.isSeen());
            QVERIFY(!onboarding.getRegion());
            QVERIFY(onboarding.getCategories().isEmpty());
            QVERIFY(!onboarding.getLanguage());
            QVERIFY(!onboarding.isSetupCompleted());
            QVERIFY(!onboarding.hasSeenHint(u"has_seen_digest_hint"_s));

            onboarding.markSeen();
            onboarding.saveRegion(u"Europe"_s);
            onboarding.saveCategories({u"Tech"_s});
            onboarding.saveLanguage(u"uk"_s);
            onboarding.saveSetupCompleted();
            onboarding.markHintSeen(u"has_seen_digest_hint"_s);
        }
        prefs.reopen();
        OnboardingPrefs onboarding(prefs.store());
        QVERIFY(onboarding.isSeen());
        QCOMPARE(onboarding.getRegion(), u"Europe"_s);
        // A one-element set must come back as a set, not as a text.
        QCOMPARE(onboarding.getCategories(), QSet<QString>{u"Tech"_s});
        QCOMPARE(onboarding.getLanguage(), u"uk"_s);
        QVERIFY(onboarding.isSetupCompleted());
        QVERIFY(onboarding.hasSeenHint(u"has_seen_digest_hint"_s));
        // Hints are remembered by name: marking one leaves the others unseen.
        QVERIFY(!onboarding.hasSeenHint(u"has_seen_segments_hint"_s));
        // Reads the raw keys, which pins down their names and value types apart from the class's
        // own getters.
        QCOMPARE(prefs.store().getBool(u"onboarding_seen"_s), true);
        QCOMPARE(prefs.store().getStringList(u"onboarding_categories"_s), QStringList{u"Tech"_s});
    }
};

QTEST_GUILESS_MAIN(TestPrefs)
#include "tst_prefs.moc"
