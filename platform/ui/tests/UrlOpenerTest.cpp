/*
 * Checks which addresses OpenUrl passes to the installed opener and which it refuses, with a
 * recording opener in place of a real one.
 */
#include "UrlOpener.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(UrlOpener, OpensOnlyWebAndMailAddresses)
{
    RecordingUrlOpener opener;
    ScopedUrlOpener installed(opener);
    for (const char* url : {"http://example.com/a?b=1", "HTTPS://example.com", "mailto:desk@x.org"})
    {
        EXPECT_TRUE(OpenUrl(url)) << url;
    }
    for (const char* url :
         {"file:///etc/passwd", "/usr/bin/xterm", "calc.exe", "javascript:alert(1)", "http://",
          "http://x.com/\"; rm -rf ~", "http://x.com/a\nb", "mailto", "", "APP:Something",
          "ftp://x.com", "www.example.com"})
    {
        EXPECT_FALSE(OpenUrl(url)) << url;
    }
    // Only the three accepted addresses arrive, in call order and with their spelling kept,
    // including the upper-case scheme.
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{"http://example.com/a?b=1", "HTTPS://example.com",
                                        "mailto:desk@x.org"}));
}
