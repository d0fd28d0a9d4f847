#pragma once
// A one-line script edit whose double click selects the statement under the pointer, from
// after the separator before it to the next separator (taken in when the include flag is
// set). GUI thread.

#include <QLineEdit>

class CScriptEdit : public QLineEdit
{
public:
    explicit CScriptEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

    void SetSeparator(char separator, bool include)
    {
        m_separator = separator;
        m_include = include;
    }
    // Selects the statement around the character at position.
    void SelectStatementAt(int position);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    char m_separator = ' ';
    bool m_include = false;
};
