#pragma once

#include <QString>
#include <QUrl>

#include <optional>

/// What a sign-in callback link carries, read from its fragment and then its query (the query
/// wins on duplicates). The server writes both form-encoded, so "+" is a blank. Pure: no
/// network, no clock, no state; the client acts on the result.
struct CallbackLink
{
    enum class Kind {
        Error,   ///< the link reports a failure: message, errorCode
        Code,    ///< a PKCE code to exchange: code
        Tokens,  ///< a session in the link itself (implicit flow): the token fields
        Invalid, ///< none of these, or an incomplete one: message says why
    };

    Kind kind = Kind::Invalid;
    QString message;
    QString errorCode; ///< error_code, else error; empty when the link names none
    QString code;      ///< trimmed
    QString accessToken;
    QString refreshToken;
    QString tokenType;
    qint64 expiresIn = 0;
    std::optional<qint64> expiresAt; ///< only a positive one the link states
    QString type;                    ///< "recovery" for a password-reset link, "signup", …

    [[nodiscard]] bool isRecovery() const { return type == QLatin1String("recovery"); }

    static CallbackLink parse(const QUrl &url);

    bool operator==(const CallbackLink &) const = default;
};
