#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

/// Base of every failure raised by the backend client. what() and toString() give
/// "<TypeName>: <message>"; callers that show text strip that prefix.
class BackendException : public std::exception
{
public:
    explicit BackendException(QString message);
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] virtual QString typeName() const { return QStringLiteral("BackendException"); }
    [[nodiscard]] QString toString() const { return typeName() + QStringLiteral(": ") + m_message; }
    [[nodiscard]] const char *what() const noexcept override;
    /// The text form of any failure: toString() for backend errors, what() otherwise.
    [[nodiscard]] static QString describe(std::exception_ptr error);

private:
    QString m_message;
    mutable QByteArray m_what;
};

/// A failure of an authentication call or of a callback link: the server's message, the
/// HTTP status (or a word such as "timeout") and the server's error code when it sent one.
class AuthException : public BackendException
{
public:
    explicit AuthException(QString message, std::optional<QString> statusCode = std::nullopt, QString errorCode = {});
    [[nodiscard]] QString typeName() const override { return QStringLiteral("AuthException"); }
    [[nodiscard]] const std::optional<QString> &statusCode() const { return m_statusCode; }
    [[nodiscard]] const QString &errorCode() const { return m_errorCode; }

private:
    std::optional<QString> m_statusCode;
    QString m_errorCode;
};

/// A failure reported by the data API: PostgreSQL's SQLSTATE or a PGRST code, with the
/// server's message, details and hint.
class PostgrestException : public BackendException
{
public:
    PostgrestException(QString message, QString code, std::optional<QString> details = std::nullopt,
                       std::optional<QString> hint = std::nullopt, int httpStatus = 0);
    [[nodiscard]] QString typeName() const override { return QStringLiteral("PostgrestException"); }
    [[nodiscard]] const QString &code() const { return m_code; }
    [[nodiscard]] const std::optional<QString> &details() const { return m_details; }
    [[nodiscard]] const std::optional<QString> &hint() const { return m_hint; }
    [[nodiscard]] int httpStatus() const { return m_httpStatus; }

private:
    QString m_code;
    std::optional<QString> m_details;
    std::optional<QString> m_hint;
    int m_httpStatus = 0;
};

/// The backend could not be reached or did not answer in time. The message always says
/// "Network error" and "connection" so that user-facing mappings recognise it.
class NetworkException : public BackendException
{
public:
    explicit NetworkException(QString message, bool timedOut = false);
    [[nodiscard]] QString typeName() const override { return QStringLiteral("NetworkException"); }
    [[nodiscard]] bool timedOut() const { return m_timedOut; }

private:
    bool m_timedOut = false;
};
