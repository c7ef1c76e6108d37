#pragma once

#include <QObject>

/// Start-up work that finishes after the window is on screen (backend client, stored session,
/// a callback link the program was started with). While someone holds the gate, the first page
/// waits before deciding where to go; its own fail-safe still limits the wait.
class StartUpGate : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] bool isOpen() const { return m_holds == 0; }
    void hold() { ++m_holds; }
    /// Opens the gate once every hold was released; extra releases are ignored.
    void release()
    {
        if (m_holds > 0 && --m_holds == 0)
            Q_EMIT opened();
    }

Q_SIGNALS:
    void opened();

private:
    int m_holds = 0;
};
