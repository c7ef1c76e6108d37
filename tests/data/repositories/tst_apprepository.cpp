// The gateway's pure rules: language codes, the category filter and linked sign-in methods.
#include "data/repositories/apprepository.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

// These checks call static functions and plain value types, so they need no client, backend or
// stored preferences.
class TestAppRepository : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void normalizeLanguageCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // Blanks are trimmed, the region after the hyphen is dropped and the case is lowered: "
        // UK-ua " ends as "uk".
        QTest::newRow("UK-ua with blanks") << u"  UK-ua "_s << u"uk"_s;
        // "ua" is accepted as another spelling of "uk"; no other row maps one bare code to a
        // different supported one.
        QTest::newRow("ua") << u"ua"_s << u"uk"_s;
        QTest::newRow("es-MX") << u"es-MX"_s << u"es"_s;
        // A hyphen ends the language part but an underscore does not, so "es_ES" stays whole, is
        // not recognised and falls back to "en".
        QTest::newRow("underscore not split") << u"es_ES"_s << u"en"_s;
        QTest::newRow("other language") << u"pt"_s << u"en"_s;
        QTest::newRow("empty") << QString() << u"en"_s;
    }
    void normalizeLanguageCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(AppRepository::normalizeLanguageCode(code), expected);
    }

    void categoryFilterAndAudioColumn()
    {
        // "All" in any case and blank entries are dropped. An empty result means that no category
        // filter applies.
        QCOMPARE(AppRepository::categoryFilter({u" All "_s, u"  "_s, u"ALL"_s}), QStringList());
        // "all" beside real categories is dropped too and does not widen the filter; the others
        // keep their order and are trimmed.
        QCOMPARE(AppRepository::categoryFilter({u" Tech "_s, u"all"_s, u"World News"_s}),
                 (QStringList{u"Tech"_s, u"World News"_s}));
        QCOMPARE(AppRepository::audioColumn(u"UK-ua"_s), u"audio_url_uk"_s);
        QCOMPARE(AppRepository::audioColumn(u"ua"_s), u"audio_url_en"_s); // the column rule knows no "ua"
        QCOMPARE(AppRepository::audioColumn(u"es-MX"_s), u"audio_url_es"_s);
        // The list of 29 columns has 28 commas. Adding or removing a column means changing this
        // number as well.
        QCOMPARE(AppRepository::articleColumns().split(u',').size(), 29);
    }

    void accountAuthMethods_data()
    {
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<bool>("email");
        QTest::addColumn<bool>("google");
        QTest::addColumn<bool>("apple");
        QTest::addColumn<int>("count");
        const auto identity = [](const QString &provider) { return QJsonObject{{u"provider"_s, provider}}; };
        // Without an identities list the provider names in the metadata decide, matched without
        // regard to case, and their number becomes the count.
        QTest::newRow("no identities, providers listed")
            << QJsonObject{{u"id"_s, u"u"_s},
                           {u"app_metadata"_s, QJsonObject{{u"providers"_s, QJsonArray{u"email"_s, u"Google"_s}}}}}
            << true << true << false << 2;
        QTest::newRow("identities counted")
            << QJsonObject{{u"id"_s, u"u"_s}, {u"identities"_s, QJsonArray{identity(u"email"_s), identity(u"APPLE"_s)}}}
            << true << false << true << 2;
        // A single string in place of the list is ignored rather than read as one provider, so
        // even email stays false.
        QTest::newRow("providers not a list")
            << QJsonObject{{u"id"_s, u"u"_s}, {u"app_metadata"_s, QJsonObject{{u"providers"_s, u"email"_s}}}} << false
            << false << false << 0;
    }
    void accountAuthMethods()
    {
        QFETCH(QJsonObject, user);
        QFETCH(bool, email);
        QFETCH(bool, google);
        QFETCH(bool, apple);
        QFETCH(int, count);
        const AccountAuthMethods methods = AccountAuthMethods::fromUser(User::fromJson(user));
        QCOMPARE(methods.hasEmail, email);
        QCOMPARE(methods.hasGoogle, google);
        QCOMPARE(methods.hasApple, apple);
        QCOMPARE(methods.identityCount, count);
        // Having no user at all gives the same result as a default object, and does not fail.
        QCOMPARE(AccountAuthMethods::fromUser(std::nullopt), AccountAuthMethods{});
    }
};

QTEST_GUILESS_MAIN(TestAppRepository)
#include "tst_apprepository.moc"
