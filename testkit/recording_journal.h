#pragma once
// A journal of changes that keeps its entries in memory.
#include "session/change_journal.h"

#include <vector>

namespace ombrix::testing {

class RecordingJournal final : public session::ChangeJournal {
public:
    std::vector<session::ChangeRecord> changes;
    std::vector<session::VerificationRecord> verifications;
    void recordChange(const session::ChangeRecord& change) override { changes.push_back(change); }
    void recordVerification(const session::VerificationRecord& verification) override {
        verifications.push_back(verification);
    }
};

} // namespace ombrix::testing
