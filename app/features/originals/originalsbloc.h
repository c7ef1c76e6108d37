#pragma once

#include "main/approot.h"

#include "core/bloc.h"
#include "data/models/feeditem.h"
#include "features/feed/feedlistmodel.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

#include <variant>

class ContentRepository;

struct LoadOriginals
{
    int limit = 40;
    QString language;
    bool operator==(const LoadOriginals &) const = default;
};

struct RefreshOriginals
{
    int limit = 40;
    QString language;
    bool operator==(const RefreshOriginals &) const = default;
};

using OriginalsEvent = std::variant<LoadOriginals, RefreshOriginals>;

struct OriginalsInitial
{
    bool operator==(const OriginalsInitial &) const = default;
};

struct OriginalsLoading
{
    bool operator==(const OriginalsLoading &) const = default;
};

/// Newest publication first. Items compare by identity.
struct OriginalsLoaded
{
    QList<FeedItem> items;
    bool operator==(const OriginalsLoaded &) const = default;
};

/// Any two error states are equal.
struct OriginalsError
{
    QString message = QStringLiteral("Could not load Originals.");
    bool operator==(const OriginalsError &) const { return true; }
};

using OriginalsState = std::variant<OriginalsInitial, OriginalsLoading, OriginalsLoaded, OriginalsError>;

/// The in-house stories, kept for the whole run so the list survives leaving the screen. A
/// list already shown is never replaced by the loading or the error state.
class OriginalsBloc : public Bloc<OriginalsState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool hasVisibleOriginals READ hasVisibleOriginals NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(FeedListModel *items READ items CONSTANT)
public:
    enum class Status { Initial, Loading, Loaded, Error }; // same order as OriginalsState
    Q_ENUM(Status)

    static constexpr int kLimit = 40;

    explicit OriginalsBloc(ContentRepository &repository, QObject *parent = nullptr);

    /// QML reaches the composition root's controller as a singleton.
    static OriginalsBloc *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
    {
        return AppRoot::create<OriginalsBloc>(qmlEngine, jsEngine);
    }

    void add(OriginalsEvent event);
    Q_INVOKABLE void load(const QString &language) { add(LoadOriginals{kLimit, language}); }
    Q_INVOKABLE void refresh(const QString &language) { add(RefreshOriginals{kLimit, language}); }

    [[nodiscard]] Status status() const { return Status(state().index()); }
    /// A loaded, non-empty list is showing.
    [[nodiscard]] bool hasVisibleOriginals() const;
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] FeedListModel *items() const { return m_model; }

Q_SIGNALS:
    /// A load or refresh finished, whether or not it published anything (an unchanged list
    /// or a failure with a list shown publish nothing).
    void loadSettled();

private:
    QCoro::Task<> loadOriginals(QString language, int limit, bool showLoading);

    ContentRepository &m_repository;
    FeedListModel *m_model;
};
