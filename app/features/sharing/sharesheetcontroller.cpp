/*
 * Runs the share sheet's channels from one entry point, share(). Link channels and copying finish
 * within the call. Facebook, saving and More are coroutines: renderCard() makes the picture file
 * while the sheet stays open, and the sheet closes afterwards, for saving only once the gallery
 * copy was tried. m_open and m_busy gate all of this: share() needs an open sheet and no running
 * share, and m_open never turns true again, so one controller serves one opening of the sheet.
 */
#include "sharesheetcontroller.h"

#include "core/appconfig.h"
#include "core/errortext.h"
#include "core/handlerscope.h"
#include "core/logging.h"
#include "core/scheduler.h"
#include "features/sharing/storycardcapture.h"
#include "main/approot.h"
#include "platform/gallerysaver.h"
#include "platform/linkopener.h"
#include "platform/systemclipboard.h"
#include "platform/systemshare.h"
#include "theme/snackbar.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto logTag = u"[ShareHub] ";

// Tries the links in order until one opens.
bool openFirst(LinkOpener &opener, const QStringList &links)
{
    for (const QString &link : links) {
        if (opener.openExternal(ShareTexts::toUrl(link)))
            return true;
    }
    return false;
}

void showTryAgain()
{
    AppRoot::current().get<SnackBar>().show(qtTrId("share.tryAgain"), SnackBar::Kind::Error);
}

void showShareOutcome(SystemShare::Outcome outcome)
{
    if (outcome == SystemShare::Outcome::ImageOnClipboard)
        AppRoot::current().get<SnackBar>().show(qtTrId("share.imageReady"), SnackBar::Kind::Success);
}

// The desktop offers no stories target to hand the picture to.
bool presentStoriesShareSheet(const QString &, const QString &)
{
    return false;
}

// Built before any co_await: GCC 12 mishandles temporaries inside an awaited expression.
SharePayload imagePayload(const QString &path, const FeedItem &item, const QString &siteUrl, const QRectF &origin)
{
    return SharePayload{path, u"image/png"_s, ShareTexts::viralShareText(item, siteUrl), item.title(),
                        origin.isEmpty() ? QRectF() : origin};
}

// Not owned: the services must stay alive until setDefaults() is called again. Controllers already
// built keep the copy they took.
const ShareServices *g_defaults = nullptr;

} // namespace

void ShareServices::setDefaults(const ShareServices *services)
{
    g_defaults = services;
}

ShareServices ShareServices::defaults()
{
    if (g_defaults)
        return *g_defaults;
    return ShareServices{
        AppRoot::current().get<LinkOpener>(),   AppRoot::current().get<SystemClipboard>(),
        AppRoot::current().get<GallerySaver>(), AppRoot::current().get<SystemShare>(),
        AppRoot::current().get<CardRenderer>(), AppRoot::current().get<AppConfig>().siteUrl().toString()};
}

ShareSheetController::ShareSheetController(QObject *parent)
    : ShareSheetController(ShareServices::defaults(), parent)
{
}

