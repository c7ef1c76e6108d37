#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

/// What the desktop screen's feed is loaded with, derived from the profile.
class DesktopFeedInputs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    /// The normalised preferred region as a one-element list; empty when there is none or it
    /// names no known region.
    Q_INVOKABLE [[nodiscard]] static QStringList regionsFor(const QString &preferredRegion);
};
