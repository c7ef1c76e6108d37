#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The theme's text and picture rules for QML. Not named after ArticleImage: that name is the
/// QML picture element.
class UiHelpers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE [[nodiscard]] static bool isLoadable(const QString &url);
    Q_INVOKABLE [[nodiscard]] static QString formatHeadlineNoWidow(const QString &text);
};
