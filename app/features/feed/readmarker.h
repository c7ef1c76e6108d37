#pragma once

#include "core/scheduler.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <chrono>

/// Marks a story read once it has stayed open for ten seconds; leaving earlier (destroying
/// the marker) cancels it. Runs on the run's scheduler, so tests move time themselves.
class ReadMarker : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString articleId READ articleId WRITE setArticleId NOTIFY articleIdChanged)
    Q_PROPERTY(bool marked READ marked NOTIFY markedChanged)
public:
    static constexpr std::chrono::milliseconds kDelay{10000};

    explicit ReadMarker(QObject *parent = nullptr);
    ~ReadMarker() override;

    void classBegin() override {}
    void componentComplete() override;

    [[nodiscard]] QString articleId() const { return m_articleId; }
    void setArticleId(const QString &id);
    [[nodiscard]] bool marked() const { return m_marked; }

Q_SIGNALS:
    void articleIdChanged();
    void markedChanged();

private:
    void arm();

    QString m_articleId;
    bool m_complete = false;
    bool m_marked = false;
    TimerHandle m_timer;
};
