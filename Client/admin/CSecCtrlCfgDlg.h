#pragma once
// "Security Control Config": a symbol's shortable record (short size, the two shortable lists,
// marginable), a pasted short list sent as one record a line, and the short size allocated to
// one account in one symbol. It only sends requests; the server's answers come back through
// the administration hooks while the dialog's modal loop runs. One at most: the open dialog is
// what GetOpen names. GUI thread; owns its controls.

#include "SingleModal.h"

#include <QDialog>

#include <string>

struct st_Shortable;

class CSecCtrlCfgDlg : public QDialog
{
public:
    // The shell's Admin > ShortList command.
    static constexpr int ID_SHORT_LIST = 32870;

    // Control ids, also the widgets' object names.
    static constexpr int IDC_SYMBOL = 1001;
    static constexpr int IDC_SHORT_SIZE = 1002;
    static constexpr int IDC_MARGINABLE = 1003;
    static constexpr int IDC_LIST0 = 1004;
    static constexpr int IDC_LIST1 = 1005;
    static constexpr int IDC_LOAD = 1006;
    static constexpr int IDC_COMMIT = 1007;
    static constexpr int IDC_PASTE = 1008;
    static constexpr int IDC_PASTE_COMMIT = 1009;
    static constexpr int IDC_ALLOC_ACCOUNT = 1010;
    static constexpr int IDC_ALLOC_SYMBOL = 1011;
    static constexpr int IDC_ALLOC_SIZE = 1012;
    static constexpr int IDC_ALLOC_LOAD = 1013;
    static constexpr int IDC_ALLOC_COMMIT = 1014;
    static constexpr int IDC_DONE = 1015;

    // Flag bits of the shortable record that the boxes edit.
    static constexpr int kFlagList0 = 0x1;
    static constexpr int kFlagMarginable = 0x2;
    static constexpr int kFlagList1 = 0x8;

    explicit CSecCtrlCfgDlg(QWidget* parent = nullptr);

    // The menu command's handler: nothing while one is open, else a new one, modally.
    static void RunCommand() { SingleModal<CSecCtrlCfgDlg>::RunCommand(); }
    // The open dialog, or null.
    static CSecCtrlCfgDlg* GetOpen() { return SingleModal<CSecCtrlCfgDlg>::GetOpen(); }

    void OnLoad();
    void OnCommit();
    void OnPasteCommit();
    void OnAllocLoad();
    void OnAllocCommit();
    // A shortable record arrived: shown when it is the symbol of the "Symbol" field.
    void OnShortableChanged(const st_Shortable& record);
    // An allocated short size arrived.
    void OnAllocShort(int accountId, const char* symbol, int shares);

    QWidget* Item(int id) const;

private:
    // The size and the flag boxes emptied.
    void ClearShortable();
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    // The allocated-short request's checks: the account id with the symbol read, or 0 after
    // the message.
    int CheckAlloc(std::string& symbol);
    // Reads the symbol of field id, shown back in upper case; false when refused (shown).
    bool ReadSymbol(int id, std::string& symbol);
};
