#pragma once
// Whether the window can reach a display before Qt tries (without one, Qt's display plugins
// abort the process), and which display server it takes when there are two.

#include <string_view>

// Whether a platform request in the form of QT_QPA_PLATFORM (names separated by ";", each
// with options after ":") names only plugins that need a display server (xcb, wayland...);
// an empty request is Qt's default, xcb.
bool NeedsDisplayServer(std::string_view platforms);

// True when the platform asked for ("-platform NAME" on the command line, else
// QT_QPA_PLATFORM) needs a display server and neither DISPLAY nor WAYLAND_DISPLAY is set.
bool DisplayMissing(int argc, char* argv[]);

// Under Wayland with XWayland at hand (DISPLAY set) and no platform asked for, asks Qt for X11
// (QT_QPA_PLATFORM=xcb), where the window can place itself and keep its position; true when it
// did. WithdrawPlatformRequest takes the request back once Qt has chosen, so that programs
// started from the window choose for themselves.
bool RequestX11(int argc, char* argv[]);
void WithdrawPlatformRequest();
