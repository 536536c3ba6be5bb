// GUI tests of the filter commands and the threshold slider window, on the
// real MyFrame under Xvfb: what each command puts on show is read back from
// the window's pixels and compared with the library's result.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <wx/slider.h>
#include <wx/toolbar.h>

#include "imaging/image_processor.h"
#include "tests/support/gui_test.h"
#include "tests/support/main_window_fixture.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"
#include "workbench/slider_frame.h"

namespace {

using gui_test::Apply;
using gui_test::Gray;
using gui_test::MoveSlider;

// An 80 x 48 picture: client 100 x 70, drawn at (10, 31).
const wxSize kClient(100, 70);
const wxPoint kOrigin(10, 31);

// Windows already on their way to deletion are left out, as they can stay in the wxWidgets list
// for a while after closing. The rest come in the order of that list.
std::vector<MySliderFrame*> SliderWindows()
{
    std::vector<MySliderFrame*> found;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* slider = dynamic_cast<MySliderFrame*>(window);
            slider && !slider->IsBeingDeleted())
            found.push_back(slider);
    return found;
}

// The base fixture supplies frame, dir and the helpers that open files, run commands and compare
// pixels. The tests compute what they expect from image, so it must match the file that was
// opened.
class FiltersTest : public gui_test::MainWindowTest<MyFrame> {
protected:
    void SetUp() override
    {
        // The size must stay 80 x 48, because kClient and kOrigin hold for that size only.
        image = gui_test::MakePattern(80, 48, 3);
        // The file format must keep every pixel, since OpenPhoto compares the window with image
        // exactly.
        path = gui_test::WriteImage(image, dir.Path("photo.tif"), wxBITMAP_TYPE_TIFF);
    }
    void OpenPhoto()
    {
        Open(path);
        ExpectShows(image, kClient, kOrigin);
    }
    // Binary Filter, then the new slider window is moved off the main window
    // (without a window manager it would cover the picture being read back).
    MySliderFrame* OpenSlider()
    {
        // Each run opens one more slider window, and frame->sliderFrame then points to the newest.
        Run(ID_BINARY);
        MySliderFrame* window = frame->sliderFrame;
        if (window) {
            EXPECT_TRUE(gui_test::WaitFor([&] { return window->IsShownOnScreen(); }));
            // The new window is already counted, so the first goes to y = 630 and the second to y
            // = 660, and their title bars stay apart.
            window->Move(1000, 600 + 30 * static_cast<int>(SliderWindows().size()));
        }
        return window;
    }
    void ExpectPicture(const wxImage& want) { ExpectShows(want, kClient, kOrigin); }

    wxImage image;
    wxString path;
};

TEST_F(FiltersTest, EachCommandShowsTheLibraryResultOfTheLoadedImage)
{
    struct Row {
        int id;
        const char* name;
        std::function<wxImage*(wxImage*)> filter;
    };
    // Right after loading, the image on show is the loaded image itself, so adding the two is
    // add(p, p).
    const Row rows[] = {
        {ID_LOWPASS, "Lowpass", LowPass},
        {ID_ENHANCE, "Enhance", Enhance},
        {ID_SOBEL, "Sobel", SobelEdge},
        {ID_MEDIAN, "Median", [](wxImage* p) { return nonLinear(p, kMedianFilter); }},
        {ID_MINIMUM, "Minimum", [](wxImage* p) { return nonLinear(p, kMinimumFilter); }},
        {ID_MAXIMUM, "Maximum", [](wxImage* p) { return nonLinear(p, kMaximumFilter); }},
        {ID_UNDO, "undo", copy},
        {ID_ADD, "Add 'em up", [](wxImage* p) { return add(p, p); }},
    };
    // The photo is opened again for each row, because filters work on the image on show and would
    // otherwise build on the row before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenPhoto();
        Run(row.id);
        ExpectPicture(Apply(row.filter, image));
        // After loading, both pointers name the same image. A filter must put a separate one on
        // show, or undo would have nothing to return to.
        EXPECT_NE(frame->pImage, frame->masterImage);
        // The loaded image stays as it was read.
        EXPECT_EQ(gui_test::FindDifference(*frame->masterImage, image, wxPoint(0, 0)), "");
    }
}

