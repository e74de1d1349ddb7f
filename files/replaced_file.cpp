/*
 * Writes through a temporary file and renames it over the destination as the last step. The
 * constructor settles the real destination and reserves a name beside it, finish() flushes and
 * closes the stream, and putInPlace() renames; the destructor removes the temporary file unless
 * the rename succeeded. commit() runs these steps for one file, and commitBoth() interleaves them
 * for two.
 */
#include "files/replaced_file.h"

#include "platform/locked_file.h"
#include "text/shown_text.h"

#include <random>

namespace ombrix::files {

namespace fs = std::filesystem;

namespace {

constexpr int NameTries = 16;

// The link's file when the chosen name is a symbolic link, else the name itself.
fs::path placeOf(const fs::path& chosen) {
    std::error_code error;
    if (!fs::is_symlink(chosen, error)) return chosen;
    // weakly_canonical also accepts a path whose last parts do not exist; on an error the chosen
    // name is used unresolved.
    const fs::path target = fs::weakly_canonical(chosen, error);
    return error ? chosen : target;
}

// A new file beside `path`, made by this program alone; empty when none could be made.
fs::path newFileBeside(const fs::path& path) {
    std::random_device random;
    for (int i = 0; i < NameTries; ++i) {
        // Appended piece by piece: GCC 12 for Windows misreads "." + number + ".part" as
        // overlapping copies.
        std::string suffix = ".";
        suffix += std::to_string(random() % 1'000'000'000u);
        suffix += ".part";
        fs::path part = path;
        part += suffix;
        if (platform::createExclusively(part)) return part;
    }
    return {};
}

} // namespace

ReplacedFile::ReplacedFile(fs::path path, LineEnds ends) : m_path(placeOf(path)) {
    m_part = newFileBeside(m_path);
    // Without a name the stream stays closed, which opened() and finish() report.
    if (m_part.empty()) return;
    m_stream.open(m_part, ends == LineEnds::AsGiven ? std::ios::trunc | std::ios::binary : std::ios::trunc);
}

ReplacedFile::~ReplacedFile() {
    // Closed before the removal, since Windows does not normally remove a file this stream still
    // holds open.
    if (m_stream.is_open()) m_stream.close();
    if (!m_done && !m_part.empty()) {
        std::error_code ignored;
        fs::remove(m_part, ignored);
    }
}

bool ReplacedFile::finish(std::string& why) {
    if (!m_stream.is_open()) {
        why = "cannot write beside " + text::pathText(m_path);
        return false;
    }
    m_stream.flush();
    const bool written = static_cast<bool>(m_stream);
    // Closed here so the rename does not meet an open file. A second finish() would find the
    // stream closed and return false.
    m_stream.close();
    if (!written) why = "cannot write " + text::pathText(m_part);
    return written;
}

bool ReplacedFile::canTakeItsPlace(std::string& why) const {
    std::error_code error;
    if (!fs::is_directory(m_path, error)) return true;
    why = "cannot put " + text::pathText(m_path) + " in place: a folder has that name";
    return false;
}

bool ReplacedFile::putInPlace(std::string& why) {
    std::error_code error;
    fs::rename(m_part, m_path, error);
    if (error) {
        why = "cannot put " + text::pathText(m_path) + " in place: " + error.message();
        return false;
    }
    m_done = true;
    return true;
}

bool ReplacedFile::commit(std::string& why) { return finish(why) && canTakeItsPlace(why) && putInPlace(why); }

bool commitBoth(ReplacedFile& first, ReplacedFile& second, std::string& why) {
    if (!first.finish(why) || !second.finish(why)) return false;
    // Both names are checked before either rename, because the first rename is not undone when the
    // second fails.
    if (!first.canTakeItsPlace(why) || !second.canTakeItsPlace(why)) return false;
    if (!first.putInPlace(why)) return false;
    if (second.putInPlace(why)) return true;
    why += "; the first file was put in place and the second was not, so the two do not belong together";
    return false;
}

} // namespace ombrix::files
