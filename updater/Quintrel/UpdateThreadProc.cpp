// The worker thread of an update run.

#include "CUpdateSession.h"

using namespace quintrel;

namespace {

// Runs the conversation up to the staged files. Result 0, 1 (failure, with its text) or 2.
int Download(CUpdateSession& session, MessageBuffer& buffer, std::string& failure)
{
    // Failures up to the connection show their own message and leave failure empty, so the
    // caller's text then begins with the colon.
    if (!session.InitializeSocket())
    {
        session.ShowMessage("InitializeSocket fail");
        return 1;
    }
    session.SetStatusText("connecting server");
    if (!session.ConnectServer())
    {
        session.ShowMessage("Cannot connect to server");
        return 1;
    }
    session.SetStatusText("sending name, password and version info");
    if (!session.SendNamePassVersion(buffer))
    {
        failure = "SendNamePassVersion error";
        return 1;
    }
    session.SetStatusText("Waiting for update info from server");
    if (!session.ReceiveLoginFeedback(buffer))
    {
        failure = "ReceiveLoginFeedback error";
        return 1;
    }
    if (!session.SendMainExeVersion(buffer))
    {
        failure = "SendMainExeVersion error";
        return 1;
    }
    // Negative is an error, 0 means no script applies, and a positive value goes on to the
    // download. The 0 case ends as result 2, for which the caller has its own text and leaves
    // failure unused.
    int script = session.ReceiveScriptUpdateInfo(buffer);
    if (script < 0)
    {
        failure = "ReceiveScriptUpdateInfo error";
        return 1;
    }
    if (script == 0)
    {
        failure = "No matched script for this version";
        return 2;
    }
    std::string latest;
    if (!session.PrepareUpdateFolder(latest))
    {
        failure = "PrepareUpdateFolder error";
        return 1;
    }
    session.SetStatusText("requesting new file from server");
    if (!session.LoadFilesFromServer(buffer, session.UpdateFolder()))
    {
        failure = "LoadFilesFromServer error";
        return 1;
    }
    return 0;
}

} // namespace

// Owns the session, so it ends with this call on each way out. A cancelled run returns 1 without
// reaching ThreadExit.
int UpdateThreadProc(std::unique_ptr<CUpdateSession> session)
{
    auto buffer = std::make_unique<MessageBuffer>();
    std::string failure;
    int result = Download(*session, *buffer, failure);
    session->Close();
    if (session->Stopped())
        return 1;

    // A Stop may still arrive after the check above. Commit and Stop take the same mutex, so one
    // of them wins: either Commit fails here and no file is touched, or a later Stop returns false
    // and the installation runs to its end.
    if (result == 0 && !session->GetStop()->Commit())
        return 1;
    if (result == 0)
    {
        session->SetStatusText("updating files now");
        if (session->UpdateFiles(0) == 1)
        {
            session->SetStatusText("The update is successful!");
            session->SetVersionText(session->LatestVersion());
            session->ShowMessage("The update is successful");
            session->ExecuteRunCommLine();
        }
        else
        {
            result = 1;
            FinisherCmdLine.clear();
        }
    }
    else if (result == 1)
    {
        std::string text = failure + ":Fail to update nThreadRet==1!";
        session->SetStatusText(text);
        session->ShowMessage(text);
    }
    else
    {
        session->UpdateFiles(2);
        session->SetVersionText("");
        session->SetStatusText("Your program is the latest version, don't need to update");
        session->ShowMessage("Your program is the latest version, no need to update");
    }
    // Only a successful run may leave a command in FinisherCmdLine.
    if (result != 0)
        FinisherCmdLine.clear();
    // Stop no longer marks a committed run, so this catches a cancel that came during the messages
    // of a failed or up-to-date run.
    if (session->Stopped())
        return 1;
    session->Progress(kFileRange, 0);
    session->Progress(kTotalRange, 0);
    session->ThreadExit(result);
    return result;
}
