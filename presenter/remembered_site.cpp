#include "presenter/remembered_site.h"

#include "lists/replaced_file.h"
#include "lists/shown_text.h"
#include "protocol/latin1.h"

#include <fstream>

namespace ombrix::presenter {
namespace {

constexpr const char* KeptIn = "site-file";
constexpr std::size_t LongestPath = 4096; // bytes of UTF-8: more is no path this program kept

} // namespace

std::optional<std::filesystem::path> rememberedSiteFile(const std::filesystem::path& dataFolder) {
    std::ifstream file(dataFolder / KeptIn, std::ios::binary);
    if (!file) return std::nullopt;
    std::string line(LongestPath + 2, '\0');
    file.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<std::size_t>(file.gcount()));
    if (!line.ends_with('\n')) return std::nullopt; // cut short, or too long
    line.pop_back();
    if (line.ends_with('\r')) line.pop_back(); // written on a system that ends lines so
    if (line.empty() || line.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) return std::nullopt;
    if (!protocol::isValidUtf8(line)) return std::nullopt;
    return std::filesystem::path(std::u8string(line.begin(), line.end()));
}

bool rememberSiteFile(const std::filesystem::path& dataFolder, const std::filesystem::path& site, std::string& why) {
    const std::u8string utf8 = site.u8string();
    if (utf8.empty() || utf8.size() > LongestPath || utf8.find_first_of(u8"\n\r") != std::u8string::npos) {
        why = "the site file's path cannot be kept: " + lists::pathText(site);
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    lists::ReplacedFile file(dataFolder / KeptIn);
    if (!file.opened()) {
        why = "cannot write in " + lists::pathText(dataFolder);
        return false;
    }
    file.stream().write(reinterpret_cast<const char*>(utf8.data()), static_cast<std::streamsize>(utf8.size()));
    file.stream() << '\n';
    return file.commit(why);
}

} // namespace ombrix::presenter
