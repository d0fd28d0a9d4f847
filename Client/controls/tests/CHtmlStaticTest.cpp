/*
 * Feeds short HTML strings to the renderer with a recording device context in place of a screen,
 * then compares the recorded text runs, rectangles, font heights and colours with what the markup
 * should give. Pass renders in its constructor, so a test builds one and afterwards only reads the
 * records. The later tests check colour names, then the links of the control itself, where a
 * recording opener takes the place of a browser and lists the addresses it was asked to open.
 */
#include "CHtmlStatic.h"

#include "CNamedColor.h"
#include "DlgItem.h"
#include "HtmlRenderer.h"
#include "RecordingDC.h"
#include "SysColors.h"
#include "UrlOpener.h"

#include <QColor>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A negative height is a character height in GDI, so a bigger font has a lower number. The size
// test counts from this -13.
LOGFONT BaseFont()
{
    LOGFONT lf;
    lf.lfHeight = -13;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    return lf;
}

constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);

// dc must stay declared above renderer: members are built in declaration order, and the renderer's
// constructor takes dc.
struct Pass
{
    RecordingDC dc;
    controls::HtmlRenderer renderer;

    explicit Pass(const std::string& html, int width = 400, int height = 200)
        : dc(CRect(0, 0, width, height)),
          renderer(dc, CRect(0, 0, width, height), BaseFont(), kInk, kPaper, false)
    {
        renderer.Render(html);
    }
    std::vector<DcRecord> Texts() const { return dc.Of("text"); }
    // The drawn runs as text, with "*" after bold ones and the colour when not the ink.
    std::string Runs() const
    {
        // The bars make the result show where the renderer splits the text, not just how it styles
        // it: a bold a followed by a plain b gives a*|b.
        std::string out;
        for (const DcRecord& r : Texts())
        {
            out += (out.empty() ? "" : "|") + r.text + (r.fontWeight == FW_BOLD ? "*" : "");
            if (r.colour != kInk)
            {
                // A COLORREF keeps red in its low byte, so pure red prints as #0000FF and RGB(0,
                // 128, 0) as #008000.
                char hex[16];
                std::snprintf(hex, sizeof hex, "#%06X", r.colour);
                out += hex;
            }
        }
        return out;
    }
};

struct GrammarRow
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* html;
    const char* runs;
};

class HtmlGrammar : public ::testing::TestWithParam<GrammarRow>
{
};

} // namespace

TEST_P(HtmlGrammar, DrawsTheRunsWithTheirStyles)
{
    EXPECT_EQ(Pass(GetParam().html).Runs(), GetParam().runs);
}

// Surplus closing tags are not counted, so a later B still turns bold on. A FONT tag that never
// ends swallows the rest of the text, and a colour without quotes leaves the run in ink. Entities
// are decoded once, so an escaped ampersand followed by lt; stays as text and does not become a
// less-than sign. A five-digit colour counts as black, which is the ink, so its run has no suffix.
// Of the two control bytes in the last row, only the first disappears.
INSTANTIATE_TEST_SUITE_P(
    Texts, HtmlGrammar,
    ::testing::Values(
        GrammarRow{"EscapedTagIsTextNotBold", "a &lt;b&gt; c", "a <b> c"},
        GrammarRow{"UnknownTagShowsAsWritten", "x<P>y", "x|<|P>y"},
        GrammarRow{"CloseWithoutOpenChangesNothing", "</B>a<B>b</B></B><B>c", "a|b*|c*"},
        GrammarRow{"TagsIgnoreCase", "<b>a</B><font color=\"Red\">b</font>c", "a*|b#0000FF|c"},
        GrammarRow{"ColourForms", "<FONT COLOR=\"0,128\">a</FONT><FONT COLOR=\"#00FF0\">b",
                   "a#008000|b"},
        GrammarRow{"FontWithoutCloseEndsTheText", "a<FONT COLOR=\"red\" b", "a"},
        GrammarRow{"ValueWithoutQuoteEndsTheAttributes", "<FONT COLOR=red BGCOLOR=\"blue\">a", "a"},
        GrammarRow{"Entities", "&copy;&deg;&amp;lt;&nbsp;&times;", "\u00A9\u00B0&lt; \u00D7"},
        GrammarRow{"StrayMarkBytesAreDropped", "a\x01\x03z", "a\x03z"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HtmlRenderer, SizeAndBigChangeTheFontHeight)
{
    // The canvas is this large because the last run has a font height of 1000 and text past the
    // bottom is not drawn. SIZE 2 gives -13 - 2 = -15; after its closing tag BIG starts from -13
    // again and gives -14, and SMALL gives -12.
    Pass pass("<FONT SIZE=\"2\">a</FONT><BIG>b</BIG><SMALL>c<FONT SIZE=\"99999999999\">d", 3000,
              3000);
    auto texts = pass.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].fontHeight, -15);
    EXPECT_EQ(texts[1].fontHeight, -14);
    EXPECT_EQ(texts[2].fontHeight, -12);
    EXPECT_EQ(texts[3].fontHeight, -1000) << "a hostile size is held to a sane font";
}

