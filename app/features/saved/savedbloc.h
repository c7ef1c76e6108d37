#pragma once

#include "main/approot.h"

#include "core/bloc.h"
#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "data/backend/authtypes.h"
#include "data/models/dailysegment.h"
#include "data/models/feeditem.h"
#include "features/feed/feedlistmodel.h"
#include "features/listening/queuemixer.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

#include <functional>
#include <optional>
#include <variant>

class ContentRepository;

class SavedSegmentsStore;

enum class SavedFilter { Today, DateSelection };

struct LoadSavedItems
{
    QString language;
    bool operator==(const LoadSavedItems &) const = default;
};

struct ToggleSaved
{
    FeedItem item;
    bool operator==(const ToggleSaved &) const = default;
};

/// Compared over the segment's id only.
struct ToggleSavedSegment
{
    DailySegment segment;
    bool operator==(const ToggleSavedSegment &other) const { return segment.id() == other.segment.id(); }
};

struct ChangeSavedFilter
{
    SavedFilter filter = SavedFilter::Today;
    std::optional<QDate> date;
    bool operator==(const ChangeSavedFilter &) const = default;
};

struct ChangeQueueMixMode
{
    QueueMixMode mode = QueueMixMode::Recommended;
    bool operator==(const ChangeQueueMixMode &) const = default;
};

struct ReorderDigestQueue
{
    QList<FeedItem> items;
    bool operator==(const ReorderDigestQueue &) const = default;
};

struct SavedSessionReset
{
    bool operator==(const SavedSessionReset &) const = default;
};

/// The backend answers again after an outage: the saves and removals it missed are sent,
/// then the digest loads again.
struct SavedBackendRestored
{
    bool operator==(const SavedBackendRestored &) const = default;
};

using SavedEvent = std::variant<LoadSavedItems, ToggleSaved, ToggleSavedSegment, ChangeSavedFilter, ChangeQueueMixMode,
                                ReorderDigestQueue, SavedSessionReset, SavedBackendRestored>;

struct SavedInitial
{
    bool operator==(const SavedInitial &) const = default;
};

struct SavedLoading
{
    bool operator==(const SavedLoading &) const = default;
};

/// The digest: saved articles and saved daily segments in digest order. A story counts as
/// saved exactly when its id is in savedIds.
struct SavedLoaded
{
    QList<FeedItem> savedItems;
    QSet<QString> savedIds;
    SavedFilter currentFilter = SavedFilter::Today;
    std::optional<QDate> selectedDate;
    QueueMixMode queueMixMode = QueueMixMode::Recommended;
    qint64 mixSeed = 0;
    bool operator==(const SavedLoaded &) const = default;
};

struct SavedError
{
    QString message;
    bool operator==(const SavedError &) const = default;
};

using SavedState = std::variant<SavedInitial, SavedLoading, SavedLoaded, SavedError>;

/// The listener's digest for the whole run. Saves are optimistic: an item shows at once and
/// is taken out again when the backend or the local store refuses it. A save or removal the
/// backend could not be reached for is kept, shown as made, and sent when the backend is back
/// (SavedBackendRestored). Handlers run
/// concurrently; the map of unconfirmed saves keeps an in-flight save listed across a load
/// that started before the backend had it.
class SavedBloc : public Bloc<SavedState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(FeedListModel *items READ items CONSTANT)
public:
    enum class Status { Initial, Loading, Loaded, Error }; // same order as SavedState
    Q_ENUM(Status)

    static constexpr auto kMixModeKey = "digest_queue_mix_mode";
    static constexpr auto kOrderKey = "digest_as_added_order";
    static constexpr qint64 kKeepSeconds = 14 * 24 * 60 * 60;

    /// Subscribes to the backend client's authentication changes; the subscription ends with
    /// the controller.
    using AuthSubscriber = std::function<Subscription(QObject *context, std::function<void(const AuthState &)>)>;

    SavedBloc(ContentRepository &repository, SavedSegmentsStore &segments, PreferenceStore &preferences,
              Scheduler &clock, const AuthSubscriber &subscribeAuth, QObject *parent = nullptr);
    ~SavedBloc() override;

    /// QML reaches the composition root's controller as a singleton.
    static SavedBloc *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
    {
        return AppRoot::create<SavedBloc>(qmlEngine, jsEngine);
    }

    void add(SavedEvent event);

    Q_INVOKABLE void load(const QString &language) { add(LoadSavedItems{language}); }
    Q_INVOKABLE bool isSaved(const QString &id) const;
    Q_INVOKABLE void toggleSaved(const FeedItem &item) { add(ToggleSaved{item}); }
    /// A guest's "+Digest": the story is saved once a listener has signed in and the digest
    /// has loaded, unless it is saved by then. A later call replaces it; a sign-out drops it.
    Q_INVOKABLE void saveAfterSignIn(const FeedItem &item);
    /// Saves or unsaves the daily segment a story was built from; other stories are ignored.
    Q_INVOKABLE void toggleSavedSegment(const FeedItem &segmentItem)
    {
        if (segmentItem.segment())
            add(ToggleSavedSegment{*segmentItem.segment()});
    }

    [[nodiscard]] Status status() const { return Status(state().index()); }
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] FeedListModel *items() const { return m_model; }

private:
    QCoro::Task<> on(LoadSavedItems event);
    QCoro::Task<> on(ToggleSaved event);
    QCoro::Task<> on(ToggleSavedSegment event);
    void on(ChangeSavedFilter event);
    void on(ChangeQueueMixMode event);
    void on(ReorderDigestQueue event);
    void on(SavedSessionReset event);
    QCoro::Task<> on(SavedBackendRestored event);
    void onAuthChange(const AuthState &change);

    [[nodiscard]] const SavedLoaded *loaded() const { return std::get_if<SavedLoaded>(&state()); }
    [[nodiscard]] SavedLoaded freshLoaded(FeedItem item) const;
    void addToState(const FeedItem &item);
    void takeOutOfState(const QString &id);
    void removeSavedSegment(const QString &id);
    void storeOrder(const QList<FeedItem> &items);
    void forgetOptimistic(const QString &id);
    void keepUnsent(const QString &id, bool save);

    ContentRepository &m_repository;
    SavedSegmentsStore &m_segments;
    PreferenceStore &m_preferences;
    Scheduler &m_clock;
    FeedListModel *m_model;

    QString m_language = QStringLiteral("en");
    QueueMixMode m_mixMode = QueueMixMode::Recommended;
    // Saves not yet confirmed by a load, in the order they were made.
    QList<FeedItem> m_optimistic;
    // Saves (true) and removals (false) the backend could not be reached for, oldest first,
    // one per story (the latest toggle wins); sent when it answers again.
    QList<std::pair<QString, bool>> m_unsent;
    bool m_sendingUnsent = false;
    // Bumped by every sign-out: a load that began for the previous listener publishes nothing.
    quint64 m_session = 0;
    // Bumped by every load: only the newest load publishes its result.
    quint64 m_loadGeneration = 0;
    // A guest's save waiting for the sign-in it led to.
    std::optional<FeedItem> m_saveAfterSignIn;
};
