#pragma once

#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "main/approot.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

/// A fresh preference store in a temporary directory, installed as the run's store while it lives.
class TempPreferences
{
public:
    TempPreferences();
    ~TempPreferences();
    [[nodiscard]] PreferenceStore &store() { return *m_store; }
    [[nodiscard]] QString dir() const { return m_dir.path(); }
    /// Re-opens the same file, as a restart of the program would.
    void reopen();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PreferenceStore> m_store;
    AppRoot m_root; // in force while the store lives
};

/// A root whose clock is a ManualScheduler, in force while it lives.
class VirtualTime
{
public:
    VirtualTime();
    explicit VirtualTime(const QDateTime &start);
    [[nodiscard]] ManualScheduler &scheduler() { return m_scheduler; }
    void advance(std::chrono::milliseconds d) { m_scheduler.advance(d); }

private:
    ManualScheduler m_scheduler;
    AppRoot m_root; // gone before the clock it hands out
};

/// Reads a file under tests/fixtures.
QByteArray readFixture(const QString &relativePath);

/// The ids of a list of records (articles, stories, segments), in order.
template<typename Record>
QStringList ids(const QList<Record> &records)
{
    QStringList out;
    out.reserve(records.size());
    for (const Record &record : records)
        out.append(record.id());
    return out;
}
