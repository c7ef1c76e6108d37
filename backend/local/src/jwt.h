#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace tidelark::backend {

// HS256 tokens only: anything else (including "alg": "none") is refused.
class Jwt
{
public:
    enum class Error { None, Malformed, BadAlgorithm, BadSignature, Expired, NotYetValid, MissingExpiry };

    explicit Jwt(QByteArray secret)
        : m_secret(std::move(secret))
    {
    }

    QByteArray sign(const QJsonObject &claims) const;
    // Checks the signature, then exp/nbf/iat with a 30 s allowance for clock skew.
    Error verify(const QByteArray &token, QJsonObject *claims, qint64 nowSecs) const;
    static QString describe(Error error);

private:
    QByteArray m_secret;
};

QByteArray base64Url(const QByteArray &data);
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

} // namespace tidelark::backend
