#pragma once
// The controls of a predefined-order form, as the basket window's order panel and the
// "Trigger Editting" dialog lay them out: copies the trader's input into the form and shows
// the form again, and runs the form's rules when the route, the stop type, the trigger type
// or "+" is chosen. The host owns the widgets; GUI thread.

#include "PerDefOrderForm.h"

#include <QString>

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class PerDefOrderView
{
public:
    PerDefOrderView(QWidget* host, PerDefOrderForm& form) : m_host(host), m_form(form) {}

    // A caption at x, y.
    QLabel* Caption(const char* text, int x, int y, int width = 90);
    // An edit of up to 19 characters; upper case for the symbol.
    QLineEdit* AddEdit(int id, int x, int y, int width, bool upperCase);
    // A combo box over one of the form's lists.
    QComboBox* AddCombo(int id, FormCombo& combo, bool editable, int x, int y, int width);
    // The name and symbol edits, the two price labels, the three check boxes and button 1.
    void Bind(QLineEdit* name, QLineEdit* symbol, QLabel* triggerLabel, QLabel* trailerLabel,
              QCheckBox* const (&checks)[3], QPushButton* ok);
    // Runs the form's rules on the route, stop type and trigger type lists and on "+".
    void ConnectRules(QComboBox* route, QComboBox* stopType, QComboBox* triggerType,
                      QPushButton* plus);

    void ReadControls();
    void ShowForm();

    static QString Latin(const std::string& text);

private:
    QWidget* m_host;
    PerDefOrderForm& m_form;
    std::vector<std::pair<QComboBox*, FormCombo*>> m_combos;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_symbol = nullptr;
    QLabel* m_triggerLabel = nullptr;
    QLabel* m_trailerLabel = nullptr;
    QCheckBox* m_checks[3] = {};
    QPushButton* m_ok = nullptr;
};
