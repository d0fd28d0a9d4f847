#pragma once
// The lost-connection dialog: one line of text and an OK button, run modally by a server
// connection that lost its stream. GUI thread.

#include <QDialog>

class QLabel;

class CLostConnDlg : public QDialog
{
public:
    static constexpr int kTextId = 1441;

    explicit CLostConnDlg(const QString& text, QWidget* parent = nullptr);

    QString GetText() const;

private:
    QLabel* m_text;
};

// Makes CServerConn::RunLostConnDlg show this dialog through the prompt service.
void InstallLostConnDlg();
