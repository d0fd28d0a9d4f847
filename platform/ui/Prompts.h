#pragma once
// The prompt service: the one way the program asks the user something. The program installs
// the Qt implementation at start-up; tests install a ScriptedPrompts, which answers from a
// queue and never blocks. With nothing installed, a scripted service with an empty queue
// answers every prompt with its default.

#include <functional>
#include <string>
#include <string_view>

// Message box button sets, icons and default-button choices (the type word).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_TYPEMASK = 0xF;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONMASK = 0xF0;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;

// Answers of message boxes and modal dialogs.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// File dialog flags the callers pass (others are accepted and ignored).
constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;
constexpr unsigned OFN_HIDEREADONLY = 0x4;
constexpr unsigned OFN_ALLOWMULTISELECT = 0x200;
constexpr unsigned OFN_PATHMUSTEXIST = 0x800;
constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;

namespace platform {

struct FileRequest
{
    bool open = true; // false: a save dialog
    unsigned flags = 0;
    std::string title;
    std::string filter; // "Name (*.ext)|*.ext|...||"
    std::string defaultExt;
    std::string initialFile;
    std::string initialFolder;
};

struct FolderRequest
{
    std::string title;
    std::string initialFolder;
};

// A modal dialog: its title and how to run it for real (the widget's exec()). dialog is the
// widget itself, handed to a test's scripted action.
struct ModalRequest
{
    std::string title;
    std::function<int()> exec;
    void* dialog = nullptr;
};

class Prompts
{
public:
    virtual ~Prompts() = default;
    // The answer: one of the ID constants of the type's button set.
    virtual int MessageBox(std::string_view text, std::string_view caption, unsigned type) = 0;
    // True with the chosen path; false when cancelled.
    virtual bool ChooseFile(const FileRequest& request, std::string& path) = 0;
    virtual bool ChooseFolder(const FolderRequest& request, std::string& path) = 0;
    // The dialog's result (IDOK, IDCANCEL or its own end code).
    virtual int RunModal(const ModalRequest& request) = 0;
    // Changes the text of the informative box this service shows now (the box queue counted
    // another one like it in); nothing when none is open.
    virtual void ReviseMessageBox(std::string_view text) { (void)text; }
};

Prompts& GetPrompts();
// Installs prompts (not owned); null restores the default.
void SetPrompts(Prompts* prompts);

// Installs a prompt service for the life of a scope and restores the previous one.
class ScopedPrompts
{
public:
    explicit ScopedPrompts(Prompts& prompts);
    ~ScopedPrompts();
    ScopedPrompts(const ScopedPrompts&) = delete;
    ScopedPrompts& operator=(const ScopedPrompts&) = delete;

private:
    Prompts* m_previous;
};

// A message box through the installed service, by way of this thread's box queue
// (BoxQueue.h): an informative box may wait for its turn and then answers IDOK at once.
int MessageBox(std::string_view text, std::string_view caption = "Pelmora", unsigned type = MB_OK);
// An informative box with a text a server sent to be shown. Such texts wait apart from the
// program's own boxes, so however many a server sends, the program's boxes are still shown.
int ServerMessageBox(std::string_view text, std::string_view caption = "Pelmora");

// Where file dialogs start when a request names no folder: the folder set here (the
// program sets its configuration folder), then the folder of the file last chosen. GUI thread.
void SetFileFolder(std::string folder);
const std::string& FileFolder();
// A file dialog through the installed service, started in FileFolder when the request names
// no folder and no absolute file; the chosen file's folder becomes FileFolder.
bool ChooseFile(FileRequest request, std::string& path);

// The answers a type word offers, in button order ({IDOK}, {IDYES, IDNO}, ...).
std::string_view ButtonsOf(unsigned type);
int ButtonAnswer(unsigned type, size_t index);
size_t ButtonCount(unsigned type);
// The answer of the type's default button.
int DefaultAnswer(unsigned type);
// "Name (*.a)|*.a|All (*.*)|*.*||" as Qt writes it: "Name (*.a);;All (*.*)".
std::string ToQtFilter(std::string_view filter);

} // namespace platform
