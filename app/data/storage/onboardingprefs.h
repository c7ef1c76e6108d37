#pragma once

#include "core/preferencestore.h"
#include "main/approot.h"

#include <QSet>
#include <QString>

#include <optional>

/// First-run answers and one-time flags. Getters give the default when a key is missing;
/// setters write through and throw PreferenceStoreError when the store cannot be written.
class OnboardingPrefs
{
public:
    explicit OnboardingPrefs(PreferenceStore &store = AppRoot::current().get<PreferenceStore>());

    [[nodiscard]] bool isSeen() const;
    void markSeen();
    [[nodiscard]] std::optional<QString> getRegion() const;
    void saveRegion(const QString &region);
    [[nodiscard]] QSet<QString> getCategories() const;
    void saveCategories(const QSet<QString> &categories);
    [[nodiscard]] std::optional<QString> getLanguage() const;
    void saveLanguage(const QString &code);
    [[nodiscard]] bool isSetupCompleted() const;
    void saveSetupCompleted();
    [[nodiscard]] bool hasSeenHint(const QString &key) const;
    void markHintSeen(const QString &key);

private:
    PreferenceStore &m_store;
};
