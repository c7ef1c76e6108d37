/*
 * Signs claims into three-part HS256 tokens and checks such tokens again. Signing joins the
 * base64url header and claims with a dot and appends their HMAC-SHA256. Checking recomputes that
 * HMAC from the received text, compares it, and only then parses the claims and looks at their
 * times. Both sides use the secret held by the object, so a token passes only under the secret
 * that signed it.
 */
#include "jwt.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

namespace {
constexpr qint64 kSkewSecs = 30;

// Decoding is strict: a character outside the base64url alphabet clears ok instead of being
// skipped. Callers have to test ok before they rely on the bytes.
QByteArray fromBase64Url(const QByteArray &text, bool *ok)
{
    auto result =
        QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    *ok = bool(result);
    return *result;
}
} // namespace

QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Differences are ORed together with no early exit, so the time taken does not tell at which
    // byte the two values part.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray Jwt::sign(const QJsonObject &claims) const
{
    const QJsonObject header{{u"alg"_s, u"HS256"_s}, {u"typ"_s, u"JWT"_s}};
    const QByteArray signingInput = base64Url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.'
                                    + base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QByteArray mac = QMessageAuthenticationCode::hash(signingInput, m_secret, QCryptographicHash::Sha256);
    return signingInput + '.' + base64Url(mac);
}

Jwt::Error Jwt::verify(const QByteArray &token, QJsonObject *claims, qint64 nowSecs) const
{
    const auto parts = token.split('.');
    // An empty third part gets past this test and is answered with BadSignature further down.
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty())
        return Error::Malformed;
    bool ok = false;
    const QByteArray headerJson = fromBase64Url(parts[0], &ok);
    if (!ok)
        return Error::Malformed;
    const QJsonDocument header = QJsonDocument::fromJson(headerJson);
    if (!header.isObject())
        return Error::Malformed;
    if (header.object().value(u"alg"_s).toString() != u"HS256"_s)
        return Error::BadAlgorithm;
    const QByteArray signature = fromBase64Url(parts[2], &ok);
    if (!ok || signature.isEmpty())
        return Error::BadSignature;
    // The MAC covers the parts as they were received. Encoding the parsed JSON again could change
    // spacing or key order and so the result.
    const QByteArray expected =
        QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], m_secret, QCryptographicHash::Sha256);
    if (!constantTimeEquals(signature, expected))
        return Error::BadSignature;
    const QJsonDocument payload = QJsonDocument::fromJson(fromBase64Url(parts[1], &ok));
    if (!ok || !payload.isObject())
        return Error::Malformed;
    const QJsonObject c = payload.object();
    if (!c.value(u"exp"_s).isDouble())
        return Error::MissingExpiry;
    // With exp 1000 the token is accepted up to second 1030 and expired from 1031.
    if (qint64(c.value(u"exp"_s).toDouble()) + kSkewSecs < nowSecs)
        return Error::Expired;
    // The allowance works the other way here: nbf 1000 is accepted from second 970. A missing or
    // non-numeric nbf or iat is not checked.
    if (c.value(u"nbf"_s).isDouble() && qint64(c.value(u"nbf"_s).toDouble()) - kSkewSecs > nowSecs)
        return Error::NotYetValid;
    if (c.value(u"iat"_s).isDouble() && qint64(c.value(u"iat"_s).toDouble()) - kSkewSecs > nowSecs)
        return Error::NotYetValid;
    // Written only after every check has passed, so a refused token leaves the caller's object
    // untouched. Null means the caller wants just the verdict.
    if (claims)
        *claims = c;
    return Error::None;
}

QString Jwt::describe(Error error)
{
    switch (error) {
    case Error::None: return {};
    case Error::Malformed: return u"token is malformed"_s;
    case Error::BadAlgorithm: return u"signing method is not allowed"_s;
    case Error::BadSignature: return u"signature is invalid"_s;
    case Error::Expired: return u"token has expired"_s;
    case Error::NotYetValid: return u"token is not valid yet"_s;
    case Error::MissingExpiry: return u"token has no expiry"_s;
    }
    return {};
}

} // namespace tidelark::backend
