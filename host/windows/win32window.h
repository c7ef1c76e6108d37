#pragma once

#include "darktitlebar.h"

#include <windows.h>

#include <string>

namespace winhost {

/// A top-level window of the host's own class: created hidden at a DPI-scaled place and size,
/// themed, kept around one child content window. The Qt program does not need it (Qt makes
/// its window); a host without Qt does.
class Win32Window
{
public:
    explicit Win32Window(DwmAttributeSetter dwm = systemDwmSetter());
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    /// Origin and size in logical units, scaled by the DPI of the monitor nearest the origin.
    /// False when the window could not be created or handleCreate failed.
    bool createWindow(const std::wstring &title, POINT origin, SIZE size);
    void destroy();

    void setChildContent(HWND content);
    void setQuitOnClose(bool quit) { m_quitOnClose = quit; }
    [[nodiscard]] HWND handle() const { return m_window; }
    [[nodiscard]] HWND childContent() const { return m_child; }

    static constexpr wchar_t kClassName[] = L"TIDELARK_HOST_WINDOW";

protected:
    virtual LRESULT messageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool handleCreate() { return true; }
    virtual void handleDestroy() {}

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    DwmAttributeSetter m_dwm;
    HWND m_window = nullptr;
    HWND m_child = nullptr;
    bool m_quitOnClose = false;
};

} // namespace winhost
