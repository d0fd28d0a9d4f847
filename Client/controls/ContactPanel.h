#pragma once

#include "BodyDragDialog.h"
#include "CRect.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDC;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace controls {

// One text field of a contact record on an edit form: its control, where it lies in the
// record (a fixed byte array), how many characters the control takes, how many bytes are read
// back, and the field's mask bit.
struct ContactField
{
    int id;
    const char* label;
    std::size_t offset;
    std::size_t size;
    int inputLimit;
    int readLimit;
    std::uint16_t bit;
    enum Kind
    {
        Edit,
        Combo,
        MultiLine
    } kind = Edit;
};

// The caption-less edit form of a contact panel: the record's text fields from a table, the
// owner id, the times line and OK / Cancel. OK reads the changed fields into the record, marks
// them in its mask and hands it back to the panel; Cancel only hides. GUI thread.
class ContactEditDlg : public BodyDragDialog
{
public:
    static constexpr int kTimesId = 1097;

    ContactEditDlg(QWidget* panel, int idControl, std::vector<ContactField> fields);

    QWidget* Control(int id) const;
    void FillForm();
    void OnOK();

protected:
    // The record as bytes, its mask, owner id and times.
    virtual char* Record() = 0;
    virtual std::uint16_t& Mask() = 0;
    virtual std::int32_t OwnerId() = 0;
    virtual std::int32_t Created() = 0;
    virtual std::int32_t Modified() = 0;
    // Hands the read record back to the panel.
    virtual void Commit() = 0;
    // Extra controls of one kind of form (the person's type box).
    virtual void FillExtra() {}
    virtual void ReadExtra() {}

    void ReadForm();
    void AddControl(int id, const char* label, QWidget* control);

private:
    std::vector<ContactField> m_fields;
    std::vector<std::pair<int, QWidget*>> m_controls;
    QLineEdit* m_id;
    QLabel* m_times;
    QFormLayout* m_form;
};

// A strip with a small picture and a record's one-line text; a press drops the record's edit
// form below it, and a release inside the form keeps it open. GUI thread; owns its record and
// its form.
class ContactPanel : public QWidget
{
public:
    ~ContactPanel() override;

    int CreateFromDlgItem(int id, QWidget* parent);
    bool IsPressed() const { return m_pressed; }
    ContactEditDlg* Dialog() const { return m_dialog; }

    void Paint(CDC& dc) const;
    void OnLButtonDown();
    // globalPoint: where the button went up, on screen.
    void OnLButtonUp(QPoint globalPoint);

    // A record's time as the forms show it: the server's wall clock.
    static std::string FmtTime(std::int32_t t);

protected:
    explicit ContactPanel(QPixmap picture);

    virtual std::string Text() const = 0;
    virtual ContactEditDlg* NewDialog() = 0;
    // Copies the panel's record into its form's and refills the form.
    virtual void RefillDialog() = 0;
    void Changed();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    QPointer<ContactEditDlg> m_dialog;

private:
    QPixmap m_picture;
    bool m_pressed = false;
};

// Copies text into a fixed byte field: Latin-1, at most limit bytes and never more than the
// field holds with its terminator.
void CopyField(char* field, std::size_t size, const QString& text, int limit);

} // namespace controls
