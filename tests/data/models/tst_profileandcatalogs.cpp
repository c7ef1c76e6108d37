/*
 * Checks how a profile is read when its keys are missing, blank or doubled, and how the voice,
 * region and zodiac catalogs look up loosely written input. The profile cases go through
 * ProfileModel::fromJson, and one writes a profile with toLegacyMap and reads it back. The catalog
 * cases call static lookups and share no state with the profile cases.
 */
#include "data/models/appregions.h"
#include "data/models/profilemodel.h"
#include "data/models/voices.h"
#include "data/models/zodiacsign.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Rows use single quotes for readability and are converted before parsing, so their values cannot
// contain an apostrophe. Unparsable text gives an empty object, which would look like the "empty"
// case.
QJsonObject row(const QString &json)
{
    return QJsonDocument::fromJson(QString(json).replace(u'\'', u'"').toUtf8()).object();
}
} // namespace

class TestProfileAndCatalogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void profilePrecedence_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<bool>("setup");
        QTest::newRow("empty") << u"{}"_s << QString() << u"North America"_s << u"en"_s << QStringList{} << false;
        // The two pairs of keys have opposite orders: preferred_region beats region, but language
        // beats preferred_language. A blank full_name is skipped in favour of name.
        QTest::newRow("preferred region wins, plain language wins")
            << u"{'full_name':'  ','name':' Ann ','preferred_region':' Europe ','region':'Asia', 'language':'uk','preferred_language':'es','has_completed_setup':true}"_s
            << u"Ann"_s << u"Europe"_s << u"uk"_s << QStringList{} << true;
        // A blank language counts as missing, so the preferred one is used after trimming. The
        // text "true" does not mark setup as completed, since that needs a real boolean.
        QTest::newRow("fallback keys")
            << u"{'full_name':'Bo','region':' Asia ','language':' ', 'preferred_language':' es ','has_completed_setup':'true'}"_s
            << u"Bo"_s << u"Asia"_s << u"es"_s << QStringList{} << false;
        // List entries are turned into text but keep their spaces, so " Tech" stays as it is and 5
        // becomes "5".
        QTest::newRow("categories list, not trimmed")
            << u"{'categories':[' Tech',5]}"_s << QString() << u"North America"_s << u"en"_s
            << QStringList{u" Tech"_s, u"5"_s} << false;
        // A null lets the second key be used. Text is split at commas, trimmed, and blank parts
        // are dropped, so "Tech, ,AI " gives two entries.
        QTest::newRow("selected categories text")
            << u"{'categories':null,'selected_categories':'Tech, ,AI '}"_s << QString() << u"North America"_s << u"en"_s
            << QStringList{u"Tech"_s, u"AI"_s} << false;
        // A value that is neither null, list nor text still blocks the second key, and the result
        // is an empty list.
        QTest::newRow("present categories of other kind win")
            << u"{'categories':7,'selected_categories':'Tech'}"_s << QString() << u"North America"_s << u"en"_s
            << QStringList{} << false;
    }
    void profilePrecedence()
    {
        QFETCH(QString, json);
        QFETCH(QString, name);
        QFETCH(QString, region);
        QFETCH(QString, language);
        QFETCH(QStringList, categories);
        QFETCH(bool, setup);
        const ProfileModel p = ProfileModel::fromJson(row(json));
        QCOMPARE(p.fullName(), name);
        QCOMPARE(p.region(), region);
        QCOMPARE(p.language(), language);
        QCOMPARE(p.categories(), categories);
        QCOMPARE(p.hasCompletedSetup(), setup);
    }

    void legacyMapWritesBothNames()
    {
        const ProfileModel p(u"u1"_s, u"Ann"_s, u"a@x"_s, QString(), u"Europe"_s, u"es"_s, {u"Tech"_s}, true);
        const QJsonObject m = p.toLegacyMap();
        QCOMPARE(m.value(u"name"), m.value(u"full_name"));
        QCOMPARE(m.value(u"region").toString(), u"Europe"_s);
        QCOMPARE(m.value(u"preferred_region").toString(), u"Europe"_s);
        QCOMPARE(m.value(u"preferred_language").toString(), u"es"_s);
        QCOMPARE(m.value(u"selected_categories").toArray(), QJsonArray{u"Tech"_s});
        // Reading the map back has to give an equal profile, so a key renamed in the writer must
        // stay one that fromJson accepts.
        QCOMPARE(ProfileModel::fromJson(m), p);
    }

    void voices_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<QString>("firstLabel");
        // The requested speaker is matched without regard to case and returned in upper case.
        QTest::newRow("es m3") << u"es"_s << u"m3"_s << u"M3"_s << u"Lucia (Noticiero, Recomendado)"_s;
        QTest::newRow("fr nothing") << u"fr"_s << QString() << u"M1"_s << u"Sarah (News Anchor, Recommended)"_s;
        // An unknown speaker falls back to M1, just as an empty request does. The region part of
        // uk-UA does not prevent the Ukrainian list from being used.
        QTest::newRow("uk-UA unknown") << u"uk-UA"_s << u"M9"_s << u"M1"_s << u"Оксана (Новинний, Рекомендовано)"_s;
        // An unknown language gets the same English labels as French does, yet the requested M3 is
        // still honoured.
        QTest::newRow("ua is not a voice language")
            << u"ua"_s << u"M3"_s << u"M3"_s << u"Sarah (News Anchor, Recommended)"_s;
    }
    void voices()
    {
        QFETCH(QString, code);
        QFETCH(QString, requested);
        QFETCH(QString, speaker);
        QFETCH(QString, firstLabel);
        QCOMPARE(ZeziridoduCatalog::resolveSpeaker(code, requested), speaker);
        // Label and speaker are independent here: the first label is expected to stay first even
        // when another speaker is requested.
        const QList<NeuralVoiceOption> &voices = ZeziridoduCatalog::voicesFor(code);
        QCOMPARE(voices.size(), 2);
        QCOMPARE(voices.first().label, firstLabel);
        QCOMPARE(voices.last().speakerIndex, 2);
        QCOMPARE(voices.last().speedFactor, 1.18);
    }

    void regions_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("normalized"); // null = absent
        QTest::addColumn<bool>("global");
        QTest::newRow("padded lower case") << u"  europe "_s << u"Europe"_s << false;
        // An unknown name becomes the default region, whereas blank or missing input gives no
        // value at all.
        QTest::newRow("unknown") << u"Atlantis"_s << u"North America"_s << false;
        QTest::newRow("blank") << u"   "_s << QString() << false;
        QTest::newRow("missing") << QString() << QString() << false;
        // "Global" is not kept as a region: normalize turns it into the default. Code that needs
        // to know the difference has to call isGlobal on the raw value, before normalizing.
        QTest::newRow("global") << u" GLOBAL "_s << u"North America"_s << true;
    }
    void regions()
    {
        QFETCH(QString, value);
        QFETCH(QString, normalized);
        QFETCH(bool, global);
        QCOMPARE(AppRegions::normalize(value).value_or(QString()), normalized);
        // value_or above makes a missing result look like an empty one, so presence is checked
        // separately.
        QCOMPARE(AppRegions::normalize(value).has_value(), !normalized.isNull());
        QCOMPARE(AppRegions::isGlobal(value), global);
    }

    void regionMatching()
    {
        QVERIFY(AppRegions::matches(u" Europe"_s, u"europe "_s));
        // Two blank names are equal once trimmed, but blank is no region and so never matches.
        QVERIFY(!AppRegions::matches(u"  "_s, u""_s));
        QVERIFY(!AppRegions::matches(u"Asia"_s, u"Europe"_s));
        QCOMPARE(AppRegions::all().size(), 7);
    }

    void zodiac()
    {
        QCOMPARE(ZodiacSign::all().size(), 12);
        // The lookup ignores case and padding. Its result can be empty, as the unknown sign below
        // shows, so it must be tested before use when the id is not known to exist.
        QCOMPARE(ZodiacSign::byId(u" Scorpio "_s)->symbol, u"♏"_s);
        QVERIFY(!ZodiacSign::byId(u"ophiuchus"_s));
    }
};

QTEST_GUILESS_MAIN(TestProfileAndCatalogs)
#include "tst_profileandcatalogs.moc"