TEST(HtmlRenderer, RulesKeepTheirThicknessAndMoveTheNextLineDown)
{
    Pass pass("<HR SIZE=4>a<HR>b<FONT SIZE=\"3\">c</FONT><HR>");
    auto rules = pass.dc.Of("fill");
    auto texts = pass.Texts();
    ASSERT_EQ(rules.size(), 3u);
    ASSERT_EQ(texts.size(), 3u);
    // The two plain HR tags are expected to be 4 thick as well, even the one after a FONT tag with
    // another SIZE.
    for (const DcRecord& rule : rules)
    {
        EXPECT_EQ(rule.rect.Height(), 4);
        EXPECT_EQ(rule.rect.Width(), 400);
    }
    EXPECT_EQ(texts[0].rect.top, rules[0].rect.bottom) << "the next line starts under the rule";
    EXPECT_EQ(texts[1].rect.top, rules[1].rect.bottom);
    // With whole pixels this means at or below the text's bottom, so a rule may touch the line
    // above but not overlap it.
    EXPECT_GT(rules[1].rect.top, texts[0].rect.bottom - 1);
}

TEST(HtmlRenderer, WrapsWordsCentresAndShiftsScripts)
{
    Pass wrapped("alpha beta gamma delta epsilon", 90, 200);
    auto lines = wrapped.Texts();
    ASSERT_GT(lines.size(), 1u);
    std::string all;
    for (const DcRecord& line : lines)
    {
        all += line.text;
        // Measured with the same dc that the renderer used, so both sides agree on the character
        // widths.
        EXPECT_LT(wrapped.dc.GetTextExtent(line.text).cx, 90);
    }
    EXPECT_EQ(all, "alpha beta gamma delta epsilon") << "every character is drawn";
    EXPECT_GT(lines[1].rect.top, lines[0].rect.top);

    Pass centred("<CENTER>ab</CENTER>");
    int width = centred.dc.GetTextExtent("ab").cx;
    // 400 is the default width of Pass, and the division rounds down as the renderer's must.
    EXPECT_EQ(centred.Texts().at(0).rect.left, (400 - width) / 2);

    Pass scripts("a<SUB>b</SUB><SUP>c</SUP>");
    auto t = scripts.Texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_GT(t[1].rect.top, t[0].rect.top);
    // The + 1 allows a superscript to start level with the normal text, but not below it.
    EXPECT_LT(t[2].rect.top, t[0].rect.top + 1);

    // A height of 20 has room for one line of the 13-pixel font, so b and c are left out.
    Pass tiny("a<BR>b<BR>c", 100, 20);
    EXPECT_EQ(tiny.Runs(), "a") << "nothing is drawn past the bottom";
}

