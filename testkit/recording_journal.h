#pragma once
// A journal of changes that keeps its entries in memory.
#include "journal/change_journal.h"

#include <vector>

namespace ombrix::testing {

class RecordingJournal final : public journal::ChangeJournal {
public:
    std::vector<journal::ChangeRecord> changes;
    std::vector<journal::VerificationRecord> verifications;
    void recordChange(const journal::ChangeRecord& change) override { changes.push_back(change); }
    void recordVerification(const journal::VerificationRecord& verification) override {
        verifications.push_back(verification);
    }
    // What a reading finds: the lines a test puts here.
    journal::JournalReading reading;
    journal::JournalReading read() const override { return reading; }
};

} // namespace ombrix::testing
