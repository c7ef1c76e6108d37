#pragma once

#include "core/scheduler.h"
#include "features/segments/segmentsbloc.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

/// The segments page's behaviour: its controller (the one given, else its own), the first
/// load in the interface language, a reload when that language changes (not when the page is
/// merely rebuilt), and the reload's busy flag, which spins for a fixed 700 ms.
class SegmentsPageController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// A controller from outside (tests); read once, when the page is complete.
    Q_PROPERTY(SegmentsBloc *segmentsBloc READ segmentsBloc WRITE setSegmentsBloc NOTIFY blocChanged)
    /// The controller in use.
    Q_PROPERTY(SegmentsBloc *bloc READ bloc NOTIFY blocChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    static constexpr std::chrono::milliseconds kSpin{700};

    explicit SegmentsPageController(QObject *parent = nullptr);
    /// Closes the controller: a load still running publishes nothing.
    ~SegmentsPageController() override;

    void classBegin() override {}
    void componentComplete() override;

    [[nodiscard]] SegmentsBloc *segmentsBloc() const { return m_given; }
    void setSegmentsBloc(SegmentsBloc *bloc);
    [[nodiscard]] SegmentsBloc *bloc() const { return m_bloc; }
    [[nodiscard]] bool refreshing() const { return m_refreshing; }

    /// Pull-to-refresh and "Try Again": loads again in the interface language.
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void blocChanged();
    void refreshingChanged();

private:
    void onLanguageChanged(const QString &code);

    QPointer<SegmentsBloc> m_given;
    QPointer<SegmentsBloc> m_bloc;
    bool m_ownsBloc = false;
    QString m_language;
    TimerHandle m_spin;
    bool m_refreshing = false;
};
