/*
 * Pure functions behind the profile screens: each result depends on the arguments, on constants
 * and, for the mail, on the system it runs on. Region and volume questions are passed on to
 * AppRegions, AudioSettingsPrefs and PlayerRules, so those limits are changed there. The support
 * mail is built on the ticket id, and the password check returns a translated text that can be
 * shown as it is.
 */
#include "features/profile/profilerules.h"

#include "data/models/appregions.h"
#include "data/storage/audiosettingsprefs.h"
#include "features/listening/playerrules.h"

#include <QJSEngine>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

ProfileRules *ProfileRules::create(QQmlEngine *, QJSEngine *)
{
    return new ProfileRules; // stateless; the engine owns it
}

double ProfileRules::musicVolumeMin()
{
    return AudioSettingsPrefs::kMinVolume;
}

double ProfileRules::musicVolumeMax()
{
    return AudioSettingsPrefs::kMaxVolume;
}

double ProfileRules::musicVolumeStep()
{
    // Splits the range into ten equal parts: a range 0.5 wide would give steps of 0.05.
    return (AudioSettingsPrefs::kMaxVolume - AudioSettingsPrefs::kMinVolume) / kMusicVolumeSteps;
}

QString ProfileRules::nextLanguageCode(const QString &displayCode)
{
    // Blanks and case are dropped before comparing, so " en " counts as "EN" and gives "UK".
    const QString code = displayCode.trimmed().toUpper();
    if (code == u"EN"_s)
        return u"UK"_s;
    if (code == u"UK"_s)
        return u"ES"_s;
    return u"EN"_s;
}

QString ProfileRules::ticketId(const QString &userId)
{
    // An id of 7 characters gives the guest ticket, one of exactly 8 is used whole.
    return u"Tidelark_"_s + (userId.size() < 8 ? u"GUEST"_s : userId.left(8));
}

QUrl ProfileRules::supportMailUrl(const QString &supportAddress, const QString &userId, const QString &userEmail)
{
    const QString ticket = ticketId(userId);
    const QString subject = u"[Support Ticket #"_s + ticket + u"] Feedback & Inquiries"_s;
    const QString body = u"Ticket ID: #"_s + ticket + u"\nUser Email: "_s
                         + (userEmail.isEmpty() ? u"Not signed in"_s : userEmail) + u"\nApp Version: "_s
                         + QString::fromLatin1(kAppVersion) + u"\nDevice: "_s + QSysInfo::productType() + u' '
                         + QSysInfo::productVersion()
                         + u"\n\nPlease describe your message or feedback below:\n---\n[Your message here]\n"_s;
    // Percent-encoded as URI components, so "&", "#" and line breaks stay inside their field.
    const auto component = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    // The address is only trimmed, not encoded; strict parsing turns a malformed one into an
    // invalid URL instead of repairing it.
    return QUrl(u"mailto:"_s + supportAddress.trimmed() + u"?subject="_s + component(subject) + u"&body="_s
                    + component(body),
                QUrl::StrictMode);
}

QString ProfileRules::initials(const QString &name)
{
    QString out;
    const QStringList words = name.split(u' ');
    for (const QString &word : words) {
        // Doubled or outer blanks split into empty words, on which front() must not be called:
        // "Ada  Lovelace" still gives "AL".
        if (!word.isEmpty())
            out += word.front();
    }
    return out.isEmpty() ? u"?"_s : out.toUpper();
}

QString ProfileRules::shownRegion(const QString &preferredRegion)
{
    return AppRegions::normalize(preferredRegion).value_or(AppRegions::defaultRegion());
}

QString ProfileRules::checkedRegion(const QString &preferredRegion)
{
    return AppRegions::normalize(preferredRegion).value_or(QString());
}

double ProfileRules::clampMusicVolume(double volume)
{
    return PlayerRules::clampBackgroundVolume(volume);
}

QString ProfileRules::percentText(double volume)
{
    // Rounding matters because 0.29 * 100 is slightly below 29 in binary; cutting it off would
    // show 28%.
    return QString::number(std::lround(volume * 100)) + u'%';
}

bool ProfileRules::isValidEmail(const QString &email)
{
    static const QRegularExpression pattern(u"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"_s);
    return pattern.match(email).hasMatch();
}

QString ProfileRules::passwordProblem(const QString &password)
{
    if (password.size() < kMinPasswordLength)
        return qtTrId("methods.tooShort").arg(kMinPasswordLength);
    static const QString symbols = u"!@#$%^&*(),.?\":{}|<>_-+=[]\\;/`~'"_s;
    // One digit or listed symbol is enough: "passw0rd" passes at the 0, "password" fails.
    for (const QChar c : password) {
        if ((c >= u'0' && c <= u'9') || symbols.contains(c))
            return {};
    }
    return qtTrId("methods.needSymbol");
}
