// Window tests run under Qt's offscreen platform with one fixed font (TestApplication.h).
#include "TestApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    platform::test::PrepareTestApplication(argc, argv);
    QApplication app(argc, argv);
    platform::test::SetUpTestApplication();
    return RUN_ALL_TESTS();
}
