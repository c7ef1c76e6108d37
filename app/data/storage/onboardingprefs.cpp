/*
 * Maps first-run answers and flags to fixed keys in the store, with no copy in memory, so a saved
 * value is visible to the next read through any instance on the same store. Flags are set to true
 * here and have no way back to false.
 */
#include "onboardingprefs.h"

using namespace Qt::StringLiterals;

namespace {
const QString kSeen = u"onboarding_seen"_s;
const QString kRegion = u"onboarding_region"_s;
const QString kCategories = u"onboarding_categories"_s;
const QString kLanguage = u"onboarding_language"_s;
const QString kSetupCompleted = u"setup_completed"_s;
} // namespace

OnboardingPrefs::OnboardingPrefs(PreferenceStore &store)
    : m_store(store)
{
}

bool OnboardingPrefs::isSeen() const
{
    return m_store.getBool(kSeen).value_or(false);
}

void OnboardingPrefs::markSeen()
{
    m_store.setBool(kSeen, true);
}

std::optional<QString> OnboardingPrefs::getRegion() const
{
    // A missing region stays distinct from a stored empty text; the caller decides what each
    // means.
    return m_store.getString(kRegion);
}

void OnboardingPrefs::saveRegion(const QString &region)
{
    m_store.setString(kRegion, region);
}

QSet<QString> OnboardingPrefs::getCategories() const
{
    const QStringList stored = m_store.getStringList(kCategories).value_or(QStringList());
    return QSet<QString>(stored.cbegin(), stored.cend());
}

void OnboardingPrefs::saveCategories(const QSet<QString> &categories)
{
    QStringList list(categories.cbegin(), categories.cend());
    // Set order varies with hashing; sorting gives the same stored list for the same choice.
    list.sort();
    m_store.setStringList(kCategories, list);
}

std::optional<QString> OnboardingPrefs::getLanguage() const
{
    return m_store.getString(kLanguage);
}

void OnboardingPrefs::saveLanguage(const QString &code)
{
    m_store.setString(kLanguage, code);
}

bool OnboardingPrefs::isSetupCompleted() const
{
    return m_store.getBool(kSetupCompleted).value_or(false);
}

void OnboardingPrefs::saveSetupCompleted()
{
    m_store.setBool(kSetupCompleted, true);
}

bool OnboardingPrefs::hasSeenHint(const QString &key) const
{
    // The caller's key goes to the store unprefixed, so it must differ from the keys above:
    // marking a hint named "setup_completed" would complete the setup.
    return m_store.getBool(key).value_or(false);
}

void OnboardingPrefs::markHintSeen(const QString &key)
{
    m_store.setBool(key, true);
}