TEST_F(FiltersTest, FiltersAccumulateAndUndoReturnsToTheGrayLoadedImage)
{
    OpenPhoto();
    Run(ID_LOWPASS);
    Run(ID_LOWPASS);
    const wxImage twice = Apply(LowPass, Apply(LowPass, image));
    ExpectPicture(twice);
    Run(ID_SOBEL);
    const wxImage sobel = Apply(SobelEdge, twice);
    ExpectPicture(sobel);

    // Add 'em up adds the loaded image's gray to the image on show.
    Run(ID_ADD);
    // wxImage shares its pixels between plain copies, so Copy() is used to give add images of its
    // own to work on. The result is a new image that the unique_ptr frees.
    wxImage master = image.Copy();
    wxImage shown = sobel.Copy();
    std::unique_ptr<wxImage> sum(add(&master, &shown));
    ExpectPicture(*sum);

    Run(ID_UNDO);
    // Undo shows the gray version of the loaded image, not its colours.
    ExpectPicture(Gray(image));
}

TEST_F(FiltersTest, AddRightAfterLoadingDoublesGrayValuesWithSaturation)
{
    // Seven levels in bands of ten columns fill the width of 70. 127 and 128 lie on either side of
    // the limit: 127 doubles to 254, while 128 would give 256 and stops at 255.
    const int levels[] = {0, 1, 60, 127, 128, 200, 255};
    wxImage steps(70, 50);
    for (int x = 0; x < 70; ++x)
        for (int y = 0; y < 50; ++y)
            steps.SetRGB(x, y, levels[x / 10], levels[x / 10], levels[x / 10]);
    Open(gui_test::WriteImage(steps, dir.Path("steps.png"), wxBITMAP_TYPE_PNG));
    Run(ID_ADD);
    // This picture is not 80 x 48, so the shared constants don't fit. The client area is again a
    // quarter larger than the picture, plus 10 in height, with fractions dropped: 70 becomes 87,
    // and 50 becomes 62 + 10 = 72.
    const wxSize client(87, 72);
    const wxPoint origin(9, 32);
    wxImage doubled = steps.Copy();
    for (int x = 0; x < 70; ++x) {
        const int v = std::min(2 * levels[x / 10], 255);
        for (int y = 0; y < 50; ++y)
            doubled.SetRGB(x, y, v, v, v);
    }
    ExpectShows(doubled, client, origin);
}

TEST_F(FiltersTest, EveryCommandWithoutAnImageReportsAndChangesNothing)
{
    const int ids[] = {ID_LOWPASS, ID_ENHANCE, ID_SOBEL, ID_BINARY, ID_MEDIAN,
                       ID_MINIMUM, ID_MAXIMUM, ID_UNDO,  ID_ADD};
    // Taken before the first command, so the final check also shows that none of them resized the
    // window.
    const wxSize client = frame->GetClientSize();
    for (int id : ids) {
        SCOPED_TRACE(id);
        gui_test::PaintCounter paints(frame);
        ExpectNotLoaded(id);
        EXPECT_EQ(frame->pImage, nullptr);
        GUI_WAIT_FOR(paints.Count() > 0);  // repainted in the error branch too
    }
    EXPECT_TRUE(SliderWindows().empty()) << "Binary without an image opened a slider window";
    ExpectEmpty(client);
}

TEST_F(FiltersTest, AltLRunsLowpassFromARealKey)
{
    OpenPhoto();
    frame->Raise();
    // The main window is raised first, because a real key goes to whichever window has the focus.
    gui_test::PressKey('l', wxMOD_ALT);
    ExpectPicture(Apply(LowPass, image));
}

TEST_F(FiltersTest, ToolbarToolsRunLowpassAndUndoFromRealClicks)
{
    wxToolBar* toolbar = frame->GetToolBar();
    ASSERT_NE(toolbar, nullptr);
    // wxGTK can't say where a tool is; find the two pictures by their light
    // blue ground in what the toolbar drew, left to right.
    GUI_WAIT_FOR(toolbar->IsShownOnScreen());
    // Grabbed only once the toolbar is on screen, as there are no pixels to search before that.
    const wxImage drawn = gui_test::GrabClient(toolbar);
    std::vector<int> lefts;
    for (int x = 0; x < drawn.GetWidth() && lefts.size() < 2; ++x)
        for (int y = 0; y < drawn.GetHeight(); ++y)
            if (drawn.GetRed(x, y) == 0x9A && drawn.GetGreen(x, y) == 0xB6 &&
                drawn.GetBlue(x, y) == 0xE4 && (lefts.empty() || x > lefts.back() + 16)) {
                // A column counts once, and a new picture must start more than 16 pixels after the
                // last one. With the first at x = 10, columns up to 26 are taken as part of it, so
                // its own blue ground isn't counted twice.
                lefts.push_back(x);
                break;
            }
    ASSERT_EQ(lefts.size(), 2u) << "toolbar pictures not found";
    const int middle = toolbar->GetClientSize().y / 2;
    // The left edge plus 8 lands inside each picture. Lowpass is expected to the left of undo.
    const wxPoint lowpass(lefts[0] + 8, middle), undo(lefts[1] + 8, middle);

    OpenPhoto();
    gui_test::ClickAt(toolbar, lowpass);
    ExpectPicture(Apply(LowPass, image));
    gui_test::ClickAt(toolbar, lowpass);
    ExpectPicture(Apply(LowPass, Apply(LowPass, image)));
    gui_test::ClickAt(toolbar, undo);
    ExpectPicture(Gray(image));
}