ShareSheetController::ShareSheetController(ShareServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

ShareSheetController::~ShareSheetController() = default;

void ShareSheetController::setItem(const FeedItem &item)
{
    if (item == m_item)
        return;
    m_item = item;
    Q_EMIT itemChanged();
}

void ShareSheetController::setLanguageCode(const QString &code)
{
    if (code == m_languageCode)
        return;
    m_languageCode = code;
    Q_EMIT itemChanged();
}

void ShareSheetController::setCaptureHost(QQuickItem *host)
{
    if (host == m_captureHost)
        return;
    m_captureHost = host;
    Q_EMIT captureHostChanged();
}

void ShareSheetController::setBusy(Busy busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

// Clears m_open before the signal, so a sheetClosed() or another close() arriving while the signal
// is handled finds the sheet closed and asks for nothing more. The handler may lead to this
// controller's end, so callers must not touch members afterwards.
void ShareSheetController::close()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT closeRequested();
}

// Sends no closeRequested(), since the sheet is closed already; clearing m_open is what ends a
// share still waiting in renderCard().
void ShareSheetController::sheetClosed()
{
    m_open = false;
}

void ShareSheetController::share(Channel channel, const QRectF &origin)
{
    // One share at a time: a second one while the card renders would race for the one file.
    if (m_busy != Busy::None || !m_open || !m_item.isValid())
        return;
    switch (channel) {
    case Channel::X: return openLinks(ShareTexts::channelLinks(ShareChannel::X, m_item, m_services.siteUrl));
    case Channel::Threads:
        return openLinks(ShareTexts::channelLinks(ShareChannel::Threads, m_item, m_services.siteUrl));
    case Channel::Telegram:
        return openLinks(ShareTexts::channelLinks(ShareChannel::Telegram, m_item, m_services.siteUrl));
    case Channel::WhatsApp:
        return openLinks(ShareTexts::channelLinks(ShareChannel::WhatsApp, m_item, m_services.siteUrl));
    case Channel::Messages:
        return openLinks(ShareTexts::channelLinks(ShareChannel::Messages, m_item, m_services.siteUrl));
    case Channel::Mail: return openLinks(ShareTexts::channelLinks(ShareChannel::Mail, m_item, m_services.siteUrl));
    case Channel::CopyLink: return copyLink();
    // The coroutine channels reach setBusy() in renderCard() before their first wait, so a second
    // tap already finds m_busy set.
    case Channel::Facebook: start(facebook(origin)); return;
    case Channel::SaveImage: start(saveImage()); return;
    case Channel::More: start(more(origin)); return;
    }
}

// The links come by value and the opener is fetched before close(), because nothing may depend on
// the controller once the sheet is gone. For X the twitter: link is tried first and the web page
// only when that does not open; the message shows when both fail.
void ShareSheetController::openLinks(QStringList links)
{
    LinkOpener &opener = m_services.opener;
    close();
    if (!openFirst(opener, links))
        showTryAgain();
}

void ShareSheetController::copyLink()
{
    m_services.clipboard.setText(ShareTexts::copyLinkText(m_item, m_services.siteUrl));
    if (!m_open)
        return;
    close();
    AppRoot::current().get<SnackBar>().show(qtTrId("share.linkCopied"), SnackBar::Kind::Success);
}

void ShareSheetController::failInSheet(const QString &channel, const QString &error)
{
    logTagged(logTag, channel + u" failed: "_s + error);
    if (!m_open)
        return;
    setBusy(Busy::None);
    showTryAgain();
}

// On success busy stays set: the callers go on to close the sheet, and a closed sheet takes no
// more shares. On failure failInSheet() puts it back to None, so the user can try again in the
// same sheet. An empty result leaves the caller nothing to report; it just ends.
QCoro::Task<std::optional<QString>> ShareSheetController::renderCard(Busy busy, QString channel)
{
    // The card is wanted only while the sheet is open: once it closed (or went) the share
    // ends here, quietly.
    const HandlerScope scope(*this, [this] { return m_open; });
    CardRenderer &renderer = m_services.renderer;
    setBusy(busy);
    try {
        // Awaited inside the try, so a failure of the rendering itself lands in the handler below
        // rather than in the calling channel.
        co_return co_await scope(renderer.render(m_captureHost, m_item, m_languageCode));
    } catch (const std::exception &e) {
        failInSheet(channel, failureText(e));
    }
    co_return std::nullopt;
}

// After close() the sheet (and this controller) may go at any wait: from there on only
// copies and the long-lived services are used.
QCoro::Task<> ShareSheetController::facebook(QRectF origin)
{
    const ShareServices services = m_services;
    const FeedItem item = m_item;
    const std::optional<QString> path = co_await renderCard(Busy::Social, u"facebook"_s);
    if (!path)
        co_return;
    close();
    try {
        const SharePayload payload = imagePayload(*path, item, services.siteUrl, origin);
        const SystemShare::Outcome outcome = co_await services.share.share(payload);
        showShareOutcome(outcome);
        // The picture is ready to paste; the sharer page is where it goes.
        if (!services.opener.openExternal(ShareTexts::toUrl(ShareTexts::facebookSharerLink(item, services.siteUrl)))) {
            logTagged(logTag, u"facebook failed: no browser opened the sharer page"_s);
            showTryAgain();
        }
    } catch (const std::exception &e) {
        // The controller may be gone by now, so this cannot go through failInSheet() and only
        // writes to the log.
        logTagged(logTag, u"facebook failed: "_s + failureText(e));
    }
}

QCoro::Task<> ShareSheetController::saveImage()
{
    GallerySaver &gallery = m_services.gallery;
    const std::optional<QString> path = co_await renderCard(Busy::Save, u"save"_s);
    if (!path)
        co_return;
    // Access is asked for only after the card exists, so a failed render never brings up a
    // request; with access already there, requestAccess() is skipped.
    bool saved = gallery.hasAccess() || gallery.requestAccess();
    // A copy that did not land is no save, whatever access said.
    if (saved)
        saved = !gallery.putImage(*path).isEmpty();
    // Closed only after the copy, so the sheet stays busy until the outcome is known.
    close();
    if (saved)
        AppRoot::current().get<SnackBar>().show(qtTrId("share.saved"), SnackBar::Kind::Success);
    else
        showTryAgain();
}

QCoro::Task<> ShareSheetController::more(QRectF origin)
{
    const ShareServices services = m_services;
    const FeedItem item = m_item;
    const std::optional<QString> path = co_await renderCard(Busy::More, u"more"_s);
    if (!path)
        co_return;
    close();
    try {
        // The controller may go during this wait, which is why the services and the item were
        // copied before the first one.
        co_await AppRoot::current().scheduler().delay(moreDelay);
        const SharePayload payload = imagePayload(*path, item, services.siteUrl, origin);
        if (presentStoriesShareSheet(payload.filePath, payload.text))
            co_return;
        const SystemShare::Outcome outcome = co_await services.share.share(payload);
        showShareOutcome(outcome);
    } catch (const std::exception &e) {
        logTagged(logTag, u"more failed: "_s + failureText(e));
    }
}
