/*
 * Builds GIF data in memory and checks it at two levels. The first tests only walk the block
 * structure and compare a text summary of the complete frames. The later ones load data into the
 * picture control, start it with Draw and advance it by calling OnTimer directly, so no test waits
 * for real time; after each step they read pixels of the composed surface and the next timer
 * interval. UnLoad or a failed Load leaves nothing to draw.
 */
#include "CPictureEx.h"

#include "GifBuilder.h"
#include "GifLayout.h"
#include "QtGdi.h"
#include "SysColors.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

// Prints the screen size, then for each frame delay/disposal, position and size. A file whose
// header is good but which holds no complete frame gives just the size, which keeps it apart from
// data that is refused.
std::string Dump(const std::vector<std::uint8_t>& bytes)
{
    controls::GifLayout layout;
    if (!layout.Walk(bytes.data(), bytes.size()))
    {
        return "not a GIF";
    }
    std::string out = std::to_string(layout.width) + "x" + std::to_string(layout.height);
    for (const auto& f : layout.frames)
    {
        out += " [" + std::to_string(f.delay) + "/" + std::to_string(f.disposal) + " " +
               std::to_string(f.left) + "," + std::to_string(f.top) + " " +
               std::to_string(f.width) + "x" + std::to_string(f.height) + "]";
    }
    return out;
}

// Takes the data by value, so cutting it leaves the shared kTwoFrames whole for the other rows.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

struct WalkRow
{
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* expected;
};

class GifWalk : public ::testing::TestWithParam<WalkRow>
{
};

// Control takes the delay in hundredths of a second and the disposal; Image takes left, top,
// width, height and a colour index.
const std::vector<std::uint8_t> kTwoFrames = GifBuilder(4, 2)
                                                 .Loop()
                                                 .Control(3, 2)
                                                 .Image(0, 0, 4, 2, 1)
                                                 .Control(20, 3)
                                                 .Image(1, 0, 2, 1, 2)
                                                 .Done();

} // namespace

TEST_P(GifWalk, FindsTheCompleteGraphicBlocks)
{
    EXPECT_EQ(Dump(GetParam().bytes), GetParam().expected);
}