TEST(NamedColor, ReadsNumbersHexAndNames)
{
    EXPECT_EQ(CNamedColor("0,128").GetRGB(), RGB(0, 128, 0));
    // Out-of-range parts keep their low byte: 300 - 256 = 44, and -1 becomes 255. In the line
    // above, a missing third part counts as 0.
    EXPECT_EQ(CNamedColor("300,-1,7").GetRGB(), RGB(44, 255, 7));
    EXPECT_EQ(CNamedColor("#FF8000").GetRGB(), RGB(255, 128, 0));
    EXPECT_EQ(CNamedColor("#00FF0").GetRGB(), 0u);
    EXPECT_EQ(CNamedColor("nosuchcolour").GetRGB(), 0u);
    EXPECT_EQ(CNamedColor("blanchedalmond").GetRGB(), RGB(0xFF, 0xFF, 0xCD));
    EXPECT_EQ(CNamedColor("Gray").GetRGB(), RGB(0x7F, 0x7F, 0x7F));
    EXPECT_EQ(CNamedColor("YellowGreen").GetRGB(), RGB(0x8B, 0xCD, 0x32));

    // Built before the scheme changes, so the check after Set proves that the colour is looked up
    // at each GetRGB and not stored.
    CNamedColor info("infobk");
    EXPECT_TRUE(info.IsSystemColor());
    SysColors::Set(COLOR_INFOBK, RGB(1, 2, 3));
    EXPECT_EQ(info.GetRGB(), RGB(1, 2, 3)) << "system colours follow the current scheme";
    // The scheme is shared by the whole process, so it has to be put back before other tests read
    // it.
    SysColors::Reset();
    EXPECT_EQ(info.GetRGB(), GetSysColor(COLOR_INFOBK));

    // Every web colour but the three this program has always valued differently is the
    // standard one.
    for (int row = 0; row < 140; ++row)
    {
        std::string name = CNamedColor::NameAt(row);
        if (name == "BlanchedAlmond" || name == "Gray" || name == "YellowGreen")
        {
            continue;
        }
        // Qt's own table of colour names serves as the independent reference.
        QColor standard(QString::fromLatin1(name.c_str()));
        ASSERT_TRUE(standard.isValid()) << name;
        EXPECT_EQ(CNamedColor(name).GetRGB(),
                  RGB(standard.red(), standard.green(), standard.blue()))
            << name;
    }
}

TEST(HtmlStatic, OpensWebLinksOnlyThroughTheSafeOpener)
{
    // The opener is declared before the object that installs it, so it is still alive when the
    // installation ends.
    platform::RecordingUrlOpener opener;
    platform::ScopedUrlOpener installed(opener);
    QWidget parent;
    parent.resize(400, 100);
    // The label only holds the place, id and text that the HTML control takes over.
    auto* label = new QLabel("plain", &parent);
    label->setGeometry(0, 0, 400, 100);
    controls::SetDlgCtrlID(label, 1739);
    auto* html = new CHtmlStatic;
    ASSERT_TRUE(html->SubclassDlgItem(1739, &parent));
    EXPECT_EQ(html->GetWindowText(), "plain");

    // One web address and three targets that must not reach the opener: two application commands,
    // one of them with a stray quote, and a shell command line.
    html->SetHtmlText("<A HREF=\"http://x.org/a\">web</A> <A HREF=\"APP:Something\">app</A> "
                      "<A HREF=\"\"APP:Other\">quoted</A> <A HREF=\"/bin/sh -c id\">sh</A>");
    // Works out the link rectangles without showing the window; the clicks below aim at their
    // centres.
    html->Layout();
    const auto& links = html->Links();
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[1].target, "APP:Something");
    for (const auto& link : links)
    {
        html->ActivateLink(link.rect.CenterPoint());
    }
    EXPECT_EQ(opener.opened, std::vector<std::string>{"http://x.org/a"});

    // Shown so that a real mouse event can go through Qt. It opens the first link again, which
    // makes two entries.
    parent.show();
    QTest::mouseClick(html, Qt::LeftButton, {},
                      QPoint(links[0].rect.CenterPoint().x, links[0].rect.CenterPoint().y));
    EXPECT_EQ(opener.opened.size(), 2u);
    html->OnMouseMove(links[0].rect.CenterPoint());
    EXPECT_TRUE(html->IsOverLink());
    EXPECT_EQ(html->cursor().shape(), Qt::PointingHandCursor);
    // The last pixel of the 400 by 100 control, away from the links.
    html->OnMouseMove(CPoint(399, 99));
    EXPECT_FALSE(html->IsOverLink());
}
