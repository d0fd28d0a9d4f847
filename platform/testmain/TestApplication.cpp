#include "TestApplication.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace platform::test {

void PrepareTestApplication(int& argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
}

void SetUpTestApplication()
{
    // As the programs do: numbers in the C locale whatever the machine's language.
    std::setlocale(LC_NUMERIC, "C");
    const char* pinned = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    int id = QFontDatabase::addApplicationFont(pinned);
    if (id >= 0)
    {
        QFont font(QFontDatabase::applicationFontFamilies(id).value(0), 9);
        QApplication::setFont(font);
    }
}

} // namespace platform::test
