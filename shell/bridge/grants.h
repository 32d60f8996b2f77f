// The permission set of the window `main` (`MainWindowGrants`) and the scope of
// the URL opener. Fixed at build time; there are no explicit denials.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "bridge.h"

namespace korvane::bridge {

inline constexpr std::string_view kMainWindowLabel = "main";

// Every command the window `main` may call, when it shows the shell's own
// content. Anything else is refused with `notAllowedByAcl`.
inline constexpr std::array<std::string_view, 5> kMainWindowGrants = {
    "showSaveDialog",   // the native save dialog
    "writeFileBytes",   // the native file write (paths: see SavedPaths)
    "openExternalUrl",  // the default handler, within kOpenUrlScope
    "message",          // the native message box behind window.alert
    "greet",            // the application's own command
};

// Addresses `openExternalUrl` may open; `*` matches any text and the
// comparison ignores letter case (so "MAILTO:" passes too).
inline constexpr std::array<std::string_view, 4> kOpenUrlScope = {
    "mailto:*",
    "tel:*",
    "http://*",
    "https://*",
};

// True when `request` comes from the window `main` showing the shell's own
// content and names a granted command.
bool isGranted(const Request& request);

// "Command {command} not allowed by ACL".
std::string notAllowedByAcl(std::string_view command);

// True when `url` matches one of kOpenUrlScope.
bool isUrlInScope(std::string_view url);

// Glob match where `*` stands for any run of characters, letters compared
// without regard to ASCII case.
bool globMatchIgnoringCase(std::string_view pattern, std::string_view text);

}  // namespace korvane::bridge
