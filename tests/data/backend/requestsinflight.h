#pragma once

#include <QNetworkReply>
#include <QObject>

// Requests a backend client has sent and not seen answered yet. A client's replies are
// children of its network manager, so this tells at once whether a call went out, instead of
// waiting a while for one that might.
inline int requestsInFlight(const QObject &client)
{
    int running = 0;
    const auto replies = client.findChildren<QNetworkReply *>();
    for (const QNetworkReply *reply : replies)
        running += reply->isRunning() ? 1 : 0;
    return running;
}
