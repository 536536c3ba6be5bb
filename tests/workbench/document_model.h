// A model of the workbench's main window for the randomized GUI run: what
// every user action and every repaint must leave in MyFrame's members, its
// status bar, its title, its windows and on the screen. Pictures come from the
// image library and the window-free tool rules, never from the window's code.
//
// It restates the window's rules on purpose, so that the run compares two
// accounts written apart; a change of behaviour is made in both places. Where
// each rule lives in the product:
//   MessageFor*             the "Image is not loaded yet!" branches of
//                           MyFrame::OnFilter (workbench/frame_filters.cpp),
//                           main_window::GrayConversion (main_window/document.cpp),
//                           MyFrame::OnRButton (workbench/frame_area.cpp),
//                           MyFrame::OnLButton and OnET (workbench/frame_edges.cpp)
//   Command: filters, Binary  MyFrame::OnFilter and makeSlider (workbench/frame_filters.cpp)
//   Command: ID_TO_GRAY     MyFrame::OnToGray (workbench/main_frame.cpp),
//                           main_window::GrayConversion and GrayImageOf
//   Command: colours        MyFrame::OnColorChange (workbench/frame_area.cpp)
//   Command: area mode      MyFrame::OnAreaCalculation (workbench/frame_area.cpp)
//   Command: edge tools     MyFrame::OnbEF and OnET (workbench/frame_edges.cpp)
//   LoadGood, LoadBad       main_window::LoadDocument (main_window/document.cpp)
//   MoveSlider              MyFrame::sliderHandler (workbench/frame_filters.cpp)
//   CloseSlider             MySliderFrame's destructor (workbench/slider_frame.cpp),
//                           MyFrame::ForgetSliderFrame
//   CloseResult             YMFrame (workbench/result_frame.cpp)
//   RightClick              MyFrame::OnRButton; vertex rules in workbench/tools/polygon.h
//   LeftClick               MyFrame::OnLButton; the walk in workbench/tools/edge_walk.h
//   Repaint                 MyFrame::OnPaint (workbench/main_frame.cpp), PaintCloseCheck
//                           and PaintPolygon (workbench/frame_area.cpp)
//   ClientSizeFor, OriginFor  main_window::DisplayClientSize and DisplayOrigin
//                           (main_window/display.cpp)
//
// Windows are named by numbers the model hands out; the run maps them to the
// real slider and result windows.
#pragma once

#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace random_use {

// The message box an action must show (answered with OK).
enum class Message { None, NotLoaded, FailedToOpen };
const char* MessageText(Message message);

struct SliderWindow {
    int id;
    int value;  // where its slider stands
};

struct ResultWindow {
    int id;
    std::string title;
    wxImage image;
};

// A line of the polygon outline on screen, in client coordinates.
struct Segment {
    wxPoint from, to;
};

struct FrameState {
    // The document. An image that is not IsOk() is none.
    wxImage master;              // masterImage
    wxImage shown;               // pImage
    bool shownIsMaster = false;  // pImage == masterImage (right after a load)
    std::string title = "Vistaro Template App";

    // The threshold preview and the slider windows.
    bool bBin = false;
    wxImage preview;  // bImage
    int sliderValue = 0;
    std::vector<SliderWindow> sliders;
    int newestSlider = -1;  // sliderFrame; -1 once that window has closed

    // The polygon tool.
    bool bAreaCalculation = false;
    std::vector<wxPoint> points;  // areaborder[0 .. areaindex)
    int pointNumber = 99;
    double dist = 9999.0;
    bool bleftDown = false, bRed = false, bGreen = false, bCyan = false;

    // The edge tools.
    bool bEF = false, bET = false;
    wxImage strength, angle;  // pImage2, pImage3
    std::vector<ResultWindow> results;

    std::string status0 = "Welcome to Vistaro!", status1 = "Out of Area";

    // The screen: a repaint asked for and not yet done; the client size the
    // display procedure last set (before any picture, the window's own); what
    // the last repaint drew (none: no image) with the outline it drew, and the
    // red edge paths drawn on the window since.
    bool repaintRequested = false;
    wxSize client;
    wxImage drawn;
    std::vector<Segment> outline;
    std::vector<wxPoint> path;
};

// Where the display procedure puts a w x h image, worked out here by hand.
wxSize ClientSizeFor(const wxImage& image);
wxPoint OriginFor(const wxImage& image);

class DocumentModel {
public:
    explicit DocumentModel(const wxSize& firstClientSize) { s_.client = firstClientSize; }
    const FrameState& State() const { return s_; }

    // The message box each command must show, before it runs.
    Message MessageForCommand(int id) const;
    Message MessageForRightClick() const;
    Message MessageForLeftClick() const;

    // Menu and tool commands of the main window except Open. Binary and the
    // edge tracer name the windows they open with fresh numbers.
    void Command(int id);
    void LoadGood(const std::string& path, const wxImage& image);
    void LoadBad();
    void MoveSlider(int sliderId, int value);
    void CloseSlider(int sliderId);
    void CloseResult(int resultId);
    void RightClick(wxPoint at);
    void LeftClick(wxPoint at);
    // The window system asks for a repaint (as when the window is uncovered).
    void SystemRepaint() { s_.repaintRequested = true; }
    // The main window paints (any paint, whatever asked for it).
    void Repaint();

    const SliderWindow* Slider(int id) const;
    const ResultWindow* Result(int id) const;

private:
    void Show(const wxImage& image);
    void Filter(int id);
    void Binary();
    void ToGray();
    void ToggleArea();
    void ToggleEdgeFollower();
    void ToggleEdgeTracer();

    FrameState s_;
    int nextWindowId_ = 1;
};

}  // namespace random_use
