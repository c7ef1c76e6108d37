#pragma once

#include "data/models/feeditem.h"
#include "features/sharing/sharetexts.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <QCoro/QCoroTask>

class CardRenderer;
class GallerySaver;
class LinkOpener;
class SystemClipboard;
class SystemShare;

/// The facilities a share reaches. They outlive every sheet: work that goes on after the
/// sheet closed (links, the system share) uses them, never the sheet.
struct ShareServices
{
    LinkOpener &opener;
    SystemClipboard &clipboard;
    GallerySaver &gallery;
    SystemShare &share;
    CardRenderer &renderer;
    /// The product's web site address.
    QString siteUrl;

    /// The run's facilities and the configured site address, or the ones set by
    /// setDefaults.
    static ShareServices defaults();
    /// Makes sheets built from QML use services (tests); nullptr goes back to the run's.
    static void setDefaults(const ShareServices *services);
};

/// The share sheet's actions for one story: ten channels, one long share at a time.
class ShareSheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Both enums have a More: QML names them ShareSheetController.Busy.More and .Channel.More.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    /// The story, already localized for languageCode.
    Q_PROPERTY(FeedItem item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY itemChanged)
    /// An item of the sheet's window; the card is rendered beside it.
    Q_PROPERTY(QQuickItem *captureHost READ captureHost WRITE setCaptureHost NOTIFY captureHostChanged)
    Q_PROPERTY(Busy busy READ busy NOTIFY busyChanged)
public:
    /// Which long share runs: buttons are enabled only at None.
    enum class Busy { None, Social, Save, More };
    Q_ENUM(Busy)
    enum class Channel { X, Threads, Facebook, Telegram, WhatsApp, SaveImage, CopyLink, Messages, Mail, More };
    Q_ENUM(Channel)

    /// The wait between closing the sheet and offering the picture to the system share.
    static constexpr std::chrono::milliseconds moreDelay{200};

    explicit ShareSheetController(QObject *parent = nullptr);
    ShareSheetController(ShareServices services, QObject *parent = nullptr);
    ~ShareSheetController() override;

    [[nodiscard]] const FeedItem &item() const { return m_item; }
    void setItem(const FeedItem &item);
    [[nodiscard]] QString languageCode() const { return m_languageCode; }
    void setLanguageCode(const QString &code);
    [[nodiscard]] QQuickItem *captureHost() const { return m_captureHost; }
    void setCaptureHost(QQuickItem *host);
    [[nodiscard]] Busy busy() const { return m_busy; }

    /// Runs a channel; does nothing while another share is busy. origin is the sheet's
    /// rectangle on screen (anchors a system share's popover; empty for none).
    Q_INVOKABLE void share(ShareSheetController::Channel channel, const QRectF &origin = {});
    /// The sheet closed (by the user or a channel): work still rendering stops quietly.
    Q_INVOKABLE void sheetClosed();
    [[nodiscard]] bool isOpen() const { return m_open; }

Q_SIGNALS:
    void itemChanged();
    void captureHostChanged();
    void busyChanged();
    /// The sheet must close now.
    void closeRequested();

private:
    void setBusy(Busy busy);
    void close();
    void openLinks(QStringList links);
    void copyLink();
    /// Renders the card with busy set; nothing when it failed (handled in the sheet) or the
    /// sheet went away meanwhile.
    QCoro::Task<std::optional<QString>> renderCard(Busy busy, QString channel);
    QCoro::Task<> facebook(QRectF origin);
    QCoro::Task<> saveImage();
    QCoro::Task<> more(QRectF origin);
    /// The in-sheet failure: logged; while the sheet is open busy goes back to None and the
    /// retry message shows.
    void failInSheet(const QString &channel, const QString &error);

    ShareServices m_services;
    FeedItem m_item;
    QString m_languageCode = QStringLiteral("en");
    QPointer<QQuickItem> m_captureHost;
    Busy m_busy = Busy::None;
    bool m_open = true;
};
