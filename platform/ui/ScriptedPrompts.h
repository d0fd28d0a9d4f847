#pragma once
// The prompt service of tests: answers each prompt from a queue filled by the test (or with
// the prompt's default when the queue is empty) and records every prompt it was shown.
// Never blocks; safe to use from any thread.

#include "Prompts.h"

#include <deque>
#include <mutex>
#include <vector>

namespace platform {

class ScriptedPrompts : public Prompts
{
public:
    enum class Kind
    {
        Message,
        File,
        Folder,
        Modal
    };

    struct Record
    {
        Kind kind;
        std::string text;    // the message, or the dialog's title
        std::string caption; // the message box caption, or a file picker's filter
        std::string buttons; // "Yes,No" for message boxes
        int answer;
    };

    // The next prompt's answer. A path answers a file or folder picker (an empty path
    // cancels it); an action runs on the modal dialog's widget before the answer is returned.
    void Answer(int answer);
    void AnswerPath(std::string path);
    void AnswerModal(int answer, std::function<void(void* dialog)> action = {});

    std::vector<Record> Records() const;
    // Just the texts of the prompts shown, in order.
    std::vector<std::string> Texts() const;
    // The texts of the message boxes alone.
    std::vector<std::string> Messages() const;
    size_t Pending() const;
    void Clear();

    int MessageBox(std::string_view text, std::string_view caption, unsigned type) override;
    bool ChooseFile(const FileRequest& request, std::string& path) override;
    bool ChooseFolder(const FolderRequest& request, std::string& path) override;
    int RunModal(const ModalRequest& request) override;

private:
    struct Scripted
    {
        int answer = 0;
        bool hasPath = false;
        std::string path;
        std::function<void(void*)> action;
    };

    bool Next(Scripted& out);
    bool ChoosePath(Kind kind, const std::string& title, const std::string& filter,
                    std::string& path);

    mutable std::mutex m_mutex;
    std::deque<Scripted> m_queue;
    std::vector<Record> m_records;
};

} // namespace platform
