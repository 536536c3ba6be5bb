// The application icon: the compiled-in "pictarn" is the picture the package
// installs in the hicolor theme, the lookup is exact and silent, and the
// workbench's main and slider windows wear it.
#include <string>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "resources/icon_resource.h"
#include "tests/support/gui_test.h"
#include "tests/support/main_window_fixture.h"
#include "workbench/main_frame.h"
#include "workbench/slider_frame.h"

namespace {

// Where a pixel is covered and its colour there: the XPM keeps pixels of at
// least half coverage.
std::string Pixel(const wxImage& image, int x, int y)
{
    const bool clear = (image.HasAlpha() && image.GetAlpha(x, y) < 128) ||
                       (image.HasMask() && image.GetRed(x, y) == image.GetMaskRed() &&
                        image.GetGreen(x, y) == image.GetMaskGreen() &&
                        image.GetBlue(x, y) == image.GetMaskBlue());
    if (clear)
        return "clear";
    return wxString::Format("(%d,%d,%d)", image.GetRed(x, y), image.GetGreen(x, y),
                            image.GetBlue(x, y))
        .utf8_string();
}

TEST(IconResource, PictarnIsTheInstalledPicture)
{
    const wxIcon icon = FindIconResource("pictarn");
    ASSERT_TRUE(icon.IsOk());
    // The size a window's GetIcon() looks for.
    ASSERT_EQ(icon.GetWidth(), wxSystemSettings::GetMetric(wxSYS_ICON_X));
    ASSERT_EQ(icon.GetHeight(), wxSystemSettings::GetMetric(wxSYS_ICON_Y));

    wxImage installed;
    ASSERT_TRUE(installed.LoadFile(HICOLOR_32_PNG, wxBITMAP_TYPE_PNG)) << HICOLOR_32_PNG;
    ASSERT_EQ(installed.GetSize(), icon.GetSize());
    const wxImage compiled = wxBitmap(icon).ConvertToImage();

    int clear = 0;
    for (int y = 0; y < installed.GetHeight(); ++y)
        for (int x = 0; x < installed.GetWidth(); ++x) {
            const std::string want = Pixel(installed, x, y);
            ASSERT_EQ(Pixel(compiled, x, y), want) << "at (" << x << ", " << y << ")";
            clear += want == "clear";
        }
    // The rounded corners and the margin are see-through.
    EXPECT_GT(clear, 0);
    EXPECT_LT(clear, installed.GetWidth() * installed.GetHeight() / 4);
}

TEST(IconResource, OnlyTheExactNameFindsItAndNothingIsLogged)
{
    gui_test::LogCapture log;
    EXPECT_TRUE(FindIconResource("pictarn").IsOk());
    for (const char* name : {"", "Pictarn", "PICTARN", "pictarn ", " pictarn", "pictarn.xpm",
                             "pictarn_xpm", "vistaro-workbench", "lp_xpm", "undo_xpm"})
        EXPECT_FALSE(FindIconResource(name).IsOk()) << "'" << name << "'";
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
}

TEST(WindowIcons, MainAndSliderWindowsWearPictarn)
{
    auto* frame = dynamic_cast<MyFrame*>(gui_test::RunStartUp());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetIcon().IsOk());
    EXPECT_EQ(frame->GetIcon().GetSize(), FindIconResource("pictarn").GetSize());

    auto* slider =
        new MySliderFrame("Slider", wxPoint(10, 10), wxSize(200, 200), wxDEFAULT_FRAME_STYLE);
    EXPECT_TRUE(slider->GetIcon().IsOk());
    EXPECT_EQ(slider->GetIcon().GetSize(), FindIconResource("pictarn").GetSize());
    gui_test::DestroyAndSettle(slider);
    gui_test::DestroyAndSettle(frame);
}

}  // namespace
