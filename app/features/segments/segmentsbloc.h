#pragma once

#include "core/bloc.h"
#include "core/scheduler.h"
#include "data/models/dailysegment.h"
#include "features/segments/segmentlistmodel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <variant>

class ContentRepository;

struct LoadDailySegments
{
    QString language;
    bool operator==(const LoadDailySegments &) const = default;
};

// States compare by kind only: any two loaded states are equal, and so are any two errors.
struct SegmentsInitial
{
    bool operator==(const SegmentsInitial &) const = default;
};

struct SegmentsLoading
{
    bool operator==(const SegmentsLoading &) const = default;
};

/// The day's segments in display order, and the day they belong to.
struct SegmentsLoaded
{
    QDateTime date;
    QList<DailySegment> segments;

    /// The segments whose trimmed, lower-cased category is key, in order.
    [[nodiscard]] QList<DailySegment> ofCategory(const QString &key) const;
    [[nodiscard]] QList<DailySegment> spiritual() const { return ofCategory(QStringLiteral("spiritual")); }
    [[nodiscard]] QList<DailySegment> horoscope() const { return ofCategory(QStringLiteral("horoscope")); }
    [[nodiscard]] QList<DailySegment> holidays() const { return ofCategory(QStringLiteral("holidays")); }
    [[nodiscard]] QList<DailySegment> births() const { return ofCategory(QStringLiteral("births")); }
    [[nodiscard]] QList<DailySegment> events() const { return ofCategory(QStringLiteral("events")); }

    bool operator==(const SegmentsLoaded &) const { return true; }
};

struct SegmentsError
{
    QString message = QStringLiteral("Could not load daily segments.");
    bool operator==(const SegmentsError &) const { return true; }
};

using SegmentsState = std::variant<SegmentsInitial, SegmentsLoading, SegmentsLoaded, SegmentsError>;

/// The day's segments for the segments screen, which owns it. Loads are not serialised, but
/// only the newest publishes: an older load finishing later is dropped. The loaded day is
/// also offered as one list model per carousel, in display order.
class SegmentsBloc : public Bloc<SegmentsState>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QDateTime date READ date NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    /// Loaded with no segments at all (not: none in a shown category).
    Q_PROPERTY(bool emptyDay READ isEmptyDay NOTIFY stateChanged)
    Q_PROPERTY(SegmentListModel *spiritual READ spiritual CONSTANT)
    Q_PROPERTY(SegmentListModel *horoscope READ horoscope CONSTANT)
    Q_PROPERTY(SegmentListModel *holidays READ holidays CONSTANT)
    Q_PROPERTY(SegmentListModel *births READ births CONSTANT)
    Q_PROPERTY(SegmentListModel *events READ events CONSTANT)
public:
    enum class Status { Initial, Loading, Loaded, Error }; // same order as SegmentsState
    Q_ENUM(Status)

    /// QML: the run's gateway and clock.
    explicit SegmentsBloc(QObject *parent = nullptr);
    SegmentsBloc(ContentRepository &repository, Scheduler &clock, QObject *parent = nullptr);

    void add(LoadDailySegments event);
    Q_INVOKABLE void load(const QString &language) { add(LoadDailySegments{language}); }

    [[nodiscard]] Status status() const { return Status(state().index()); }
    /// The loaded day, or now while nothing is loaded.
    [[nodiscard]] QDateTime date() const;
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] bool isEmptyDay() const;

    [[nodiscard]] SegmentListModel *spiritual() const { return m_models[0]; }
    [[nodiscard]] SegmentListModel *horoscope() const { return m_models[1]; }
    [[nodiscard]] SegmentListModel *holidays() const { return m_models[2]; }
    [[nodiscard]] SegmentListModel *births() const { return m_models[3]; }
    [[nodiscard]] SegmentListModel *events() const { return m_models[4]; }

private:
    QCoro::Task<> onLoadDailySegments(LoadDailySegments event);

    ContentRepository &m_repository;
    Scheduler &m_clock;
    // One per category of SegmentOrdering::categoryOrder(), in that order.
    std::array<SegmentListModel *, 5> m_models{};
    quint64 m_generation = 0;
};