// ---- the threshold slider ---------------------------------------------------

TEST_F(FiltersTest, BinaryOpensTheSliderWindowAndLeavesThePicture)
{
    OpenPhoto();
    wxImage* before = frame->pImage;
    Run(ID_BINARY);
    const std::vector<MySliderFrame*> windows = SliderWindows();
    ASSERT_EQ(windows.size(), 1u);
    MySliderFrame* window = windows.front();
    GUI_WAIT_FOR(window->IsShownOnScreen());
    EXPECT_EQ(frame->sliderFrame, window);
    EXPECT_EQ(gui_test::Utf8(window->GetTitle()), "Slider");
    // Place and size are checked before the window is moved out of the way below.
    EXPECT_EQ(window->GetPosition(), wxPoint(10, 10));
    EXPECT_EQ(window->GetSize(), wxSize(200, 200));
    window->Move(1000, 600);
    EXPECT_EQ(window->GetParent(), nullptr);

    wxSlider* slider = frame->slider;
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetParent(), window);
    EXPECT_EQ(slider->GetId(), ID_SLIDER);
    EXPECT_EQ(slider->GetMin(), 0);
    EXPECT_EQ(slider->GetMax(), 255);
    EXPECT_EQ(slider->GetValue(), 128);
    // Asked for 160 wide; as the frame's only child it then fills the frame.
    EXPECT_EQ(slider->GetSize().x, window->GetClientSize().x);
    EXPECT_TRUE(slider->HasFlag(wxSL_AUTOTICKS));
    EXPECT_TRUE(slider->HasFlag(wxSL_LABELS));
    EXPECT_FALSE(slider->HasFlag(wxSL_VERTICAL));
    EXPECT_EQ(frame->sliderValue, 128);

    // Comparing pointers shows that opening the slider did not even replace the image by an equal
    // one.
    EXPECT_EQ(frame->pImage, before);
    EXPECT_FALSE(frame->bBin);
    EXPECT_EQ(frame->bImage, nullptr);
    ExpectPicture(image);
}

TEST_F(FiltersTest, ThresholdPreviewIsDrawnOnceThenTheImageAgain)
{
    // The preview branch of OnPaint (sliderHandler sets these).
    OpenPhoto();
    wxImage* preview = Binary(frame->pImage, 100);
    // Taken before the frame gets the preview. The copy shares the pixels by reference count, so
    // it stays valid even if the frame deletes its image.
    const wxImage previewCopy = *preview;
    frame->bImage = preview;
    frame->bBin = true;
    frame->Refresh(true);
    ExpectPicture(previewCopy);
    // Drawing the preview clears the flag, which is why the next repaint falls back to the image
    // on show.
    EXPECT_FALSE(frame->bBin);
    frame->Refresh(true);
    ExpectPicture(image);
}

// Left half gray 99, right half gray 100, so a threshold of 100 splits it.
wxImage TwoLevels()
{
    wxImage img(80, 48);
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 48; ++y) {
            const unsigned char v = x < 40 ? 99 : 100;
            img.SetRGB(x, y, v, v, v);
        }
    return img;
}

