#pragma once

#include <QString>

#include <exception>

/// The text of a failure for logs and states. Backend failures' what() already carries their
/// code and details.
[[nodiscard]] inline QString failureText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}
