#pragma once
// The small install folder the tests of framed replies share: a file of every type the
// server answers, pages that fail in each way, and files with a known time.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace pelmora::testing {

inline constexpr int64_t kFramedSiteFileTime = 1767225600; // Thu, 01 Jan 2026 00:00:00 GMT

inline void WriteFramedSite(const TempFolder& f) {
    f.Write("style.css", "body { color: #123; }\r\n");
    f.Write("notes.txt", "caf\xE9\r\n");
    f.Write("trans.js", "var x = 1;\r\n");
    f.Write("empty.txt", "");
    f.Write("index.htm", "<title>Care</title><!--#include file=\"inc/head.htm\" -->");
    f.Write("inc/head.htm", "<p>H</p>");
    f.Write("broken.htm", "<!--#include file=\"gone.htm\"-->");
    f.Write("sub/page.htm", "<div method=qvo.welcome()></div>!"); // sub/ has no welcome.htm
    f.Write("img/a.gif", std::string("GIF89a\0\xFF\r\n", 10));
    f.Write("img/photo.jpg", std::string(500000, 'J'));
    f.Write("img/big.gif", std::string(500001, 'B'));
    f.Write("favicon.ico", "ICO");
    std::filesystem::create_directories(f / "folder.txt");
    std::filesystem::create_symlink("loop.txt", f / "loop.txt");
    for (const char* file : {"style.css", "img/a.gif", "img/photo.jpg"}) {
        const timespec times[2] = {{kFramedSiteFileTime, 0}, {kFramedSiteFileTime, 0}};
        ::utimensat(AT_FDCWD, (f / file).c_str(), times, 0);
    }
}

} // namespace pelmora::testing
