#pragma once

#include "data/models/dailysegment.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

/// A segment the demo account saved: the segment as the backend serves it, and the part of
/// the segment's own day it was saved at.
struct DemoSegmentSave
{
    QString userId;
    DailySegment segment;
    double dayPart = 0;
};

/// The backend's list (scripts/backend demo-saved-segments). Rows with no user, no segment id
/// or a day part outside [0, 1) are skipped.
[[nodiscard]] QList<DemoSegmentSave> parseDemoSegmentSaves(const QJsonArray &rows, const QDateTime &now);

/// When the save happened: at its part of the segment's day; on today, at that part of the
/// time gone since midnight, so it is never in the future.
[[nodiscard]] QDateTime demoSavedAt(const DemoSegmentSave &save, const QDateTime &now);

/// The user's saved segments with the demo's saves dated anew, newest saving first; the
/// listener's own saves stay. Nothing to change (nullopt) while one of the demo's saves is
/// dated today already, so what the listener removed today stays removed.
[[nodiscard]] std::optional<QList<DailySegment>>
withDemoSaves(const QList<DailySegment> &stored, const QList<DemoSegmentSave> &saves, const QDateTime &now);
