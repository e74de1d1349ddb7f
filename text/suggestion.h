#pragma once
// "Did you mean": the nearest of some names to a word the user typed.
#include <string>
#include <vector>

namespace ombrix::text {

// "; did you mean \"scan\"?" for the nearest candidate close enough (an edit distance of at most
// half the word's length, two at least, adjacent swaps counted once), or nothing.
std::string suggestion(const std::string& word, const std::vector<std::string>& candidates);

} // namespace ombrix::text
