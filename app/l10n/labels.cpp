/*
 * Turns stored English values and authentication result codes into display texts by way of fixed
 * tables of text ids. A label function looks its value up with find and asks the given
 * AppLocalizations for the text of the id it gets back, so the language is the caller's choice and
 * no text is kept here. The functions differ in preparation and fallback: categories and regions
 * are matched as they come and returned unchanged when unknown, while segment and zodiac values
 * are trimmed and lower-cased first and end in titleCase.
 */
#include "l10n/labels.h"

#include "l10n/applocalizations.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// One row of a lookup table. Both members point into string literals, which live for the whole
// run, so a row owns nothing and the tables can be constexpr.
struct Label
{
    QStringView value;
    const char *id;
};

// The stored values are the backend's vocabulary; the ids are the texts' keys. QT_TRID_NOOP
// keeps every id visible to lupdate and to the translation check.
constexpr std::array categories{
    Label{u"World News", QT_TRID_NOOP("label.category.worldNews")},
    Label{u"Society & Human Rights", QT_TRID_NOOP("label.category.societyHumanRights")},
    Label{u"Lifestyle & Travel", QT_TRID_NOOP("label.category.lifestyleTravel")},
    Label{u"Crypto & Web3", QT_TRID_NOOP("label.category.cryptoWeb3")},
    Label{u"Art & Culture", QT_TRID_NOOP("label.category.artCulture")},
    Label{u"Environment & Climate", QT_TRID_NOOP("label.category.environmentClimate")},
    Label{u"Health & Wellness", QT_TRID_NOOP("label.category.healthWellness")},
    Label{u"Entertainment & Cinema", QT_TRID_NOOP("label.category.entertainmentCinema")},
    Label{u"Sports", QT_TRID_NOOP("label.category.sports")},
    Label{u"Science & Space", QT_TRID_NOOP("label.category.scienceSpace")},
    Label{u"Business & Economy", QT_TRID_NOOP("label.category.businessEconomy")},
    Label{u"Technology & AI", QT_TRID_NOOP("label.category.technologyAi")},
    Label{u"Good News", QT_TRID_NOOP("label.category.goodNews")},
    Label{u"Inspiring People", QT_TRID_NOOP("label.category.inspiringPeople")},
    Label{u"Trending Now", QT_TRID_NOOP("label.category.trendingNow")},
    Label{u"Future & Innovation", QT_TRID_NOOP("label.category.futureInnovation")},
    Label{u"HOT", QT_TRID_NOOP("label.category.hot")},
};

// A row has to match the stored spelling down to case and spaces: "europe" finds nothing here, and
// regionLabel hands it back as it came.
constexpr std::array regions{
    Label{u"North America", QT_TRID_NOOP("label.region.northAmerica")},
    Label{u"Latin America", QT_TRID_NOOP("label.region.latinAmerica")},
    Label{u"Europe", QT_TRID_NOOP("label.region.europe")},
    Label{u"Asia", QT_TRID_NOOP("label.region.asia")},
    Label{u"Africa", QT_TRID_NOOP("label.region.africa")},
    Label{u"Middle East", QT_TRID_NOOP("label.region.middleEast")},
    Label{u"Oceania", QT_TRID_NOOP("label.region.oceania")},
};

// Values must be lower case: segmentCategoryLabel lower-cases its input before the search, so a
// row with a capital letter could never match.
constexpr std::array segmentCategories{
    Label{u"horoscope", QT_TRID_NOOP("label.segmentCategory.horoscope")},
    Label{u"spiritual", QT_TRID_NOOP("label.segmentCategory.spiritual")},
    Label{u"births", QT_TRID_NOOP("label.segmentCategory.births")},
    Label{u"events", QT_TRID_NOOP("label.segmentCategory.events")},
    Label{u"holidays", QT_TRID_NOOP("label.segmentCategory.holidays")},
};

// Searched before zodiacSigns, so a value present in both tables would take its text from this
// one. Lower case only, as above.
constexpr std::array segmentSubcategories{
    Label{u"science", QT_TRID_NOOP("label.segmentSubcategory.science")},
    Label{u"arts", QT_TRID_NOOP("label.segmentSubcategory.arts")},
    Label{u"history", QT_TRID_NOOP("label.segmentSubcategory.history")},
    // What the daily wisdom and holiday segments carry, so they read in the listener's language.
    Label{u"wisdom", QT_TRID_NOOP("label.segmentSubcategory.wisdom")},
    Label{u"observances", QT_TRID_NOOP("label.segmentSubcategory.observances")},
};

