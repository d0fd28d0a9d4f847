// Hotkey and alert files through the XML reader: load, walk every element, look values up.
#include "CXmlFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

// The input goes through a temporary file because the reader is driven by path; a short write ends
// the run, since the file would no longer hold the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/xmlfuzzXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) != static_cast<ssize_t>(size))
    {
        close(fd);
        unlink(path);
        return 0;
    }
    close(fd);
    CXmlFile file;
    file.ReadFile(path);
    // Only the text held by file is used from here on, so a crash in the walk leaves no temporary
    // file behind.
    unlink(path);
    const char* text = file.GetText();
    if (!text)
        return 0;

    // The extra byte keeps the buffer non-empty for an empty input.
    std::vector<char> buffer(size + 1);
    char name[32];
    int pos = 0;
    while (XmlNextElement(text, pos, name, sizeof name) > 0)
    {
        // Starts at 0 for each name and leaves pos, which drives the walk, untouched.
        int at = 0;
        XmlGetElement(text, name, at, buffer.data(), buffer.size());
        XmlTrimBlanks(buffer.data());
    }
    char value[64];
    XmlFindValue(text, "Item", "Key", "K", "Value", value, sizeof value);
    XmlFindValue(text, "g", "k", "", "v", value, 3);
    return 0;
}
