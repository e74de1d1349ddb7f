// The addresses a URL opener hands to the system: exactly what the device table writes.
#include "platform/web_page_address.h"

#include <gtest/gtest.h>

namespace ombrix::platform {
namespace {

TEST(WebPageAddress, OnlyTheTablesOwnFormPasses) {
    for (const char* url :
         {"http://192.168.0.66:80", "http://0.0.0.0:0", "http://255.255.255.255:65535", "http://10.51.1.10:8080"}) {
        EXPECT_TRUE(isWebPageAddress(url)) << url;
    }
    for (const char* url : {"", "http://", "https://10.0.0.1:80", "file:///etc/passwd", "http://10.0.0.1",
                            "http://10.0.0.1:", "http://10.0.0.256:80", "http://10.0.0.1:65536", "http://10.0.01.1:80",
                            "http://10.0.0.1:80/x", "http://10.0.0.1:80 --flag", "http://host:80", "http://1.2.3:80",
                            "http://1.2.3.4.5:80", "HTTP://1.2.3.4:80", "http://1.2.3.4:-1", "http://1.2.3.4:99999"}) {
        EXPECT_FALSE(isWebPageAddress(url)) << url;
    }
}

} // namespace
} // namespace ombrix::platform
