#pragma once

#include "features/feed/refreshwatch.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class OriginalsBloc;

/// The originals page's pull-to-refresh: refreshes the run's originals in the interface
/// language and reports busy until they answer, for fifteen seconds at most.
class OriginalsPageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    explicit OriginalsPageController(QObject *parent = nullptr);

    [[nodiscard]] bool refreshing() const { return m_refresh.running(); }
    /// Ignored while one runs.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void refreshingChanged();

private:
    RefreshWatch m_refresh;
};
