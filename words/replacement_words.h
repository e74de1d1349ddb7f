#pragma once
// The words of a replacement (session/replacement.h): the pair proposed, the plan, and why nothing
// may be sent.
#include "session/replacement.h"
#include "words/audience.h"

#include <string>
#include <vector>

namespace ombrix::words {

// "Main entrance (line 2): 00 0E C6 00 00 0A replaced by 02 00 00 00 01 01", or without the door's
// name its MAC alone.
std::string replacementText(const session::Replacement& replacement);

// "one door is missing and one terminal is new: ..." with the pair, and how to send it.
std::vector<std::string> proposalLines(const session::Replacement& replacement, Audience audience);

// The window's question: the replacement, the settings sent, and the site file's line after it.
std::vector<std::string> replacementQuestion(const session::Replacement& replacement, const std::string& lineAfter,
                                             int line);

// Why the replacement sends nothing, a line each, ending "the replacement was refused; nothing was
// sent"; nothing when it may be sent. `site` is the site file's rows, for "did you mean".
std::vector<std::string> replacementRefusalLines(const session::Replacement& replacement,
                                                 const std::vector<session::BatchEntry>& site, Audience audience);

} // namespace ombrix::words
