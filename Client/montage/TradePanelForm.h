#pragma once
// The trade panel's forms, built by hand from their control tables: each control a child of
// the form that carries its control id, in the kind the panel then takes over (edits, combo
// boxes, buttons, check boxes, statics) or replaces by its own (hint edits, advanced combo
// boxes, spin buttons, the message line). GUI thread.

#include <QPushButton>

class CDC;
class QWidget;

// A button whose face its owner paints (the side, lock and mode buttons).
class OwnerDrawButton : public QPushButton
{
public:
    // What the owner paints, as it is now.
    struct State
    {
        bool pressed;
        bool focused;
        bool enabled;
    };
    // The window that paints owner-drawn buttons.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnDrawItem(int id, OwnerDrawButton& button, CDC& dc, State state) = 0;
    };

    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

namespace tradepanel {

// The dialog template of each panel style.
int TemplateOf(int style);
// The form of style, a child of parent sized to its controls. The "Default" form (template
// 143) serves every style whose own form is not built.
QWidget* BuildForm(int style, QWidget* parent);

} // namespace tradepanel
