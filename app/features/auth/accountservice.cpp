/*
 * Gives QML pages plain calls over the preference store, the link opener and the account
 * repository. First-run values pass through a short-lived OnboardingPrefs on each call, and writes
 * go through writeQuietly, which keeps exceptions away from the caller. The confirmation resend is
 * the one asynchronous path: resendConfirmation starts a coroutine that reports its outcome
 * through resendFinished.
 */
#include "accountservice.h"
#include "main/approot.h"

#include "core/appconfig.h"
#include "core/errortext.h"
#include "core/handlerscope.h"
#include "core/logging.h"
#include "core/preferencestore.h"
#include "data/models/appregions.h"
#include "data/repositories/apprepository.h"
#include "data/storage/onboardingprefs.h"
#include "features/auth/authbloc.h"
#include "platform/linkopener.h"

#include <QJSEngine>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr auto logTag = u"[AccountService] ";

// First-run answers are written without waiting and a failed write is not reported to the
// listener; it is logged so that it is not lost without trace.
template<typename Write>
void writeQuietly(const QString &what, Write &&write)
{
    try {
        write();
    } catch (const std::exception &error) {
        logTagged(logTag, what + u" failed: "_s + failureText(error));
    }
}
} // namespace

AccountService::AccountService(AccountRepository *repository, LinkOpener *opener, PreferenceStore *store,
                               QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_opener(opener)
    , m_store(store)
{
}

AccountService::AccountService(QObject *parent)
    : AccountService(nullptr, nullptr, nullptr, parent)
{
}

PreferenceStore &AccountService::store() const
{
    // Looked up on each call and not remembered, so a null m_store follows whatever store the
    // current root holds.
    return m_store ? *m_store : AppRoot::current().get<PreferenceStore>();
}

bool AccountService::openExternal(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    LinkOpener &opener = m_opener ? *m_opener : AppRoot::current().get<LinkOpener>();
    return opener.openExternal(url);
}

QUrl AccountService::legalUrl(const QString &anchor) const
{
    QString site = AppRoot::current().get<AppConfig>().siteUrl().toString();
    // Strips all trailing slashes so that the "/#" added below does not double one. With no site
    // address the result is an empty QUrl, which openExternal refuses.
    while (site.endsWith(u'/'))
        site.chop(1);
    if (site.isEmpty())
        return {};
    return QUrl(site + u"/#"_s + anchor);
}

bool AccountService::onboardingSeen() const
{
    return OnboardingPrefs(store()).isSeen();
}

bool AccountService::markOnboardingSeen()
{
    bool written = false;
    writeQuietly(u"Storing onboarding_seen"_s, [&] {
        OnboardingPrefs(store()).markSeen();
        // Reached only if markSeen did not throw. writeQuietly swallows the exception, so this
        // flag is how the caller learns of a failed write.
        written = true;
    });
    return written;
}

QStringList AccountService::regions()
{
    return AppRegions::all();
}

QString AccountService::storedRegion() const
{
    const std::optional<QString> region = OnboardingPrefs(store()).getRegion();
    // A stored name that is not in the current list reads as empty, so a page is not handed a
    // region it cannot offer. storedLanguage has no such check.
    return region && AppRegions::all().contains(*region) ? *region : QString();
}

QString AccountService::storedLanguage() const
{
    return OnboardingPrefs(store()).getLanguage().value_or(QString());
}

QStringList AccountService::storedCategories() const
{
    // A set has no order; the pages show categories in their fixed order anyway.
    QStringList categories = OnboardingPrefs(store()).getCategories().values();
    std::sort(categories.begin(), categories.end());
    return categories;
}

void AccountService::saveRegion(const QString &region)
{
    writeQuietly(u"Storing the region"_s, [&] { OnboardingPrefs(store()).saveRegion(region); });
}

void AccountService::saveLanguage(const QString &code)
{
    writeQuietly(u"Storing the language"_s, [&] { OnboardingPrefs(store()).saveLanguage(code); });
}

void AccountService::saveCategories(const QStringList &categories)
{
    // Going through a set drops duplicates and the order of the list; storedCategories returns the
    // names sorted.
    writeQuietly(u"Storing the categories"_s,
                 [&] { OnboardingPrefs(store()).saveCategories(QSet<QString>(categories.begin(), categories.end())); });
}

void AccountService::resendConfirmation(const QString &email)
{
    start(resend(email.trimmed()));
}

// email is taken by value because the coroutine outlives the call that starts it; a reference to
// the trimmed temporary would dangle after the first suspension.
QCoro::Task<> AccountService::resend(QString email)
{
    const HandlerScope live(*this);
    AccountRepository &repository = m_repository ? *m_repository : AppRoot::current().get<AppRepository>();
    QString error;
    try {
        co_await live(repository.resendSignUpConfirmation(email));
    } catch (const std::exception &failure) {
        error = account::authErrorText(failure);
        // Listeners read an empty error as success, so a failure whose own text is empty, such as
        // an AuthException without a message, falls back to the general failure text.
        if (error.isEmpty())
            error = failureText(failure);
    }
    // Sent after success and after a caught failure alike. The address is the trimmed one, which
    // matters to a page that compares it with its input field.
    Q_EMIT resendFinished(email, error);
}
