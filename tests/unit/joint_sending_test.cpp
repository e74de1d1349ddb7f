// A change sent from every usable address at once: every endpoint open before the request leaves,
// one wait that ends once the acknowledgements went quiet (or at its limit when none came), and
// an address whose endpoint fails left out, named, while the others still send.
#include "discovery/joint_sending.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"
#include "testkit/local_addresses.h"

#include <gtest/gtest.h>

#include <numeric>

namespace ombrix::discovery {
namespace {

using namespace ombrix::testing;

struct SendingRig {
    RecordingEndpointMaker endpoints;
    RecordingPause pause;
    JointSending sending{endpoints, pause};
    LocalAddressTable addresses = localAddresses({"10.0.0.1", NoAddress, "10.0.1.1"});
    const protocol::Bytes request = protocol::Bytes(34, 0x01);

    int waited() const { return std::accumulate(pause.pauses.begin(), pause.pauses.end(), 0); }
};

TEST(JointSending, AcknowledgementsEndTheWaitOnceTheyGoQuietAndSilenceWaitsItOut) {
    struct Case {
        const char* what;
        std::vector<protocol::Bytes> answers;
        std::size_t acknowledgements;
        int waited;
    };
    const Case cases[] = {
        {"acknowledged", {acknowledgement(0x03)}, 2, JointSending::QuietMs + JointSending::SliceMs},
        {"silent", {}, 0, 300},
    };
    for (const auto& c : cases) {
        SendingRig rig;
        rig.endpoints.answersTo["10.0.0.1"] = c.answers;
        rig.endpoints.answersTo["10.0.1.1"] = c.answers;
        const auto result = rig.sending.send(rig.addresses, rig.request, 300);
        EXPECT_EQ(result.sentFrom, (std::vector<std::string>{"10.0.0.1", "10.0.1.1"})) << c.what;
        EXPECT_EQ(result.acknowledgements.size(), c.acknowledgements) << c.what;
        EXPECT_EQ(rig.waited(), c.waited) << c.what;
        EXPECT_FALSE(result.error) << c.what;
        // Both endpoints are open before the first request leaves.
        EXPECT_EQ(rig.endpoints.calls[0], "10.0.0.1: open 10.0.0.1") << c.what;
        EXPECT_EQ(rig.endpoints.calls[1], "10.0.1.1: open 10.0.1.1") << c.what;
        EXPECT_EQ(rig.endpoints.calls[2], "10.0.0.1: broadcast 34 5051") << c.what;
    }
}

TEST(JointSending, AnAddressWhoseEndpointFailsIsLeftOutAndNamedWhileTheOthersSend) {
    SendingRig rig;
    rig.endpoints.answersTo["10.0.1.1"] = {acknowledgement(0x03)};
    rig.endpoints.failOn = "10.0.0.1: broadcast";
    const auto result = rig.sending.send(rig.addresses, rig.request, 300);
    EXPECT_EQ(result.sentFrom, std::vector<std::string>{"10.0.1.1"});
    ASSERT_TRUE(result.error);
    EXPECT_NE(result.error->find("Cannot bind"), std::string::npos);
    EXPECT_EQ(result.acknowledgements.size(), 1u);

    rig.endpoints.failOn = "10.0.";
    const auto none = rig.sending.send(rig.addresses, rig.request, 300);
    EXPECT_TRUE(none.sentFrom.empty());
    EXPECT_TRUE(none.error);
}

} // namespace
} // namespace ombrix::discovery
