/*
 * Carries backend failures as typed exceptions whose text starts with the type name. The
 * subclasses pass their message to BackendException and add their own fields; the base builds the
 * text through the virtual typeName().
 */
#include "backenderrors.h"

#include "core/errortext.h"

BackendException::BackendException(QString message)
    : m_message(std::move(message))
{
}

const char *BackendException::what() const noexcept
{
    // Kept in a member because the caller gets a bare pointer; the next what() call replaces the
    // buffer.
    m_what = toString().toUtf8();
    return m_what.constData();
}

QString BackendException::describe(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined, so it is answered first.
    if (!error)
        return QStringLiteral("no error");
    try {
        std::rethrow_exception(error);
    } catch (const BackendException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return failureText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

AuthException::AuthException(QString message, std::optional<QString> statusCode, QString errorCode)
    : BackendException(std::move(message))
    , m_statusCode(std::move(statusCode))
    , m_errorCode(std::move(errorCode))
{
}

PostgrestException::PostgrestException(QString message, QString code, std::optional<QString> details,
                                       std::optional<QString> hint, int httpStatus)
    : BackendException(std::move(message))
    , m_code(std::move(code))
    , m_details(std::move(details))
    , m_hint(std::move(hint))
    , m_httpStatus(httpStatus)
{
}

NetworkException::NetworkException(QString message, bool timedOut)
    : BackendException(std::move(message))
    , m_timedOut(timedOut)
{
}
