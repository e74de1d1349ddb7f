#pragma once
// Who reads the words: advice and refusals that name an option or a command say so only on the
// command line; in a window they name the window's own controls.

namespace ombrix::words {

enum class Audience { CommandLine, Window };

} // namespace ombrix::words
