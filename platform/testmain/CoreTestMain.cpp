// Tests of code that is driven by Qt's event loop but shows nothing run under a
// QCoreApplication.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    // As the programs do: numbers in the C locale whatever the machine's language.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
