/*
 * Wraps one native window in an object and sends its messages to virtual handlers. createWindow
 * registers the shared window class on first use, scales the requested place and size, and passes
 * the object to CreateWindowExW. windowProc stores that pointer in the window's user data at
 * WM_NCCREATE, and later messages find the object there and go to messageHandler. The counter and
 * the flag at the top are shared by all objects and decide when the class is unregistered.
 */
#include "win32window.h"
#include "systemfunction.h"

#include <atomic>

namespace winhost {

namespace {

// Counts Win32Window objects, not open windows: an object counts from construction to destruction
// even if it has no window.
std::atomic<int> g_liveWindows = 0;
bool g_classRegistered = false;

double scaleNear(POINT point)
{
    // GetDpiForMonitor lives in shcore.dll from Windows 8.1 on; looked up so older systems
    // (and Wine builds without it) fall back to the system DPI.
    using GetDpiForMonitorFn = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    UINT dpiX = 96;
    UINT dpiY = 96;
    bool known = false;
    if (const HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
        if (const auto getDpi = systemFunction<GetDpiForMonitorFn>(shcore, "GetDpiForMonitor")) {
            const HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
            known = SUCCEEDED(getDpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &dpiX, &dpiY));
        }
        FreeLibrary(shcore);
    }
    if (!known) {
        const HDC screen = GetDC(nullptr);
        dpiX = screen ? static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX)) : 96;
        if (screen)
            ReleaseDC(nullptr, screen);
    }
    // 96 DPI is scale 1.0, so 144 DPI gives 1.5 and an origin of 10 becomes 15. A zero DPI falls
    // back to 1.0, which keeps the window from shrinking to nothing.
    return dpiX > 0 ? dpiX / 96.0 : 1.0;
}

void enableNonClientDpiScaling(HWND window)
{
    const HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableFn = BOOL(WINAPI *)(HWND);
    if (const auto enable = systemFunction<EnableFn>(user32, "EnableNonClientDpiScaling"))
        enable(window);
    FreeLibrary(user32);
}

} // namespace

Win32Window::Win32Window(DwmAttributeSetter dwm)
    : m_dwm(std::move(dwm))
{
    ++g_liveWindows;
}

Win32Window::~Win32Window()
{
    // Lowered before destroy(), so the last object sees zero there and unregisters the class once
    // its window is gone.
    --g_liveWindows;
    destroy();
}

bool Win32Window::createWindow(const std::wstring &title, POINT origin, SIZE size)
{
    // A second call replaces the old window. The class stays registered because this object is
    // still counted.
    destroy();
    if (!g_classRegistered) {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(101));
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        windowClass.lpszClassName = kClassName;
        g_classRegistered = RegisterClassExW(&windowClass) != 0;
    }
    const double scale = scaleNear(origin);
    // The last argument carries this object to WM_NCCREATE. That message sets m_window, so the
    // handlers can already run with a valid handle before CreateWindowExW returns.
    const HWND window =
        CreateWindowExW(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, static_cast<int>(origin.x * scale),
                        static_cast<int>(origin.y * scale), static_cast<int>(size.cx * scale),
                        static_cast<int>(size.cy * scale), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    applyTitleBarTheme(window, m_dwm);
    return handleCreate();
}

void Win32Window::destroy()
{
    if (m_window) {
        const HWND window = m_window;
        m_window = nullptr;
        // DestroyWindow sends WM_DESTROY before it returns. With the user data cleared, that
        // message goes to DefWindowProcW, so destroy() runs neither handleDestroy nor the quit
        // message, and no virtual call reaches an object under destruction.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    if (g_liveWindows == 0 && g_classRegistered) {
        UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
        g_classRegistered = false;
    }
}

void Win32Window::setChildContent(HWND content)
{
    m_child = content;
    if (!content || !m_window)
        return;
    SetParent(content, m_window);
    RECT client = {};
    GetClientRect(m_window, &client);
    MoveWindow(content, client.left, client.top, client.right - client.left, client.bottom - client.top, TRUE);
    SetFocus(content);
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_NCCREATE find no object in the user data and take the default
    // path at the end.
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        auto *self = static_cast<Win32Window *>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->m_window = window;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->messageHandler(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Window::messageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        // Reached when the window is destroyed other than through destroy(), for example after the
        // user closes it. Clearing the handle first keeps the destroy() call below from destroying
        // the same window again.
        m_window = nullptr;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        handleDestroy();
        destroy();
        if (m_quitOnClose)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        // Windows suggests a rectangle already sized for the new DPI. Moving the window to it
        // leads to WM_SIZE, which refits the child.
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (m_child) {
            RECT client = {};
            GetClientRect(window, &client);
            MoveWindow(m_child, client.left, client.top, client.right - client.left, client.bottom - client.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_child)
            SetFocus(m_child);
        return 0;
    default:
        if (isThemeChangeMessage(message, lParam)) {
            applyTitleBarTheme(window, m_dwm);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace winhost