TEST_F(FiltersTest, MovementPreviewsTheThresholdOnceThenTheImageOnShowReturns)
{
    // Replaces the fixture's picture, so path no longer matches image and the new file is opened
    // directly. The size is still 80 x 48, as ExpectPicture needs.
    image = TwoLevels();
    Open(gui_test::WriteImage(image, dir.Path("levels.png"), wxBITMAP_TYPE_PNG));
    ExpectPicture(image);
    ASSERT_NE(OpenSlider(), nullptr);

    MoveSlider(frame->slider, 100);
    EXPECT_EQ(frame->sliderValue, 100);
    const wxImage preview = Apply([](wxImage* p) { return Binary(p, 100); }, image);
    ExpectPicture(preview);
    // Spot checks of what the user sees: 99 black, 100 white, border in gray.
    EXPECT_EQ(gui_test::PixelAt(frame, kOrigin.x + 10, kOrigin.y + 10), wxColour(0, 0, 0));
    EXPECT_EQ(gui_test::PixelAt(frame, kOrigin.x + 60, kOrigin.y + 10), wxColour(255, 255, 255));
    EXPECT_EQ(gui_test::PixelAt(frame, kOrigin.x + 10, kOrigin.y), wxColour(99, 99, 99));
    EXPECT_EQ(gui_test::PixelAt(frame, kOrigin.x + 79, kOrigin.y + 10), wxColour(100, 100, 100));
    EXPECT_FALSE(frame->bBin);

    // Any later repaint shows the image on show again; the preview never
    // becomes it.
    frame->Refresh(true);
    ExpectPicture(image);
    // Lowpass must start from the loaded picture; a result computed from the black and white
    // preview would differ.
    Run(ID_LOWPASS);
    ExpectPicture(Apply(LowPass, image));
}

TEST_F(FiltersTest, ARealKeyOnTheSliderMovesTheThreshold)
{
    OpenPhoto();
    MySliderFrame* window = OpenSlider();
    ASSERT_NE(window, nullptr);
    window->Raise();
    frame->slider->SetFocus();
    // The key goes to the focused control, so the focus must have arrived before it is pressed.
    // One step to the right then takes the slider from 128 to 129.
    GUI_WAIT_FOR(wxWindow::FindFocus() == frame->slider);
    gui_test::PressKey(WXK_RIGHT);
    GUI_WAIT_FOR(frame->sliderValue == 129);
    ExpectPicture(Apply([](wxImage* p) { return Binary(p, 129); }, image));
}

TEST_F(FiltersTest, AnOlderSliderStillWorksAfterTheNewestIsClosed)
{
    OpenPhoto();
    OpenSlider();
    // Kept here because the second OpenSlider makes frame->slider point to the newer control.
    wxSlider* older = frame->slider;
    OpenSlider();
    ASSERT_EQ(SliderWindows().size(), 2u);
    MySliderFrame* newest = frame->sliderFrame;
    ASSERT_NE(older, frame->slider);

    newest->Close(true);
    GUI_WAIT_FOR(SliderWindows().size() == 1u);
    // Closing the newest window clears both pointers; they don't go back to the older window. The
    // movement below must therefore work while frame->slider is null.
    EXPECT_EQ(frame->sliderFrame, nullptr);
    EXPECT_EQ(frame->slider, nullptr);

    MoveSlider(older, 50);
    EXPECT_EQ(frame->sliderValue, 50);
    ExpectPicture(Apply([](wxImage* p) { return Binary(p, 50); }, image));
}

TEST_F(FiltersTest, MovementWithNothingOnShowDoesNothing)
{
    OpenPhoto();
    OpenSlider();
    wxSlider* slider = frame->slider;
    // The failed open leaves no image on show, while the slider window stays open and can still be
    // moved.
    OpenFailing(gui_test::WriteCorruptFile(dir.Path("broken.jpg")));
    ASSERT_EQ(frame->pImage, nullptr);
    MoveSlider(slider, 30);
    EXPECT_FALSE(frame->bBin);
    EXPECT_EQ(frame->bImage, nullptr);
    // The control itself was moved to 30, but the stored threshold keeps its starting value
    // because the movement was ignored.
    EXPECT_EQ(frame->sliderValue, 128);
}

// Uses its own main window instead of the fixture, as the test closes that window itself. The
// slider windows have no parent, so wxWidgets does not close them along with it; the main window
// has to.
TEST(FiltersLifetime, ClosingTheMainWindowClosesItsSliderWindows)
{
    gui_test::MainWindow<MyFrame> main;
    main.OpenPicture(gui_test::MakePattern(40, 30, 1));
    main.Run(ID_BINARY);
    main.Run(ID_BINARY);
    ASSERT_EQ(SliderWindows().size(), 2u);

    main.frame->Close(true);
    // Only the pointer's value is looked up in the list; the window behind it may already be gone.
    GUI_WAIT_FOR(wxTopLevelWindows.Find(main.frame) == nullptr);
    GUI_WAIT_FOR(SliderWindows().empty());
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

}  // namespace
