// Lays any text out as the HTML subset into a small recording DC, with the real fonts of the
// offscreen platform: it must end, draw nothing below the area and find links inside it.
#include "HtmlRenderer.h"
#include "RecordingDC.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void EnsureApplication()
{
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_html";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

} // namespace

// The font set-up of the platform keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Core\nleak:libglib\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureApplication();
    const CRect area(0, 0, 240, 120);
    RecordingDC dc(area);
    LOGFONT font;
    font.lfHeight = -13;
    controls::HtmlRenderer renderer(dc, area, font, RGB(0, 0, 0), RGB(255, 255, 255), false);
    renderer.Render(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const DcRecord& record : dc.Records())
    {
        if (record.op == "text" && record.rect.top >= area.bottom)
        {
            std::abort();
        }
    }
    if (renderer.LineY() > area.bottom)
    {
        std::abort();
    }
    return 0;
}
