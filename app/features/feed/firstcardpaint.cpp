/*
 * Logs once when a feed card's picture has been drawn: QML calls the singleton held by AppRoot,
 * which hooks the window's next swapped frame.
 */
#include "firstcardpaint.h"
#include "main/approot.h"

#include "core/logging.h"

#include <QDateTime>
#include <QQuickItem>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

FirstCardPaint *FirstCardPaint::create(QQmlEngine *, QJSEngine *)
{
    FirstCardPaint *self = &AppRoot::current().get<FirstCardPaint>();
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

void FirstCardPaint::pictureReady(QQuickItem *picture)
{
    QQuickWindow *window = picture ? picture->window() : nullptr;
    if (m_armed || !window || !picture->isVisible())
        return;
    // Set only once a visible picture in a window was found, so a null or hidden one leaves the
    // chance to a later card.
    m_armed = true;
    // Queued: frameSwapped may come from the render thread.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [] {
            logLine(u"✅ First feed card drawn with its picture at "_s
                    + QString::number(QDateTime::currentMSecsSinceEpoch()));
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    // Asks for a frame; a still scene might otherwise swap none.
    window->update();
}
