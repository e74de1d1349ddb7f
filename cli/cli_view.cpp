/*
 * Hands each collected text over once and redraws a sweep's progress in place.
 */
#include "cli/cli_view.h"

#include <utility>

namespace ombrix::cli {

std::vector<std::string> CliView::takeMessages() { return std::exchange(m_messages, {}); }

std::vector<std::string> CliView::takeExceptions() { return std::exchange(m_exceptions, {}); }

void CliView::setProgress(int position) {
    if (!m_showProgress) return;
    if (position == 0) {
        m_progress << "\r\033[K" << std::flush;
        return;
    }
    // The target ends in ".0" during a sweep, so dropping its last character lets position 37 show
    // as ".37".
    m_progress << "\rsweeping " << m_target.substr(0, m_target.size() - 1) << position << "  (" << position
               << " of 255)" << std::flush;
}

} // namespace ombrix::cli
