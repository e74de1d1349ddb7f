#pragma once
// A file written beside its final name (NAME.part) and renamed into place once whole, so a write
// that fails halfway never replaces a good file or leaves half of one under the chosen name. What
// is not committed is removed.
#include <filesystem>
#include <fstream>
#include <string>

namespace ombrix::lists {

class ReplacedFile {
public:
    explicit ReplacedFile(std::filesystem::path path);
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    bool opened() const { return m_stream.is_open(); }
    std::ostream& stream() { return m_stream; }
    // Whether the file is whole and in place; `why` says what went wrong.
    bool commit(std::string& why);

private:
    std::filesystem::path m_path;
    std::filesystem::path m_part;
    std::ofstream m_stream;
    bool m_done = false;
};

} // namespace ombrix::lists
