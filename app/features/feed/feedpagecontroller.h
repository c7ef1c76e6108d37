#pragma once

#include "features/feed/refreshwatch.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class FeedBloc;

/// The feed page's behaviour: the controller it works on (the one given, else its own, loaded
/// at once with the profile's filters), reloading on profile and language changes, and
/// pull-to-refresh, which reports busy until the feed answers or for fifteen seconds at most.
class FeedPageController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// The controller from the surrounding screen, if any.
    Q_PROPERTY(FeedBloc *feedBloc READ feedBloc WRITE setFeedBloc NOTIFY blocChanged)
    /// The controller in use.
    Q_PROPERTY(FeedBloc *bloc READ bloc NOTIFY blocChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    static constexpr std::chrono::milliseconds kRefreshLimit = RefreshWatch::kLimit;

    explicit FeedPageController(QObject *parent = nullptr);
    ~FeedPageController() override;

    void classBegin() override {}
    void componentComplete() override;

    [[nodiscard]] FeedBloc *feedBloc() const { return m_given; }
    void setFeedBloc(FeedBloc *bloc);
    [[nodiscard]] FeedBloc *bloc() const;
    [[nodiscard]] bool refreshing() const { return m_refresh.running(); }

    /// Refreshes in the interface language with the profile's filters; ignored while one runs.
    Q_INVOKABLE void refresh();

    /// The profile's region as the feed's one-element region list (empty when unset).
    [[nodiscard]] static QStringList regionList(const std::optional<QString> &region);

Q_SIGNALS:
    void blocChanged();
    void refreshingChanged();

private:
    void onProfileChanged();
    void onLanguageChanged(const QString &code);

    QPointer<FeedBloc> m_given;
    FeedBloc *m_own = nullptr;
    bool m_complete = false;
    RefreshWatch m_refresh;
    // The profile filters last seen; categories by list identity, so that saving the same
    // categories as a new list still counts as a change.
    QStringList m_categories;
    QString m_region;
};
