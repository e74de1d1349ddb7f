#pragma once
// The site file a user opened last, kept in their data folder so that the window opens it again
// the next time. One line: the path in UTF-8, whatever the system's code page. Beside it, where
// the user left the Site window: one line, its frame's left, top, width and height.
#include "design/window_design.h"

#include <filesystem>
#include <optional>
#include <string>

namespace ombrix::presenter {

// The path kept in `dataFolder`; nullopt when none is kept or what is kept is no path.
std::optional<std::filesystem::path> rememberedSiteFile(const std::filesystem::path& dataFolder);

// Keeps `site` in `dataFolder` (made when missing); false after saying why in `why`.
bool rememberSiteFile(const std::filesystem::path& dataFolder, const std::filesystem::path& site, std::string& why);

// The Site window's frame kept in `dataFolder`; nullopt when none is kept or what is kept is no frame.
std::optional<design::Rect> rememberedSiteWindow(const std::filesystem::path& dataFolder);

// Keeps the Site window's `frame` in `dataFolder` (made when missing); false after saying why.
bool rememberSiteWindow(const std::filesystem::path& dataFolder, const design::Rect& frame, std::string& why);

} // namespace ombrix::presenter
