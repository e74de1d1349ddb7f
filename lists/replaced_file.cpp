#include "lists/replaced_file.h"

#include "lists/shown_text.h"

namespace ombrix::lists {

namespace fs = std::filesystem;

ReplacedFile::ReplacedFile(fs::path path) : m_path(std::move(path)) {
    m_part = m_path;
    m_part += ".part";
    // Text mode: lines end as the system ends them in text files (CRLF on Windows), as they do on
    // standard output.
    m_stream.open(m_part, std::ios::trunc);
}

ReplacedFile::~ReplacedFile() {
    if (m_stream.is_open()) m_stream.close();
    if (!m_done) {
        std::error_code ignored;
        fs::remove(m_part, ignored);
    }
}

bool ReplacedFile::commit(std::string& why) {
    m_stream.flush();
    const bool written = m_stream.is_open() && static_cast<bool>(m_stream);
    m_stream.close();
    if (!written) {
        why = "cannot write " + shownBytes(m_part.string());
        return false;
    }
    std::error_code error;
    fs::rename(m_part, m_path, error);
    if (error) {
        why = "cannot put " + shownBytes(m_path.string()) + " in place: " + error.message();
        return false;
    }
    m_done = true;
    return true;
}

} // namespace ombrix::lists
