#pragma once

// What the benchmarks on the local backend share: its client options and the process's
// resident memory.

#include "data/backend/secretstore.h"
#include "data/backend/supabaseclient.h"

#include <QFile>

#include <cstdio>
#include <memory>
#include <optional>

namespace benchsupport {

/// Resident memory of this process in KiB, -1 when unknown.
inline long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

/// The local backend named in the environment, its session kept in memory; says which script
/// to run and gives nothing when none is named.
inline std::optional<ClientOptions> localBackendOptions(const char *script)
{
    ClientOptions options = ClientOptions::fromEnvironment();
    if (options.url.isEmpty()) {
        std::fprintf(stderr, "no local backend: run %s\n", script);
        return std::nullopt;
    }
    options.secretStore = std::make_shared<MemorySecretStore>();
    return options;
}

} // namespace benchsupport
