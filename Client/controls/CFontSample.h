#pragma once

#include "CFont.h"
#include "COLORREF.h"

#include <QDialog>
#include <QWidget>

#include <cstddef>
#include <string>

class CDC;
class QFontDialog;
struct FontDesc;

// The LOGFONT of a stored font description's fields.
LOGFONT ToLogFont(const FontDesc& spec);

// The sample static of the configuration dialogs: its text in a chosen font and colours; a
// click opens the font picker (mode 1) or the background colour picker (mode 2). The owner
// reads the font description and colours back. GUI thread; owns its font.
class CFontSample : public QWidget
{
public:
    static constexpr int kMaxDesc = 49;

    CFontSample();

    int CreateFromDlgItem(int id, QWidget* parent);
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    // The font description text ("face,height,width,weight,italic,underline,..."), at most 49
    // characters; makes the font from it.
    void SetFontDesc(const std::string& desc);
    int GetFontDesc(char* buffer, std::size_t size) const;
    const std::string& GetFontDesc() const { return m_desc; }
    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColour; }
    void SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_bkColour; }
    void SetWindowText(const std::string& text);
    const std::string& GetWindowText() const { return m_text; }
    const CFont* GetSampleFont() const { return m_font.IsCreated() ? &m_font : nullptr; }

    void OnClicked();
    void Paint(CDC& dc) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The sample font, or without one the parent's.
    const CFont& ShownFont() const;

    int m_mode = 0;
    std::string m_desc;
    CFont m_font;
    // Without a sample font the text is drawn in the parent's, made again only when that
    // changes: a sample that shows a live price repaints with every quote.
    mutable CFont m_parentFont;
    mutable QFont m_parentFontSource;
    COLORREF m_textColour = 0;
    COLORREF m_bkColour;
    std::string m_text;
    // A text change asked for a repaint that has not come yet: further changes repaint whole,
    // rather than measuring each text of a burst.
    bool m_textRepaintDue = false;
};

// The font picker with effects and a text colour: the standard font chooser and a colour
// button. Run through the prompt service.
class FontPickDialog : public QDialog
{
public:
    FontPickDialog(QWidget* owner, const QFont& font, COLORREF colour);

    QFontDialog* Fonts() const { return m_fonts; }
    QFont SelectedFont() const;
    COLORREF Colour() const { return m_colour; }
    void SetColour(COLORREF colour);

private:
    QFontDialog* m_fonts;
    class QPushButton* m_colourButton;
    COLORREF m_colour;
};
