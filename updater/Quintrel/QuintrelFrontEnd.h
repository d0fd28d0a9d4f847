#pragma once

#include "UpdateFrontEnd.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class CQuintrelDlg;

namespace quintrel {

// Carries one update run's reports from the worker to the dialog on the GUI thread, in order.
// A message box waits for its answer on the worker, unless the dialog has let go of the run:
// then boxes are answered at once, so the GUI thread may wait for the worker. One per run.
class QuintrelFrontEnd : public UpdateFrontEnd,
                         public std::enable_shared_from_this<QuintrelFrontEnd>
{
public:
    explicit QuintrelFrontEnd(CQuintrelDlg& dialog) : m_dialog(dialog) {}

    void SetStatusText(const std::string& text) override;
    void SetVersionText(const std::string& text) override;
    void Progress(int code, int value) override;
    void MessageBox(const std::string& text, const std::string& caption) override;
    void ThreadExit(int result) override;

    // GUI thread. Boxes from now on are answered without being shown, a pending one too.
    void AnswerBoxesAtOnce();
    // GUI thread. The run's reports from now on are dropped.
    void Detach();

private:
    void Post(std::function<void(CQuintrelDlg&)> report);

    CQuintrelDlg& m_dialog;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_answerAtOnce = false;
    bool m_detached = false;
    int m_boxesAnswered = 0;
};

} // namespace quintrel
