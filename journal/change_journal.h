#pragma once
// The record of every configuration request sent, by any front: what went to which terminal,
// from where, what it said before and what answered. The session writes an entry as soon as the
// request has left, so that the record exists whatever happens next, and reads the entries back
// to offer an undo or to hand a site over.
#include "protocol/records.h"
#include "protocol/requests.h"

#include <optional>
#include <string>
#include <vector>

namespace ombrix::journal {

// The door whose terminal a request's terminal took over (`ombrix replace`): the old terminal's
// MAC and the door's name as the site file writes it.
struct Replaced {
    protocol::MacAddress mac{};
    std::string door;
};

struct ChangeRecord {
    std::string front;                            // "window", "ombrix set", "ombrix apply"
    std::optional<protocol::DeviceRecord> before; // the terminal as last listed, when it was
    protocol::ConfigSettings after;               // what the request carried
    bool shortRequest = false;
    std::vector<std::string> sentFrom;
    std::size_t successes = 0; // acknowledgements within the waits
    std::size_t failures = 0;
    std::optional<std::string> error;  // sending stopped early
    std::vector<std::string> undoes{}; // an undo: the times of the journal's entries it puts back
    std::string job{};                 // the same for every request of one change job (set, apply, assign, undo); empty
                                       // for a change of its own (the window's Alter)
    std::optional<Replaced> replaces{}; // a replacement: the door's terminal before
};

struct VerificationRecord {
    std::string front;
    protocol::MacAddress mac{};
    std::string result; // "verified", or why not
};

// The journal's entries, oldest first, each a line of JSON of an entry's shape, and how many lines
// could not be read so.
struct JournalReading {
    std::vector<std::string> lines;
    std::size_t unreadable = 0;
};

class ChangeJournal {
public:
    virtual ~ChangeJournal() = default;
    // Never throws: a journal that cannot be written says so its own way and the change goes on.
    virtual void recordChange(const ChangeRecord& change) = 0;
    virtual void recordVerification(const VerificationRecord& verification) = 0;
    // Never throws: a journal that cannot be read has no entries.
    virtual JournalReading read() const = 0;
};

} // namespace ombrix::journal
