/*
 * Plays back answers queued beforehand and records the prompts it was asked. One first-in,
 * first-out queue serves message boxes, file and folder choices and modal dialogs alike, so
 * answers must be queued in the order the prompts will come. m_mutex guards both the queue and the
 * records, and is released while a modal dialog's action runs.
 */
#include "ScriptedPrompts.h"

namespace platform {

void ScriptedPrompts::Answer(int answer)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back({answer, false, {}, {}});
}

void ScriptedPrompts::AnswerPath(std::string path)
{
    std::lock_guard lock(m_mutex);
    // An empty path scripts a cancelled dialog. This is worked out before path is moved from.
    int answer = path.empty() ? IDCANCEL : IDOK;
    m_queue.push_back({answer, true, std::move(path), {}});
}

void ScriptedPrompts::AnswerModal(int answer, std::function<void(void*)> action)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back({answer, false, {}, std::move(action)});
}

// Returns a copy made under the lock, so the caller can read it while further prompts are
// recorded.
std::vector<ScriptedPrompts::Record> ScriptedPrompts::Records() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

std::vector<std::string> ScriptedPrompts::Texts() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const Record& record : m_records)
        texts.push_back(record.text);
    return texts;
}

std::vector<std::string> ScriptedPrompts::Messages() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const Record& record : m_records)
    {
        if (record.kind == Kind::Message)
            texts.push_back(record.text);
    }
    return texts;
}

// Counts the answers not yet used; more than 0 at the end means fewer prompts came than were
// scripted.
size_t ScriptedPrompts::Pending() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void ScriptedPrompts::Clear()
{
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_records.clear();
}

// The caller must hold m_mutex, as this does not lock it. On an empty queue out is left unchanged.
bool ScriptedPrompts::Next(Scripted& out)
{
    if (m_queue.empty())
        return false;
    out = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

int ScriptedPrompts::MessageBox(std::string_view text, std::string_view caption, unsigned type)
{
    std::lock_guard lock(m_mutex);
    Scripted next;
    // With nothing queued the default button answers, so MB_OKCANCEL gives IDOK. A queued answer
    // is returned as it is, without a check that the type offers it.
    int answer = Next(next) ? next.answer : DefaultAnswer(type);
    m_records.push_back({Kind::Message, std::string(text), std::string(caption),
                         std::string(ButtonsOf(type)), answer});
    return answer;
}

bool ScriptedPrompts::ChoosePath(Kind kind, const std::string& title, const std::string& filter,
                                 std::string& path)
{
    std::lock_guard lock(m_mutex);
    Scripted next;
    // Next runs first, so an entry queued by Answer or AnswerModal is used up here even though it
    // has no path and counts as a cancel.
    bool chosen = Next(next) && next.hasPath && !next.path.empty();
    if (chosen)
        path = next.path;
    m_records.push_back({kind, title, filter, {}, chosen ? IDOK : IDCANCEL});
    return chosen;
}

bool ScriptedPrompts::ChooseFile(const FileRequest& request, std::string& path)
{
    return ChoosePath(Kind::File, request.title, request.filter, path);
}

bool ScriptedPrompts::ChooseFolder(const FolderRequest& request, std::string& path)
{
    return ChoosePath(Kind::Folder, request.title, {}, path);
}

int ScriptedPrompts::RunModal(const ModalRequest& request)
{
    Scripted next;
    bool scripted;
    {
        std::lock_guard lock(m_mutex);
        scripted = Next(next);
    }
    // The action may prompt again (a dialog that shows a message box), so it runs unlocked.
    if (scripted && next.action)
        next.action(request.dialog);
    int answer = scripted ? next.answer : IDCANCEL;
    // The record is added after the action, so prompts raised inside the dialog stand before it in
    // the records.
    std::lock_guard lock(m_mutex);
    m_records.push_back({Kind::Modal, request.title, {}, {}, answer});
    return answer;
}

} // namespace platform
