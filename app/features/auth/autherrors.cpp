/*
 * Turns the raw text of an authentication failure into a result code by searching it against an
 * ordered rule table; text that no rule claims comes back trimmed, or as the generic code when
 * blank.
 */
#include "features/auth/autherrors.h"

#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace {
// The pieces must be written in lower case: only the incoming text is lower-cased before the
// search, so a capital here would never match.
struct Rule
{
    QStringList pieces;
    QString code;
};

// Tested in this order; the first rule with a matching piece decides.
const std::array<Rule, 7> &rules()
{
    // Order matters for texts that fit several rules: "Network rate limit" yields
    // authErrorRateLimit because that rule stands before the network one.
    static const std::array<Rule, 7> table{{
        {{u"invalid login credentials"_s, u"invalid email or password"_s, u"invalid_credentials"_s},
         u"authErrorInvalidCredentials"_s},
        {{u"email not confirmed"_s, u"email_not_confirmed"_s}, u"authErrorEmailNotConfirmed"_s},
        {{u"user already registered"_s, u"already been registered"_s, u"already registered"_s,
          u"email already in use"_s, u"already exists"_s},
         u"authErrorEmailInUse"_s},
        {{u"password should be at least"_s, u"password is known to be weak"_s, u"weak_password"_s},
         u"authErrorWeakPassword"_s},
        {{u"rate limit"_s, u"too many requests"_s}, u"authErrorRateLimit"_s},
        {{u"email not allowed"_s, u"signups not allowed"_s}, u"authErrorSignupsDisabled"_s},
        {{u"socket"_s, u"network"_s, u"failed host lookup"_s, u"connection"_s}, u"authErrorNetwork"_s},
    }};
    return table;
}
} // namespace

QString friendlyAuthError(const QString &text)
{
    const QString lower = text.toLower();
    for (const Rule &rule : rules()) {
        for (const QString &piece : rule.pieces) {
            if (lower.contains(piece))
                return rule.code;
        }
    }
    // Starts from the original text, not the lower-cased copy, so the message keeps its capitals.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? u"authErrorGeneric"_s : trimmed;
}
