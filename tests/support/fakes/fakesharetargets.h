/*
 * Stands in for the link opener, clipboard, gallery, system share and card renderer that sharing
 * works with. Public fields set how a call turns out and keep what it was given, so a test
 * prepares them first and reads them afterwards. The last struct owns one of each and bundles them
 * for the code under test.
 */
#pragma once

#include "callgate.h"

#include "features/sharing/sharesheetcontroller.h"
#include "features/sharing/storycardcapture.h"
#include "platform/gallerysaver.h"
#include "platform/linkopener.h"
#include "platform/systemclipboard.h"
#include "platform/systemshare.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QUrl>

/// Opens addresses of the schemes it is told have an application; records every attempt.
class FakeLinkOpener final : public LinkOpener
{
public:
    QSet<QString> handledSchemes{QStringLiteral("https"), QStringLiteral("http")};
    QStringList attempts;
    bool openExternal(const QUrl &url) override
    {
        attempts.append(url.toString(QUrl::FullyEncoded));
        // The attempt is recorded before this check, so refused addresses are listed too. QUrl
        // gives the scheme in lower case, so the set must hold lower-case names.
        return handledSchemes.contains(url.scheme());
    }
};

class FakeClipboard final : public SystemClipboard
{
public:
    QString text;
    QByteArray png;
    void setText(const QString &value) override { text = value; }
    bool setPng(const QByteArray &value, const QString &withText = {}) override
    {
        png = value;
        // With the default argument this empties text, so nothing from an earlier setText() stays
        // beside the image.
        text = withText;
        return true;
    }
};

class FakeGallerySaver final : public GallerySaver
{
public:
    bool access = true;
    bool grantOnRequest = false;
    bool writeFails = false;
    int accessRequests = 0;
    QStringList saved;
    bool hasAccess() override { return access; }
    bool requestAccess() override
    {
        ++accessRequests;
        // The answer overwrites access either way: with grantOnRequest false, a request turns even
        // an access of true into false.
        access = grantOnRequest;
        return access;
    }
    QString putImage(const QString &filePath) override
    {
        if (writeFails)
            return {};
        saved.append(filePath);
        return filePath + QStringLiteral(".saved");
    }
};

/// Records payloads; throws when told to.
class FakeSystemShare final : public SystemShare
{
public:
    QList<SharePayload> shared;
    bool fails = false;
    QCoro::Task<Outcome> share(SharePayload payload) override
    {
        // Thrown inside a coroutine, so the task holds the exception until the caller awaits it;
        // the payload is not recorded.
        if (fails)
            throw std::runtime_error("share refused");
        shared.append(payload);
        co_return Outcome::ImageOnClipboard;
    }
};

/// Renders nothing: each render waits at the gate (name "render") and then gives its path or
/// throws StoryCardCaptureError.
class FakeCardRenderer final : public CardRenderer
{
public:
    CallGate gate;
    QString path = QStringLiteral("/private/share_card.png");
    int renders = 0;
    QCoro::Task<QString> render(QQuickItem *, FeedItem, QString) override
    {
        // Counted before the gate, so a test can see that a render has begun while it is still
        // held.
        ++renders;
        co_await gate.pass(QStringLiteral("render"));
        co_return path;
    }
};

/// Every facility of a share, faked, with the site address "https://tidelark.test".
struct FakeShareTargets
{
    FakeLinkOpener opener;
    FakeClipboard clipboard;
    FakeGallerySaver gallery;
    FakeSystemShare share;
    FakeCardRenderer renderer;

    ShareServices services()
    {
        return ShareServices{opener, clipboard, gallery, share, renderer, QStringLiteral("https://tidelark.test")};
    }
};
