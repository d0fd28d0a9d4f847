// Window tests run under Qt's offscreen platform with one fixed font, so geometry checks do
// not depend on the machine's display or font configuration.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // As the programs do: numbers in the C locale whatever the machine's language.
    std::setlocale(LC_NUMERIC, "C");
    const char* pinned = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    int id = QFontDatabase::addApplicationFont(pinned);
    if (id >= 0)
    {
        QFont font(QFontDatabase::applicationFontFamilies(id).value(0), 9);
        QApplication::setFont(font);
    }
    return RUN_ALL_TESTS();
}
