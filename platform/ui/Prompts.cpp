/*
 * Routes prompts to the service installed in g_prompts, or to a scripted default when there is
 * none. Message boxes pass through the thread's box queue first, while a file request goes
 * straight to the service once the remembered folder is filled in. The button table turns a type
 * word into names, answers and a default, and the Qt service builds its boxes from the same
 * lookups.
 */
#include "Prompts.h"

#include "BoxQueue.h"
#include "ScriptedPrompts.h"

#include <array>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

std::atomic<Prompts*> g_prompts{nullptr};

ScriptedPrompts& DefaultPrompts()
{
    // Never destroyed: prompts may come from static destructors at exit.
    static ScriptedPrompts* prompts = new ScriptedPrompts;
    return *prompts;
}

struct ButtonSet
{
    std::string_view names;
    std::array<int, 3> answers;
    size_t count;
};

// Type values 6 to 15 pass the mask but have no row, and are treated as a plain OK box.
const ButtonSet& SetOf(unsigned type)
{
    static const std::array<ButtonSet, 6> sets = {{
        {"OK", {IDOK, 0, 0}, 1},
        {"OK,Cancel", {IDOK, IDCANCEL, 0}, 2},
        {"Abort,Retry,Ignore", {IDABORT, IDRETRY, IDIGNORE}, 3},
        {"Yes,No,Cancel", {IDYES, IDNO, IDCANCEL}, 3},
        {"Yes,No", {IDYES, IDNO, 0}, 2},
        {"Retry,Cancel", {IDRETRY, IDCANCEL, 0}, 2},
    }};
    unsigned index = type & MB_TYPEMASK;
    return sets[index < sets.size() ? index : 0];
}

std::string& FileFolderStore()
{
    static std::string* folder = new std::string;
    return *folder;
}

} // namespace

void SetFileFolder(std::string folder)
{
    FileFolderStore() = std::move(folder);
}

const std::string& FileFolder()
{
    return FileFolderStore();
}

bool ChooseFile(FileRequest request, std::string& path)
{
    // An absolute initial file already names its folder, so the remembered one is not added to it.
    if (request.initialFolder.empty() && request.initialFile.rfind('/', 0) != 0)
        request.initialFolder = FileFolder();
    if (!GetPrompts().ChooseFile(request, path))
        return false;
    // The slash is kept, so /a/b.txt gives /a/ and a file in the root gives / rather than an empty
    // folder.
    if (const size_t slash = path.rfind('/'); slash != std::string::npos)
        SetFileFolder(path.substr(0, slash + 1));
    return true;
}

Prompts& GetPrompts()
{
    Prompts* prompts = g_prompts.load();
    return prompts ? *prompts : DefaultPrompts();
}

void SetPrompts(Prompts* prompts)
{
    g_prompts.store(prompts);
}

// The swap reads the old pointer and installs the new one in one step. Nested scopes must end in
// reverse order, since each puts back what it found, which may be null.
ScopedPrompts::ScopedPrompts(Prompts& prompts) : m_previous(g_prompts.exchange(&prompts)) {}

ScopedPrompts::~ScopedPrompts()
{
    g_prompts.store(m_previous);
}

int MessageBox(std::string_view text, std::string_view caption, unsigned type)
{
    return BoxQueue::ForThread().Ask(text, caption, type);
}

int ServerMessageBox(std::string_view text, std::string_view caption)
{
    return BoxQueue::ForThread().Ask(text, caption, MB_OK, true);
}

std::string_view ButtonsOf(unsigned type)
{
    return SetOf(type).names;
}

size_t ButtonCount(unsigned type)
{
    return SetOf(type).count;
}

int ButtonAnswer(unsigned type, size_t index)
{
    const ButtonSet& set = SetOf(type);
    return index < set.count ? set.answers[index] : 0;
}

int DefaultAnswer(unsigned type)
{
    // MB_DEFBUTTON2 is 0x100, so the shift gives index 1, and MB_YESNO with it answers IDNO. An
    // index past the set, such as MB_DEFBUTTON3 with two buttons, falls back to the first.
    size_t index = (type & MB_DEFMASK) >> 8;
    return ButtonAnswer(type, index < ButtonCount(type) ? index : 0);
}

std::string ToQtFilter(std::string_view filter)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    // "A|*.a||" splits into "A", "*.a" and one empty part, which has no partner and so forms no
    // pair below.
    while (start < filter.size())
    {
        size_t bar = filter.find('|', start);
        if (bar == std::string_view::npos)
            bar = filter.size();
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::string result;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
    {
        if (parts[i].empty())
            break;
        if (!result.empty())
            result += ";;";
        result += parts[i];
        // Qt reads the patterns from the brackets, separated by spaces, so a name without them
        // gets them added: "Text|*.txt;*.log" becomes "Text (*.txt *.log)".
        if (parts[i].find('(') == std::string_view::npos)
        {
            std::string patterns(parts[i + 1]);
            for (char& c : patterns)
            {
                if (c == ';')
                    c = ' ';
            }
            result += " (" + patterns + ")";
        }
    }
    return result;
}

} // namespace platform
