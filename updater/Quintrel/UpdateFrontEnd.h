#pragma once
// What an update run shows: the dialog implements it, tests record it. The worker thread
// calls everything here except where noted; each call returns once the front end has taken
// it (a message box once it is answered).

#include <string>

namespace quintrel {

// Progress codes: the current file's bar range and position, the total bar's range and
// position.
enum ProgressCode
{
    kFileRange = 0,
    kFilePosition = 1,
    kTotalRange = 3,
    kTotalPosition = 4,
};

class UpdateFrontEnd
{
public:
    virtual ~UpdateFrontEnd() = default;
    // The status line (control 1007) and the latest-version field (control 1003).
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetVersionText(const std::string& text) = 0;
    virtual void Progress(int code, int value) = 0;
    // A modal box with an OK button. The version scan calls it on the GUI thread before the
    // worker starts; the worker's boxes must be answered by Stop too, since Stop may wait for
    // the worker.
    virtual void MessageBox(const std::string& text, const std::string& caption) = 0;
    // The run has ended with result 0 (installed), 1 (failed) or 2 (nothing to update). Not
    // called after Stop.
    virtual void ThreadExit(int result) = 0;
};

} // namespace quintrel
