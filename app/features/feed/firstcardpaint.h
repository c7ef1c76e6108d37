#pragma once

#include <QObject>
#include <QQmlEngine>

#include <QQuickItem>

/// Marks the first frame that shows a feed card with its picture: one
/// "✅ First feed card drawn with its picture at <epoch ms>" line per run, which the signed-in
/// start-up benchmark waits for. Every later call returns at once.
class FirstCardPaint : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static FirstCardPaint *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// A card's picture is ready; the next frame swapped in its window shows it.
    Q_INVOKABLE void pictureReady(QQuickItem *picture);

private:
    using QObject::QObject;
    bool m_armed = false;
};
