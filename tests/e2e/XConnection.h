#pragma once

#include <cstdint>
#include <string>

struct _XDisplay;

namespace rankbrawl::e2e {

/// The driver's own connection to the virtual display, for what a window manager does and no
/// command-line tool of the display does without one: asking a window to close.
class XConnection {
public:
    /// Throws std::runtime_error when the display cannot be opened.
    explicit XConnection(const std::string& display);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    std::uint64_t Root() const;
    /// Sends the window the close request a window manager sends when its close button is
    /// pressed (WM_DELETE_WINDOW); false when the window does not take that request.
    bool RequestClose(std::uint64_t window);

private:
    _XDisplay* display_ = nullptr;
};

}  // namespace rankbrawl::e2e
