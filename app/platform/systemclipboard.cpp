/*
 * Puts text or a PNG picture on the desktop clipboard, checking first that the picture decodes.
 */
#include "systemclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

using namespace Qt::StringLiterals;

void QtSystemClipboard::setText(const QString &text)
{
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

bool QtSystemClipboard::setPng(const QByteArray &png, const QString &text)
{
    const QImage image = QImage::fromData(png, "PNG");
    auto *clipboard = QGuiApplication::clipboard();
    if (image.isNull() || !clipboard)
        return false;
    auto *data = new QMimeData;
    data->setData(u"image/png"_s, png);
    data->setImageData(image);
    if (!text.isEmpty())
        data->setText(text);
    // The clipboard takes ownership of data here, so it is created only after both checks that can
    // return early.
    clipboard->setMimeData(data);
    return true;
}
