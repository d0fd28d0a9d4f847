#pragma once
// Holds back the message boxes that only inform (a single OK button) while code runs that
// must not be interrupted by a modal loop, such as a packet handler: such a box is answered
// IDOK at once and shown when the outermost hold of the thread ends. Boxes that ask a
// question and modal dialogs need their answer now and still run at once. GUI thread.

#include <memory>

namespace platform {

class HeldPrompts;

class PromptHold
{
public:
    PromptHold();
    ~PromptHold();
    PromptHold(const PromptHold&) = delete;
    PromptHold& operator=(const PromptHold&) = delete;

    // Boxes waiting for the outermost hold of this thread to end.
    static size_t Held();

private:
    std::unique_ptr<HeldPrompts> m_held; // set in the outermost hold only
};

} // namespace platform
