/*
 * Loads a hint's seen flag when its key is set and stores it on dismissal. One changed signal
 * covers key, loaded and visible.
 */
#include "firstrunhintstate.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "data/storage/onboardingprefs.h"

#include <exception>

using namespace Qt::StringLiterals;

void FirstRunHintState::setKey(const QString &key)
{
    // The first call passes even with an empty key, since m_loaded is still false.
    if (key == m_key && m_loaded)
        return;
    m_key = key;
    bool seen = true;
    try {
        seen = OnboardingPrefs().hasSeenHint(key);
    } catch (const std::exception &error) {
        logLine(u"[FirstRunHint] Hint flag read failed: "_s + failureText(error));
    }
    m_loaded = true;
    m_visible = !seen;
    Q_EMIT changed();
}

void FirstRunHintState::dismiss()
{
    m_visible = false;
    Q_EMIT changed();
    try {
        OnboardingPrefs().markHintSeen(m_key);
    } catch (const std::exception &error) {
        logLine(u"[FirstRunHint] Hint flag write failed: "_s + failureText(error));
    }
}
