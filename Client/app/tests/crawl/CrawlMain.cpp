// The crawl's program: the window tests' offscreen application, watched for events delivered
// to destroyed objects (WatchedApplication.h).
#include "TestApplication.h"
#include "WatchedApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    platform::test::PrepareTestApplication(argc, argv);
    robot::WatchedApplication app(argc, argv);
    platform::test::SetUpTestApplication();
    return RUN_ALL_TESTS();
}
