#pragma once

#include <QString>

/// Who is signed in, as far as per-user local stores need to know. The backend client
/// implements it; tests pass a fixed one.
class UserIdProvider
{
public:
    virtual ~UserIdProvider() = default;
    /// Empty when signed out.
    [[nodiscard]] virtual QString currentUserId() const = 0;
};
