#pragma once

#include "data/models/feeditem.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <stdexcept>

class QImage;
class QQuickItem;
struct StoryCardData;

/// A card that could not be turned into a picture file; what() is the message.
class StoryCardCaptureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Turns a story's card into a PNG file.
class CardRenderer
{
public:
    virtual ~CardRenderer() = default;
    /// Renders item's card, localized for language, next to host (an item of the window the
    /// sheet is in) and returns the file. Throws StoryCardCaptureError.
    virtual QCoro::Task<QString> render(QQuickItem *host, FeedItem item, QString language) = 0;
};

/// Renders the card off-screen and writes it over the one card file in a folder only the user
/// can enter. The card lives in a scene of its own beside host's window (a render control,
/// set up at the first capture and kept): its pictures are loaded (a failure is ignored), two
/// frames of the card alone are drawn at 1080 × 1350 and read back. Where that scene cannot
/// run (a graphics interface other than OpenGL or software), the card is built under host at
/// 1 % opacity, two window frames and the settle time pass, and it is grabbed.
class StoryCardCapture final : public CardRenderer
{
public:
    static constexpr std::chrono::milliseconds settleTime{160};
    static constexpr std::chrono::milliseconds pictureTimeout{10000};
    static constexpr int pixelWidth = 1080;
    static constexpr int pixelHeight = 1350;

    /// An empty folder means privateFolder().
    explicit StoryCardCapture(QString folder = {});
    QCoro::Task<QString> render(QQuickItem *host, FeedItem item, QString language) override;

    /// The card file's folder: "tidelark" in the runtime folder (else "share" in the cache
    /// folder), created with mode 0700. Throws StoryCardCaptureError when it cannot be made
    /// private (not a folder of this user, a link, or its mode cannot be set).
    [[nodiscard]] static QString privateFolder();
    /// Replaces folder/share_card.png with bytes in one step (written beside it, synced, then
    /// renamed), so a reader never sees half a picture. Returns the file. Throws
    /// StoryCardCaptureError.
    static QString writeCardFile(const QString &folder, const QByteArray &bytes);

private:
    QCoro::Task<QImage> renderBesideHost(QQuickItem *host, StoryCardData card);

    QString m_folder;
    bool m_sceneBusy = false;
};
