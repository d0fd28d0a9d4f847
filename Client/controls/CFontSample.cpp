/*
 * Shows a line of text in a configurable font and colours, and lets a click change them through a
 * picker. The description text is the stored form of the font: SetFontDesc keeps it and makes the
 * font from it, and the font picker's answer goes back through the same path. Paint fills the
 * background and centres the text, falling back to the parent's font when the sample has none.
 * SetWindowText compares the old and new lines to repaint as little as it can, and shares a flag
 * with paintEvent that tells whether a repaint is still due.
 */
#include "CFontSample.h"

#include "CColorSwatch.h"
#include "CDC.h"
#include "DlgItem.h"
#include "FontDesc.h"
#include "OwnedDialog.h"
#include "QtGdi.h"
#include "SysColors.h"

#include <QFontDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

LOGFONT ToLogFont(const FontDesc& spec)
{
    LOGFONT lf;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", spec.faceName);
    lf.lfHeight = spec.height;
    lf.lfWidth = spec.width;
    lf.lfWeight = spec.weight;
    lf.lfItalic = spec.italic;
    lf.lfUnderline = spec.underline;
    return lf;
}

namespace {

FontDesc ToFontDesc(const LOGFONT& lf)
{
    // Zeroing first gives a defined value to the description fields that a LOGFONT does not
    // supply.
    FontDesc spec{};
    std::snprintf(spec.faceName, sizeof spec.faceName, "%s", lf.lfFaceName);
    spec.height = lf.lfHeight;
    spec.width = lf.lfWidth;
    spec.weight = lf.lfWeight;
    spec.italic = lf.lfItalic;
    spec.underline = lf.lfUnderline;
    return spec;
}

} // namespace

