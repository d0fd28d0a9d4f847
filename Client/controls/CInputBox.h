#pragma once

#include <cstddef>
#include <string>
#include <vector>

class QWidget;

// A modal prompt built at run time that asks for one text, typed or picked from choices.
// Built on the stack, run with DoModal, read, destroyed. GUI thread.
class CInputBox
{
public:
    static constexpr int kEditId = 11;
    static constexpr int kPromptId = 65535;

    CInputBox() = default;

    // Switches to drop-down mode with these entries (copied).
    int SetChoices(int count, const char* const* choices);
    // 1 OK, 2 Cancel or closed; the text typed is kept either way.
    int DoModal(QWidget* owner, const std::string& title, const std::string& prompt,
                const std::string& defaultText, bool password);
    const std::string& GetResult() const { return m_result; }
    // Copies the result, at most size - 1 characters, always terminated; nothing for size 0.
    void GetText(char* buffer, std::size_t size) const;

private:
    std::string m_result;
    int m_mode = 0;
    std::vector<std::string> m_choices;
};
