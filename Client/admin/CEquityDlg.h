#pragma once
// "Equity": changes an account's opening buying power and equity. The three opening fields
// are typed in; the others follow them. "Commit" sends and the dialog stays open; "Quit"
// closes it. Runs modally through the prompt service. GUI thread; owns its controls.

#include "EquityEditor.h"

#include <QDialog>

class CEquityDlg : public QDialog
{
public:
    explicit CEquityDlg(const st_AccBalance& balance, QWidget* parent = nullptr);

    int Run();
    void OnCommit();
    QWidget* Item(int id) const;
    const EquityEditor& Editor() const { return m_editor; }

private:
    void Write(int id, const std::string& text);

    EquityEditor m_editor;
};
