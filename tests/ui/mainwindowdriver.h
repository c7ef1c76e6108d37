#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class FeedBloc;

/// The program's real window (Main.qml) driven as a listener would: clicks on named items once
/// pages stand still, keys, and the first-start walk in as a guest. Checks fail the running test.
class MainWindowDriver
{
public:
    /// Once per run, before any window: the accessibility bus joined, the program's look, and
    /// the backend client started against the local backend. Returns what went wrong, or an
    /// empty text.
    static QString startRun();

    MainWindowDriver();
    ~MainWindowDriver();

    /// Builds and shows the window and waits until it is active. False (the test has failed)
    /// when it could not.
    bool open();
    [[nodiscard]] QQuickWindow *window() const { return m_window.get(); }
    [[nodiscard]] QQuickItem *item(const QString &objectName) const;
    /// The objectName of the page on top of the navigator.
    [[nodiscard]] QString pageName() const;
    /// The desktop screen's feed, once it is built.
    [[nodiscard]] FeedBloc *feed() const;

    /// Waits for the page stack and popups to stand still and moves the mouse out of the way.
    bool settle();
    bool click(const QString &objectName);
    void key(int key, int modifiers = 0);
    /// Gives the named control the keyboard focus (which scrolls it into view) and presses Space.
    bool press(const QString &objectName);
    /// Pops the top page.
    void back();

    /// From the onboarding page through the sign-in page's "explore" and the welcome pages to
    /// the desktop screen with its feed loaded, as a guest in Europe with three topics. Each
    /// page is handed to visit (when set) before it is left.
    bool enterAsGuest(const std::function<void(const QString &)> &visit = {});
    /// Presses Listen on the feed's first card (focus and Space) and waits until the story plays.
    bool listenToFirstStory();

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_pages;
};
