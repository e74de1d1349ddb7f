// The files a document opener hands to the desktop: a page the program saved, nothing else.
#include "platform/document_opener.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace ombrix::platform {
namespace {

TEST(OpenableDocument, OnlyAnExistingPageByItsFullPathPasses) {
    namespace fs = std::filesystem;
    // The ü puts a non-ASCII folder into each full path, and the random suffix keeps parallel runs
    // out of each other's files.
    const fs::path folder =
        fs::temp_directory_path() / (fs::path(u8"ombrix-\u00fcbergabe-") += std::to_string(std::random_device{}()));
    // A folder with a page's extension, which a check of the name alone would let through.
    fs::create_directories(folder / "folder.html");
    for (const char* name : {"report.html", "REPORT.HTM", "r\u00e9sum\u00e9.html", "-rf.html", "report.txt",
                             "report.exe", "report.html.lnk", "report.desktop", "report"}) {
        // The cast has the bytes read as UTF-8; a plain char string would go through the narrow
        // encoding on Windows. The temporary stream closes at the semicolon, so the file is
        // complete before it is checked.
        std::ofstream(folder / fs::path(reinterpret_cast<const char8_t*>(name))) << "<p>x</p>";
    }
    for (const char* name : {"report.html", "REPORT.HTM", "r\u00e9sum\u00e9.html", "-rf.html"}) {
        EXPECT_TRUE(isOpenableDocument(folder / fs::path(reinterpret_cast<const char8_t*>(name)))) << name;
    }
    for (const char* name :
         {"report.txt", "report.exe", "report.html.lnk", "report.desktop", "report", "folder.html", "gone.html"}) {
        EXPECT_FALSE(isOpenableDocument(folder / name)) << name;
    }
    EXPECT_FALSE(isOpenableDocument("report.html")) << "a relative name";
    EXPECT_FALSE(isOpenableDocument(""));
    fs::remove_all(folder);
}

} // namespace
} // namespace ombrix::platform
