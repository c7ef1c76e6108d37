#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tidelark::backend {

// Method and path (or path prefix) to a handler. Routes are tried in the order they were added
// and the first that fits answers; an empty method fits every method.
template<class Handler>
class Routes
{
public:
    void exact(QByteArray method, QString path, Handler handler)
    {
        m_routes.append({std::move(method), std::move(path), false, std::move(handler)});
    }
    void prefix(QByteArray method, QString path, Handler handler)
    {
        m_routes.append({std::move(method), std::move(path), true, std::move(handler)});
    }

    // The handler for this request, with what follows a prefix in *tail; null when none fits.
    const Handler *find(const QByteArray &method, const QString &path, QString *tail) const
    {
        for (const Route &route : m_routes) {
            if (!route.method.isEmpty() && route.method != method)
                continue;
            if (route.isPrefix ? path.startsWith(route.path) : path == route.path) {
                *tail = route.isPrefix ? path.mid(route.path.size()) : QString();
                return &route.handler;
            }
        }
        return nullptr;
    }

private:
    struct Route
    {
        QByteArray method;
        QString path;
        bool isPrefix = false;
        Handler handler;
    };
    QList<Route> m_routes;
};

} // namespace tidelark::backend
