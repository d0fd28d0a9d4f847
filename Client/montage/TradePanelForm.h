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

// Whether the form of style carries the stop group, and so offers stop routes.
bool HasStopGroup(int style);
// The dialog template of each panel style.
int TemplateOf(int style);
// The form of style, a child of parent sized to its controls: "Default" the order fields,
// "Stop order" and "Detail" with the stop group, "Option" with the four option buttons,
// "Basic" a compact form without the trigger box and the order flags.
QWidget* BuildForm(int style, QWidget* parent);

} // namespace tradepanel