FontPickDialog::FontPickDialog(QWidget* owner, const QFont& font, COLORREF colour)
    : QDialog(owner), m_fonts(new QFontDialog(font, this)),
      m_colourButton(new QPushButton("Color...", this)), m_colour(colour)
{
    setWindowTitle("Font");
    // A QFontDialog is a window of its own by default; the plain widget flag lets it sit in this
    // layout. Its own buttons are hidden, as OK and Cancel here end the outer dialog.
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setOption(QFontDialog::NoButtons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setDefault(true);
    buttons->addWidget(m_colourButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(m_colourButton, &QPushButton::clicked, [this] {
        COLORREF chosen = 0;
        // A cancelled colour picker leaves the colour and the button as they were.
        if (controls::PickColor(this, m_colour, chosen))
        {
            SetColour(chosen);
        }
    });
    SetColour(colour);
}

QFont FontPickDialog::SelectedFont() const
{
    return m_fonts->currentFont();
}

// The button's text takes the colour too, which makes it the preview of the choice.
void FontPickDialog::SetColour(COLORREF colour)
{
    m_colour = colour;
    QPalette pal = m_colourButton->palette();
    pal.setColor(QPalette::ButtonText, platform::ToQColor(colour));
    m_colourButton->setPalette(pal);
}

CFontSample::CFontSample() : m_bkColour(GetSysColor(COLOR_BTNFACE))
{
    // Paint fills the whole sample: what lies under it need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CFontSample::CreateFromDlgItem(int id, QWidget* parent)
{
    QWidget* item = controls::GetDlgItem(parent, id);
    // The text is read before the item gives up its place to this sample, and is kept only if the
    // replacement succeeds.
    QString text = item != nullptr ? item->property("text").toString() : QString();
    if (!controls::ReplaceDlgItem(parent, id, this))
    {
        return 0;
    }
    m_text = text.toLatin1().toStdString();
    return 1;
}

// The font is made from the shortened text, not from the argument, so what is shown matches what
// GetFontDesc returns.
void CFontSample::SetFontDesc(const std::string& desc)
{
    m_desc = desc.substr(0, kMaxDesc);
    FontDesc spec{};
    ParseFontDesc(spec, m_desc.c_str());
    m_font.CreateFontIndirect(ToLogFont(spec));
    update();
}

// Copies what fits and always ends it with a zero: a size of 10 takes at most 9 characters. A
// shortened copy still returns 1; 0 means there was no buffer to write to.
int CFontSample::GetFontDesc(char* buffer, std::size_t size) const
{
    if (buffer == nullptr || size == 0)
    {
        return 0;
    }
    std::size_t n = std::min(size - 1, m_desc.size());
    std::memcpy(buffer, m_desc.data(), n);
    buffer[n] = '\0';
    return 1;
}

void CFontSample::SetTextColor(COLORREF colour)
{
    m_textColour = colour;
    update();
}

void CFontSample::SetBkColor(COLORREF colour)
{
    m_bkColour = colour;
    update();
}

void CFontSample::SetWindowText(const std::string& text)
{
    if (text == m_text)
        return;
    // An earlier change has not been painted yet, so the screen still shows an older text than
    // m_text. Comparing with m_text could miss places that differ from the screen, hence the whole
    // repaint.
    if (m_textRepaintDue)
    {
        m_text = text;
        return update();
    }
    m_textRepaintDue = true;
    const std::string before = std::exchange(m_text, text);
    // A sample showing a live price mostly changes its last figures: when the line keeps its
    // width, it keeps its place and only the part from the first changed character is painted
    // again. Prefix marks change what is drawn, so a text with one repaints whole.
    CDC measure;
    measure.SelectFont(&ShownFont());
    const CDC::LineChange change = measure.ChangedLineSpan(before, m_text);
    if (change.from == change.to)
        return;
    // A line of another width moves when centred, so its unchanged characters move as well; a line
    // wider than the sample does not start at the computed place.
    if (change.widest > width() || !change.sameWidth || before.find('&') != std::string::npos ||
        m_text.find('&') != std::string::npos)
        return update();
    // In a sample 200 wide, a line of 80 starts at 60. If it changed from 60 to 80, the strip from
    // 120 to 140 is repainted.
    const int start = (width() - change.widest) / 2;
    const int left = start + change.from;
    update(left, 0, std::min(start + change.to, width()) - left, height());
}

void CFontSample::OnClicked()
{
    if (m_mode == 1)
    {
        FontDesc spec{};
        ParseFontDesc(spec, m_desc.c_str());
        platform::OwnedDialog<FontPickDialog> dialog(this, platform::ToQFont(ToLogFont(spec)),
                                                     m_textColour);
        // Exec runs an event loop in which this sample can be destroyed, so the dialog is tested
        // before a member is touched again.
        const int answer = dialog.Exec();
        if (!dialog)
        {
            return; // it went with this sample
        }
        if (answer == IDOK)
        {
            char desc[kMaxDesc + 1];
            FormatFontDesc(ToFontDesc(platform::FromQFont(dialog->SelectedFont())), desc,
                           sizeof desc);
            SetFontDesc(desc);
            // The colour is set directly here; the update below repaints for it.
            m_textColour = dialog->Colour();
        }
        update();
    }
    else if (m_mode == 2)
    {
        COLORREF chosen = 0;
        if (controls::PickColor(this, m_bkColour, chosen))
        {
            SetBkColor(chosen);
        }
    }
}

// The parent's font is converted again when it differs from the one last converted. The cache is
// mutable because Paint, which is const, gets its font here.
const CFont& CFontSample::ShownFont() const
{
    if (const CFont* font = GetSampleFont())
    {
        return *font;
    }
    const QFont& source = parentWidget() != nullptr ? parentWidget()->font() : this->font();
    if (!m_parentFont.IsCreated() || source != m_parentFontSource)
    {
        m_parentFont.CreateFontIndirect(platform::FromQFont(source));
        m_parentFontSource = source;
    }
    return m_parentFont;
}

void CFontSample::Paint(CDC& dc) const
{
    CRect client(0, 0, width(), height());
    dc.FillRect(client, m_bkColour);
    const CFont* old = dc.SelectFont(&ShownFont());
    dc.SetTextColor(m_textColour);
    // Transparent mode keeps the text from painting a box of its own over the fill.
    int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SetBkMode(oldMode);
    dc.SelectFont(old);
}

void CFontSample::paintEvent(QPaintEvent* /*event*/)
{
    // From here the screen matches m_text again, so the next text change may be measured and
    // repainted in part.
    m_textRepaintDue = false;
    QPainter painter(this);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    Paint(dc);
}

void CFontSample::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must also fall inside the sample, so dragging off it before letting go cancels
    // the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    {
        OnClicked();
    }
}