constexpr std::array zodiacSigns{
    Label{u"aries", QT_TRID_NOOP("label.zodiac.aries")},
    Label{u"taurus", QT_TRID_NOOP("label.zodiac.taurus")},
    Label{u"gemini", QT_TRID_NOOP("label.zodiac.gemini")},
    Label{u"cancer", QT_TRID_NOOP("label.zodiac.cancer")},
    Label{u"leo", QT_TRID_NOOP("label.zodiac.leo")},
    Label{u"virgo", QT_TRID_NOOP("label.zodiac.virgo")},
    Label{u"libra", QT_TRID_NOOP("label.zodiac.libra")},
    Label{u"scorpio", QT_TRID_NOOP("label.zodiac.scorpio")},
    Label{u"sagittarius", QT_TRID_NOOP("label.zodiac.sagittarius")},
    Label{u"capricorn", QT_TRID_NOOP("label.zodiac.capricorn")},
    Label{u"aquarius", QT_TRID_NOOP("label.zodiac.aquarius")},
    Label{u"pisces", QT_TRID_NOOP("label.zodiac.pisces")},
};

// The result codes double as their texts' ids.
constexpr std::array authCodes{
    QT_TRID_NOOP("authErrorInvalidCredentials"),
    QT_TRID_NOOP("authErrorEmailNotConfirmed"),
    QT_TRID_NOOP("authErrorEmailInUse"),
    QT_TRID_NOOP("authErrorWeakPassword"),
    QT_TRID_NOOP("authErrorRateLimit"),
    QT_TRID_NOOP("authErrorSignupsDisabled"),
    QT_TRID_NOOP("authErrorNetwork"),
    QT_TRID_NOOP("authErrorFillAll"),
    QT_TRID_NOOP("confirmationEmailSent"),
    QT_TRID_NOOP("passwordResetSent"),
    QT_TRID_NOOP("authErrorGeneric"),
};

// The table's length is a template parameter so that one search serves tables of different sizes.
// The first match wins, and nullptr tells the caller to use its own fallback.
template<std::size_t N>
const char *find(const std::array<Label, N> &table, QStringView value)
{
    for (const Label &label : table) {
        if (label.value == value)
            return label.id;
    }
    return nullptr;
}

} // namespace

QString titleCase(const QString &text)
{
    // Trimming comes before underscores turn into spaces, so "_new_MOON" becomes " new MOON" with
    // a leading space; the split drops the empty part and the result is "New Moon".
    const QString cleaned = text.trimmed().replace(u'_', u' ');
    // Text made only of underscores gets past this test as spaces, but then yields no words and
    // still ends as an empty string.
    if (cleaned.isEmpty())
        return cleaned;
    // Compiled once, on the first call that gets this far, and reused afterwards.
    static const QRegularExpression whitespace(u"\\s+"_s);
    const QStringList words = cleaned.split(whitespace, Qt::SkipEmptyParts);
    QStringList titled;
    titled.reserve(words.size());
    for (const QString &word : words)
        titled.append(word.left(1).toUpper() + word.mid(1).toLower());
    return titled.join(u' ');
}

QString categoryLabel(const AppLocalizations &l10n, const QString &name)
{
    const char *id = find(categories, name);
    return id ? l10n.text(id) : name;
}

QString regionLabel(const AppLocalizations &l10n, const QString &name)
{
    const char *id = find(regions, name);
    return id ? l10n.text(id) : name;
}

QString segmentCategoryLabel(const AppLocalizations &l10n, const QString &category)
{
    // The normalised copy serves the search alone; titleCase gets the original and cleans it
    // itself. " Horoscope" finds its row, while "moon_phase" finds none and shows as "Moon Phase".
    const char *id = find(segmentCategories, category.trimmed().toLower());
    return id ? l10n.text(id) : titleCase(category);
}

QString segmentSubcategoryLabel(const AppLocalizations &l10n, const QString &subcategory)
{
    const char *id = find(segmentSubcategories, subcategory.trimmed().toLower());
    // A horoscope's subcategory is a sign, so " Leo" misses this table and is found by
    // zodiacLabel, which normalises the raw value again. A value in neither table comes back
    // title-cased.
    return id ? l10n.text(id) : zodiacLabel(l10n, subcategory);
}

QString zodiacLabel(const AppLocalizations &l10n, const QString &sign)
{
    // QString::toLower does not depend on the system's locale, so "ARIES" becomes "aries" under
    // Turkish settings too.
    const char *id = find(zodiacSigns, sign.trimmed().toLower());
    return id ? l10n.text(id) : titleCase(sign);
}

QString authMessage(const AppLocalizations &l10n, const QString &code)
{
    for (const char *known : authCodes) {
        // No trimming here: a known code with a space around it does not match and is returned as
        // raw text below.
        if (code == QLatin1StringView(known))
            return l10n.text(known);
    }
    if (!code.trimmed().isEmpty())
        return code;
    return l10n.text(QT_TRID_NOOP("authErrorGeneric"));
}
