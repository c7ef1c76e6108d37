/*
 * Checks how language codes turn into locales and back, which locales have texts, and how stored
 * values and error codes become labels. The tests are tables of rows with the expected results
 * written out. The label rows pick their language through localeFromLanguageCode and their texts
 * through lookupAppLocalizations, so a change in either shows up there too. The label functions
 * differ in strictness: some match a stored value exactly, others trim it and ignore case, and the
 * rows fix which does which.
 */
#include "l10n/applocalizations.h"
#include "l10n/labels.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestAppLocalizations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void localeFromLanguageCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QLocale::Language>("expected");
        // A missing code, an empty one and one of blanks alone all mean English, as does a
        // language without texts.
        QTest::newRow("absent") << QString() << QLocale::English;
        QTest::newRow("empty") << u""_s << QLocale::English;
        QTest::newRow("blank") << u"  \t "_s << QLocale::English;
        QTest::newRow("fr") << u"fr"_s << QLocale::English;
        QTest::newRow("de") << u"de"_s << QLocale::English;
        // UA is the country code, yet it stands for Ukrainian just as uk does, and case does not
        // matter.
        QTest::newRow("UA") << u"UA"_s << QLocale::Ukrainian;
        QTest::newRow("uk with spaces") << u"  uk "_s << QLocale::Ukrainian;
        // What follows the dash does not count: uk-UA is read as uk.
        QTest::newRow("uk-UA") << u"uk-UA"_s << QLocale::Ukrainian;
        QTest::newRow("UK-ua") << u"UK-ua"_s << QLocale::Ukrainian;
        QTest::newRow("es-MX") << u"es-MX"_s << QLocale::Spanish;
        QTest::newRow("ES") << u"ES"_s << QLocale::Spanish;
        // Without a dash the whole of es_ES is taken as the language, which matches nothing and
        // gives English.
        QTest::newRow("es_ES: only - separates") << u"es_ES"_s << QLocale::English;
        // The part before the dash is empty, so this counts as no code; the es after it is not
        // tried.
        QTest::newRow("leading dash") << u"-es"_s << QLocale::English;
        QTest::newRow("en") << u"en"_s << QLocale::English;
    }
    void localeFromLanguageCode()
    {
        QFETCH(QString, code);
        QFETCH(QLocale::Language, expected);
        // The slot has the same name as the free function and hides it inside the class, hence the
        // leading ::.
        QCOMPARE(::localeFromLanguageCode(code).language(), expected);
    }

    void languageCodeFromLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        // The country is dropped: Spanish of Mexico gives plain ES.
        QTest::newRow("es with country") << QLocale(QLocale::Spanish, QLocale::Mexico) << u"ES"_s;
        QTest::newRow("uk") << QLocale(QLocale::Ukrainian) << u"UK"_s;
        QTest::newRow("en-GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << u"EN"_s;
        // Languages without texts report EN, in line with the fallback in the other direction.
        QTest::newRow("fr") << QLocale(QLocale::French) << u"EN"_s;
        QTest::newRow("ru") << QLocale(QLocale::Russian) << u"EN"_s;
    }
    void languageCodeFromLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QCOMPARE(::languageCodeFromLocale(locale), expected);
        // The key is the same code in lower case, so ES goes with es.
        QCOMPARE(languageKeyFromLocale(locale), expected.toLower());
    }

    void delegate_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("languageCode");
        QTest::newRow("es-MX") << QLocale(QLocale::Spanish, QLocale::Mexico) << true << u"es"_s;
        QTest::newRow("es-AR") << QLocale(QLocale::Spanish, QLocale::Argentina) << true << u"es"_s;
        QTest::newRow("uk-UA") << QLocale(QLocale::Ukrainian, QLocale::Ukraine) << true << u"uk"_s;
        QTest::newRow("en-GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << true << u"en"_s;
        // The code stays empty for unsupported rows, since the test loads nothing for them and
        // does not read it.
        QTest::newRow("de") << QLocale(QLocale::German) << false << QString();
        QTest::newRow("ru") << QLocale(QLocale::Russian) << false << QString();
    }
    void delegate()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, supported);
        QFETCH(QString, languageCode);
        QCOMPARE(AppLocalizationsDelegate::isSupported(locale), supported);
        if (supported) {
            QCOMPARE(AppLocalizationsDelegate::load(locale).languageCode(), languageCode);
            // Addresses are compared, not contents: both ways must lead to one and the same
            // object, not to equal copies.
            QCOMPARE(&AppLocalizationsDelegate::load(locale), &lookupAppLocalizations(locale));
            return;
        }
        // Unlike localeFromLanguageCode, the lookup does not fall back to English. It throws, and
        // the message must contain the locale's name, such as de_DE, so that the cause can be read
        // from it.
        try {
            (void)lookupAppLocalizations(locale);
            QFAIL("an unsupported locale was looked up");
        } catch (const UnsupportedLocaleError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(locale.name()), e.what());
        }
    }

    // The English label of every stored value is the value itself.
    void englishLabelIsTheStoredName_data()
    {
        QTest::addColumn<bool>("region");
        QTest::addColumn<QString>("name");
        // The names double as row titles, so a failure points at the value. A new category needs a
        // line here to be covered.
        for (const auto *name :
             {"World News", "Society & Human Rights", "Lifestyle & Travel", "Crypto & Web3", "Art & Culture",
              "Environment & Climate", "Health & Wellness", "Entertainment & Cinema", "Sports", "Science & Space",
              "Business & Economy", "Technology & AI", "Good News", "Inspiring People", "Trending Now",
              "Future & Innovation", "HOT"})
            QTest::newRow(name) << false << QString::fromUtf8(name);
        for (const auto *name :
             {"North America", "Latin America", "Europe", "Asia", "Africa", "Middle East", "Oceania"})
            QTest::newRow(name) << true << QString::fromUtf8(name);
    }
    void englishLabelIsTheStoredName()
    {
        QFETCH(bool, region);
        QFETCH(QString, name);
        const auto &en = lookupAppLocalizations(QLocale(QLocale::English));
        QCOMPARE(region ? regionLabel(en, name) : categoryLabel(en, name), name);
    }

    void labels_data()
    {
        // Holds the name of the label function as text; labels() maps it to a call.
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        QTest::newRow("category es") << u"category"_s << u"es"_s << u"World News"_s << u"Noticias mundiales"_s;
        // Categories and regions match the stored spelling exactly. Anything else comes back as it
        // was given, spaces and case included.
        QTest::newRow("category other case unchanged")
            << u"category"_s << u"uk"_s << u"world news"_s << u"world news"_s;
        QTest::newRow("category leading space unchanged")
            << u"category"_s << u"es"_s << u" World News"_s << u" World News"_s;
        QTest::newRow("category unknown unchanged") << u"category"_s << u"uk"_s << u"Local_Stuff"_s << u"Local_Stuff"_s;
        QTest::newRow("HOT en") << u"category"_s << u"en"_s << u"HOT"_s << u"HOT"_s;
        QTest::newRow("HOT es") << u"category"_s << u"es"_s << u"HOT"_s << u"HOT"_s;
        QTest::newRow("HOT uk") << u"category"_s << u"uk"_s << u"HOT"_s << u"ГАРЯЧЕ"_s;
        QTest::newRow("hot lower-case unchanged") << u"category"_s << u"uk"_s << u"hot"_s << u"hot"_s;

        QTest::newRow("region es") << u"region"_s << u"es"_s << u"Middle East"_s << u"Oriente Medio"_s;
        QTest::newRow("region other case unchanged") << u"region"_s << u"es"_s << u"middle east"_s << u"middle east"_s;
        QTest::newRow("region global unchanged") << u"region"_s << u"uk"_s << u"global"_s << u"global"_s;

        // Segment categories are trimmed and matched without regard to case, so a padded Horoscope
        // still finds its text.
        QTest::newRow("segment category padded, other case")
            << u"segmentCategory"_s << u"es"_s << u"  Horoscope "_s << u"Horóscopo del día"_s;
        QTest::newRow("segment category en")
            << u"segmentCategory"_s << u"en"_s << u"BIRTHS"_s << u"Notable Figures of the Day"_s;
        // An unknown value is made readable instead of translated: the underscore of pop_culture
        // becomes a space and both words get a capital, even in Ukrainian.
        QTest::newRow("segment category fallback")
            << u"segmentCategory"_s << u"uk"_s << u"pop_culture"_s << u"Pop Culture"_s;
        QTest::newRow("segment category empty") << u"segmentCategory"_s << u"en"_s << u""_s << u""_s;
        // Underscores count as spaces, so nothing is left of this value and the label is empty.
        QTest::newRow("segment category blank") << u"segmentCategory"_s << u"es"_s << u"  _ "_s << u""_s;

        // Zodiac signs and other subcategories, such as History, go through the same function. A
        // value found in neither group gets the title-case form, as world_cup does.
        QTest::newRow("subcategory LEO uk") << u"segmentSubcategory"_s << u"uk"_s << u"LEO"_s << u"Лев"_s;
        QTest::newRow("subcategory LEO es") << u"segmentSubcategory"_s << u"es"_s << u"LEO"_s << u"Leo"_s;
        QTest::newRow("subcategory padded zodiac") << u"segmentSubcategory"_s << u"uk"_s << u" Aries "_s << u"Овен"_s;
        QTest::newRow("subcategory table") << u"segmentSubcategory"_s << u"es"_s << u" History "_s << u"Historia"_s;
        QTest::newRow("subcategory fallback") << u"segmentSubcategory"_s << u"es"_s << u"world_cup"_s << u"World Cup"_s;
        QTest::newRow("subcategory wisdom uk") << u"segmentSubcategory"_s << u"uk"_s << u"wisdom"_s << u"Мудрість"_s;
        QTest::newRow("subcategory observances es")
            << u"segmentSubcategory"_s << u"es"_s << u"Observances"_s << u"Celebraciones"_s;

        QTest::newRow("zodiac other case") << u"zodiac"_s << u"es"_s << u"SAGITTARIUS"_s << u"Sagitario"_s;
        // A run of separators counts as one: the underscore and the two spaces each leave a single
        // space.
        QTest::newRow("title case runs of spaces")
            << u"zodiac"_s << u"en"_s << u"world_cup  final"_s << u"World Cup Final"_s;
        QTest::newRow("title case upper") << u"zodiac"_s << u"uk"_s << u"NEW YEAR"_s << u"New Year"_s;
        QTest::newRow("title case mixed whitespace") << u"zodiac"_s << u"en"_s << u" a\tb\n\nc "_s << u"A B C"_s;
        // A word starts after a space, not after an apostrophe, so the B of BRIEN becomes small.
        QTest::newRow("title case rest lower") << u"zodiac"_s << u"en"_s << u"o'BRIEN day"_s << u"O'brien Day"_s;
        QTest::newRow("title case cyrillic")
            << u"zodiac"_s << u"uk"_s << u"ДЕНЬ незалежності"_s << u"День Незалежності"_s;

        // A known error code gives a translated sentence, but it has to match exactly.
        QTest::newRow("auth code es") << u"auth"_s << u"es"_s << u"authErrorWeakPassword"_s
                                      << u"La contraseña debe tener al menos 6 caracteres."_s;
        QTest::newRow("auth code uk") << u"auth"_s << u"uk"_s << u"authErrorRateLimit"_s
                                      << u"Забагато спроб. Спробуйте пізніше."_s;
        // Other text that is not blank is returned unchanged. This lets a ready-made message such
        // as "Invalid login credentials" through, and it also means that a code in the wrong case
        // or with padding appears raw.
        QTest::newRow("auth code other case is raw")
            << u"auth"_s << u"en"_s << u"AUTHERRORWEAKPASSWORD"_s << u"AUTHERRORWEAKPASSWORD"_s;
        QTest::newRow("auth padded code is raw")
            << u"auth"_s << u"es"_s << u" authErrorNetwork "_s << u" authErrorNetwork "_s;
        QTest::newRow("auth raw message")
            << u"auth"_s << u"uk"_s << u"Invalid login credentials"_s << u"Invalid login credentials"_s;
        // Null, empty and blank input give the general message in the chosen language, so the user
        // does not face an empty error.
        QTest::newRow("auth empty") << u"auth"_s << u"es"_s << u""_s << u"Algo salió mal. Inténtalo de nuevo."_s;
        QTest::newRow("auth blank") << u"auth"_s << u"uk"_s << u" \n "_s << u"Щось пішло не так. Спробуйте ще раз."_s;
        QTest::newRow("auth null en") << u"auth"_s << u"en"_s << QString()
                                      << u"Something went wrong. Please try again."_s;
    }
    void labels()
    {
        QFETCH(QString, function);
        QFETCH(QString, language);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const AppLocalizations &l10n = lookupAppLocalizations(::localeFromLanguageCode(language));
        QString actual;
        // The last branch takes any name not listed before it, so a new function needs its own
        // branch ahead of that one.
        if (function == u"category"_s)
            actual = categoryLabel(l10n, input);
        else if (function == u"region"_s)
            actual = regionLabel(l10n, input);
        else if (function == u"segmentCategory"_s)
            actual = segmentCategoryLabel(l10n, input);
        else if (function == u"segmentSubcategory"_s)
            actual = segmentSubcategoryLabel(l10n, input);
        else if (function == u"zodiac"_s)
            actual = zodiacLabel(l10n, input);
        else
            actual = authMessage(l10n, input);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestAppLocalizations)
#include "tst_applocalizations.moc"
