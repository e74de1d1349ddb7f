#pragma once
// A file written beside its final name and renamed into place once whole, so a write that fails
// halfway never replaces a good file or leaves half of one under the chosen name. The file beside
// it has a name of its own (NAME.<random>.part), made only where nothing is, so no link planted
// there is followed. When the chosen name is a symbolic link, the file it points to is replaced
// and the link stays. What is not put in place is removed.
#include <filesystem>
#include <fstream>
#include <string>

namespace ombrix::files {

// How the lines of what is written end: as the system ends them in text files (CRLF on Windows,
// as on standard output), or byte for byte as given (a file of the user's edited in place).
enum class LineEnds { System, AsGiven };

class ReplacedFile {
public:
    explicit ReplacedFile(std::filesystem::path path, LineEnds ends = LineEnds::System);
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    bool opened() const { return m_stream.is_open(); }
    std::ostream& stream() { return m_stream; }
    // Whether the file is whole and in place; `why` says what went wrong.
    bool commit(std::string& why);

    // The two steps of commit: the file whole on the disk beside its name, then put in place.
    bool finish(std::string& why);
    bool putInPlace(std::string& why);
    // Whether the chosen name can take the file (it is no folder).
    bool canTakeItsPlace(std::string& why) const;

private:
    std::filesystem::path m_path; // where it goes: the chosen name, or the file a link there points to
    std::filesystem::path m_part;
    std::ofstream m_stream;
    bool m_done = false;
};

// Two files that belong together (a report's terminals and its changes): both in place or, when
// either cannot be written, neither. Should the second's rename fail after the first's (the
// system's last word), `why` says plainly that only the first is new.
bool commitBoth(ReplacedFile& first, ReplacedFile& second, std::string& why);

} // namespace ombrix::files
