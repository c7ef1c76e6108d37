#pragma once

#include <QString>

#include <utility>

/// Who is signed in, as far as per-user local stores need to know. The backend client
/// implements it; tests pass a fixed one.
class UserIdProvider
{
public:
    virtual ~UserIdProvider() = default;
    /// Empty when signed out.
    [[nodiscard]] virtual QString currentUserId() const = 0;
};

/// The same user throughout: a tool acting for one account, or a test.
class FixedUser final : public UserIdProvider
{
public:
    explicit FixedUser(QString userId = QStringLiteral("user-1"))
        : id(std::move(userId))
    {
    }
    [[nodiscard]] QString currentUserId() const override { return id; }

    QString id; // may change, as a sign-in would change it
};
