/*
 * Checks the loading of an XML file and the functions that search its text. Loading drops the line
 * breaks and indentation between elements. The searches keep their place in a position the caller
 * passes in, which each successful call moves past the element it found, so repeated calls walk
 * through the text.
 */
#include "CXmlFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string Load(const std::string& bytes)
{
    std::string path = testing::TempDir() + "xml-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml";
    // Binary mode keeps \r\n as given. The temporary stream closes at the end of this statement,
    // so the bytes are in the file before ReadFile opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    CXmlFile file;
    EXPECT_TRUE(file.ReadFile(path));
    std::remove(path.c_str());
    // A std::string must not be built from a null pointer, so a missing text gets a visible
    // marker.
    return file.GetText() ? file.GetText() : "<null>";
}

} // namespace

TEST(XmlFile, ReadsCrLfAndLfFilesAlike)
{
    EXPECT_EQ(Load("<a>\r\n\t<b>1</b>\r\n</a>\r\n"), "<a><b>1</b></a>");
    EXPECT_EQ(Load("<a>\n\t<b>1</b>\n</a>\n"), "<a><b>1</b></a>");
    CXmlFile missing;
    EXPECT_FALSE(missing.ReadFile("/nonexistent/hotkey.xml"));
    EXPECT_EQ(missing.GetText(), nullptr);
}

TEST(XmlGetElement, StepsThroughElementsAndBoundsTheCopy)
{
    const char* text = "<x>12</x><x>34</x>";
    char value[16];
    int pos = 0;
    // The result is the position after the closing tag: <x>12</x> has 9 characters, the second
    // element ends at 18. -1 means no further element.
    EXPECT_EQ(XmlGetElement(text, "x", pos, value, sizeof value), 9);
    EXPECT_STREQ(value, "12");
    EXPECT_EQ(XmlGetElement(text, "x", pos, value, sizeof value), 18);
    EXPECT_STREQ(value, "34");
    EXPECT_EQ(XmlGetElement(text, "x", pos, value, sizeof value), -1);

    pos = 0;
    char small[3];
    XmlGetElement("<x>1234</x>", "x", pos, small, sizeof small);
    // Two characters and the terminating zero fit into 3 bytes.
    EXPECT_STREQ(small, "12");
    EXPECT_EQ(XmlGetElement(nullptr, "x", pos, value, sizeof value), 0);
}

// Guards the closing tag being searched from the start: "</x><x>" gave a negative length.
TEST(XmlGetElement, FindsTheClosingTagAfterTheOpeningOne)
{
    char value[16];
    int pos = 0;
    // The stray </x> is passed over: 4 + 3 + 1 + 4 = 12.
    EXPECT_EQ(XmlGetElement("</x><x>5</x>", "x", pos, value, sizeof value), 12);
    EXPECT_STREQ(value, "5");
    pos = 0;
    EXPECT_EQ(XmlGetElement("</x><x>", "x", pos, value, sizeof value), -1);
}

TEST(XmlNextElement, NamesTheNextElementAndSkipsPastIt)
{
    const char* text = "<k>1</k><v>2</v><w>";
    char name[8];
    int pos = 0;
    EXPECT_EQ(XmlNextElement(text, pos, name, sizeof name), 8);
    EXPECT_STREQ(name, "k");
    EXPECT_EQ(XmlNextElement(text, pos, name, sizeof name), 16);
    EXPECT_STREQ(name, "v");
    // <w> is never closed, so it does not count as an element.
    EXPECT_EQ(XmlNextElement(text, pos, name, sizeof name), -1);
}

TEST(XmlTrimBlanks, SqueezesBlanks)
{
    char text[] = "  a   b  ";
    // Works in place and returns the new length.
    EXPECT_EQ(XmlTrimBlanks(text), 3);
    EXPECT_STREQ(text, "a b");
}

TEST(XmlFindValue, FindsTheValueOfTheGroupWithTheKey)
{
    const char* text = "<g><k> K1 </k><v>x</v></g><g><k>K2</k><v> y </v></g>";
    char value[8];
    // Blanks around keys and values are trimmed, so "K1" matches " K1 ".
    EXPECT_TRUE(XmlFindValue(text, "g", "k", "K2", "v", value, sizeof value));
    EXPECT_STREQ(value, "y");
    EXPECT_TRUE(XmlFindValue(text, "g", "k", "K1", "v", value, sizeof value));
    EXPECT_STREQ(value, "x");
    // Guards the last group's value being left behind when no key matches.
    EXPECT_FALSE(XmlFindValue(text, "g", "k", "K3", "v", value, sizeof value));
    EXPECT_STREQ(value, "");
    // A group without a value does not borrow the previous group's.
    EXPECT_TRUE(XmlFindValue("<g><k>A</k><v>1</v></g><g><k>B</k></g>", "g", "k", "B", "v", value,
                             sizeof value));
    // The key was found, so the result is true although the value is empty.
    EXPECT_STREQ(value, "");
}