// Damage after the screen descriptor ends the walk but keeps the frames already complete; only a
// bad signature or a short descriptor makes it fail. A frame without a control block reports delay
// -1, which differs from a stated delay of 0. A comment between a control block and its image does
// not separate the two. In the sub-block row, 200 bytes are announced and 2 follow, so that image
// is not counted.
INSTANTIATE_TEST_SUITE_P(
    Files, GifWalk,
    ::testing::Values(
        WalkRow{"TwoFramesAfterALoopExtension", kTwoFrames, "4x2 [3/2 0,0 4x2] [20/3 1,0 2x1]"},
        WalkRow{"FrameWithoutControlHasNoDelay", GifBuilder(3, 1).Image(0, 0, 3, 1, 0).Done(),
                "3x1 [-1/0 0,0 3x1]"},
        WalkRow{"CommentBetweenControlAndImage",
                GifBuilder(2, 2).Control(7, 1).Comment("hi").Image(0, 0, 2, 2, 0).Done(),
                "2x2 [7/1 0,0 2x2]"},
        WalkRow{"DataEndingInsideTheSecondImage", Cut(kTwoFrames, kTwoFrames.size() - 4),
                "4x2 [3/2 0,0 4x2]"},
        WalkRow{"UnknownBlockEndsTheWalk",
                GifBuilder(2, 1).Image(0, 0, 2, 1, 0).Raw({0x99}).Image(0, 0, 2, 1, 1).Done(),
                "2x1 [-1/0 0,0 2x1]"},
        WalkRow{"SubBlockLongerThanTheData",
                GifBuilder(2, 1).Raw({0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 200, 1, 2}).Bytes(),
                "2x1"},
        WalkRow{"ControlExtensionCutShort", GifBuilder(2, 1).Raw({0x21, 0xF9, 4, 0}).Bytes(),
                "2x1"},
        WalkRow{
            "ColourTablePastTheEnd", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x87, 0, 0}, "1x1"},
        WalkRow{"ScreenDescriptorCutShort", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, "not a GIF"},
        WalkRow{
            "NoSignature", {'P', 'N', 'G', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, "not a GIF"}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

// Four frames on a 4x2 picture: a green base kept, a blue patch whose area is restored, a
// white pixel whose area goes to the background, and a red pixel.
std::vector<std::uint8_t> DisposalFile()
{
    // The delays cover the timing cases: 3 is short, 20 is ordinary, 0 is stated as zero, and the
    // last image has no control block at all.
    return GifBuilder(4, 2)
        .Control(3, 1)
        .Image(0, 0, 4, 2, 1)
        .Control(20, 3)
        .Image(1, 0, 2, 1, 2)
        .Control(0, 2)
        .Image(0, 1, 1, 1, 3)
        .Image(3, 1, 1, 1, 0)
        .Done();
}

// Reads the composed surface and not the window, so the control need not be shown.
COLORREF Pixel(const CPictureEx& picture, int x, int y)
{
    return platform::FromQColor(picture.Surface().pixelColor(x, y));
}

// These match the builder's colour indices 1, 2, 3 and 0, in that order.
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

} // namespace

TEST(PictureControl, AnimatesFramesWithTheirDelaysAndDisposals)
{
    std::vector<std::uint8_t> file = DisposalFile();
    CPictureEx picture;
    ASSERT_TRUE(picture.Load(file.data(), file.size()));
    EXPECT_TRUE(picture.IsGIF());
    EXPECT_EQ(picture.GetFrameCount(), 4);
    EXPECT_EQ(picture.size(), QSize(4, 2)) << "the window takes the picture's size";
    EXPECT_EQ(picture.GetBkColor(), GetSysColor(COLOR_BTNFACE));

    // Draw shows frame 0 and starts the timer for its delay. From here each OnTimer call stands
    // for one expiry.
    EXPECT_TRUE(picture.Draw());
    EXPECT_TRUE(picture.IsTimerRunning());
    EXPECT_EQ(picture.TimerInterval(), 100) << "3 hundredths stay 100 ms";
    EXPECT_EQ(Pixel(picture, 1, 0), kGreen);

    // 20 hundredths are 200 ms and are kept, while 3 would be 30 ms and was raised to 100.
    picture.OnTimer(CPictureEx::kFrameTimer);
    EXPECT_EQ(picture.GetCurrentFrame(), 1);
    EXPECT_EQ(picture.TimerInterval(), 200);
    EXPECT_EQ(Pixel(picture, 1, 0), kBlue);
    EXPECT_EQ(Pixel(picture, 0, 0), kGreen);

    // A frame's disposal takes effect when the next one is drawn: the blue patch goes now, and the
    // green saved beneath it returns.
    picture.OnTimer(CPictureEx::kFrameTimer);
    EXPECT_EQ(Pixel(picture, 1, 0), kGreen) << "disposal 3 restores what was under the frame";
    EXPECT_EQ(Pixel(picture, 0, 1), kWhite);
    EXPECT_EQ(picture.TimerInterval(), 100) << "a zero delay stays 100 ms";

    picture.OnTimer(CPictureEx::kFrameTimer);
    EXPECT_EQ(Pixel(picture, 0, 1), GetSysColor(COLOR_BTNFACE)) << "disposal 2 clears the area";
    EXPECT_EQ(Pixel(picture, 3, 1), kRed);
    EXPECT_EQ(picture.TimerInterval(), 100) << "a frame without a delay waits 100 ms, not forever";

    // After the last of the four frames the animation starts again at 0, whose 4x2 image covers
    // the cleared and the red pixel.
    picture.OnTimer(CPictureEx::kFrameTimer);
    EXPECT_EQ(picture.GetCurrentFrame(), 0);
    EXPECT_EQ(Pixel(picture, 0, 1), kGreen);

    picture.UnLoad();
    EXPECT_FALSE(picture.IsTimerRunning());
    EXPECT_FALSE(picture.Draw()) << "nothing loaded";
}

TEST(PictureControl, ShowsOtherFormatsAndSingleFrameGifsAsOnePicture)
{
    // Encoded in memory, so the test needs no picture file on disk.
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));

    CPictureEx picture;
    EXPECT_FALSE(picture.Draw()) << "Draw before any Load";
    ASSERT_TRUE(picture.Load(reinterpret_cast<const std::uint8_t*>(png.constData()),
                             static_cast<std::size_t>(png.size())));
    EXPECT_FALSE(picture.IsGIF());
    EXPECT_EQ(picture.size(), QSize(5, 3));
    EXPECT_TRUE(picture.Draw());
    EXPECT_EQ(Pixel(picture, 4, 2), kBlue);
    EXPECT_FALSE(picture.IsTimerRunning());

    std::vector<std::uint8_t> one = GifBuilder(3, 2).Control(50, 0).Image(0, 0, 3, 2, 1).Done();
    // Loaded over the PNG without UnLoad, so Load itself has to replace the old picture.
    ASSERT_TRUE(picture.Load(one.data(), one.size()));
    EXPECT_TRUE(picture.IsGIF());
    // A GIF with one frame is kept as a still picture: it counts no animation frames, and its
    // delay of 50 starts no timer.
    EXPECT_EQ(picture.GetFrameCount(), 0);
    EXPECT_TRUE(picture.Draw());
    EXPECT_FALSE(picture.IsTimerRunning());
    EXPECT_EQ(Pixel(picture, 2, 1), kGreen);
}

TEST(PictureControl, RefusesBrokenAndHostileFiles)
{
    // One control is used for all the files, so a refused Load must leave it able to take the next
    // one.
    CPictureEx picture;
    EXPECT_FALSE(picture.Load("/nonexistent/picture.gif"));
    // The header is complete but the end marker follows at once. The walk alone would accept that;
    // loading also needs an image.
    std::vector<std::uint8_t> garbage{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
    EXPECT_FALSE(picture.Load(garbage.data(), garbage.size())) << "no graphic block";
    std::vector<std::uint8_t> noise{1, 2, 3, 4, 5};
    EXPECT_FALSE(picture.Load(noise.data(), noise.size()));

    // A screen of 65535 x 65535 would need 16 GB of surface.
    std::vector<std::uint8_t> huge =
        GifBuilder(65535, 65535).Image(0, 0, 2, 1, 0).Image(0, 0, 2, 1, 1).Done();
    EXPECT_FALSE(picture.Load(huge.data(), huge.size()));
    EXPECT_FALSE(picture.Draw());

    // A truncated animation keeps the frames that are complete.
    std::vector<std::uint8_t> file = DisposalFile();
    // Three bytes less break only the last image, so three of the four frames remain.
    std::vector<std::uint8_t> cut = Cut(file, file.size() - 3);
    ASSERT_TRUE(picture.Load(cut.data(), cut.size()));
    EXPECT_EQ(picture.GetFrameCount(), 3);
}
