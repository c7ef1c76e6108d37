#pragma once

#include <QByteArray>
#include <QString>

/// The desktop's clipboard: text, and pictures as image/png.
class SystemClipboard
{
public:
    virtual ~SystemClipboard() = default;
    virtual void setText(const QString &text) = 0;
    /// Puts a PNG picture on the clipboard, with text beside it when given (one entry: a
    /// program pasting takes the form it accepts); false when the bytes are not a picture.
    virtual bool setPng(const QByteArray &png, const QString &text = {}) = 0;
};

/// QGuiApplication::clipboard(): the picture goes out both as its PNG bytes and as an image,
/// so programs that ask for either get it.
class QtSystemClipboard final : public SystemClipboard
{
public:
    void setText(const QString &text) override;
    bool setPng(const QByteArray &png, const QString &text = {}) override;
};
