// The workbench's main window: members with their first values, every handler
// of the static event table, the paint phases.
//
// Where things live:
//   main_frame.cpp    construction, event table, OnQuit/OnAbout/OnLoad/OnToGray,
//                     OnPaint (phase order, image display and threshold preview)
//   frame_filters.cpp OnFilter, makeSlider, sliderHandler
//   frame_area.cpp    OnAreaCalculation, OnColorChange, OnRButton,
//                     PaintCloseCheck, PaintPolygon
//   frame_edges.cpp   OnbEF, OnLButton (the follower's path overlay), OnET
//
// Ownership: the window owns every image and buffer its members point to.
// Replace pImage only through ReplaceShownImage() and bImage only through
// ReplacePreviewImage(): they free what is replaced (never masterImage through
// pImage) and keep the display's bitmap cache right.
#pragma once

#include <wx/frame.h>

#include <vector>

#include "main_window/display.h"
#include "workbench/tools/polygon.h"

class MySliderFrame;
class wxImage;
class wxPaintDC;
class wxSlider;

class MyFrame : public wxFrame {
public:
    MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style);
    ~MyFrame() override;

    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnLoad(wxCommandEvent& event);
    void OnToGray(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    // Repaints what the view shows of rect (area coordinates, see
    // main_window::ScrolledView); a repaint asked for here also removes the
    // edge follower's paths.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // frame_filters.cpp
    void OnFilter(wxCommandEvent& event);
    void makeSlider(int deflt, int low, int high);
    // threshold: the position of the slider that moved (any open slider window).
    void sliderHandler(int threshold);
    // Called by a slider window as it is destroyed.
    void ForgetSliderFrame(MySliderFrame* frame);
    // frame_area.cpp
    void OnAreaCalculation(wxCommandEvent& event);
    void OnColorChange(wxCommandEvent& event);
    void OnRButton(wxMouseEvent& event);
    // frame_edges.cpp
    void OnbEF(wxCommandEvent& event);
    void OnLButton(wxMouseEvent& event);
    void OnET(wxCommandEvent& event);

    // Members under the program's established names and order (the tests read
    // them), with their first values.
    wxImage* bImage = nullptr;                  // binarized preview of pImage
    MySliderFrame* sliderFrame = nullptr;       // newest threshold slider window (not owned)
    wxSlider* slider = nullptr;                 // the slider inside sliderFrame (not owned)
    bool bBin = false;                          // a new bImage waits to be drawn
    int sliderValue = 0;                        // threshold that made bImage
    int areaindex = 0;                          // polygon vertices collected
    wxPoint* areaborder = nullptr;              // new wxPoint[pointNumber] by the constructor
    int pointNumber = polygon::kPointCapacity;  // capacity, then the closing vertex count
    wxImage* masterImage = nullptr;             // the image as read from the file
    wxImage* pImage = nullptr;                  // the image on show
    wxImage* pImage2 = nullptr;                 // edge strength of the last trace
    wxImage* pImage3 = nullptr;                 // edge angle of the last trace
    bool bAreaCalculation = false;              // area mode
    // Not the mouse button: flipped at each polygon close. While set, the next
    // repaint closes the polygon with whatever is stored, so every second
    // polygon is measured at its first vertex.
    bool bleftDown = false;
    // Color menu choices for the outline being drawn (cyan over green over
    // red); all cleared when the polygon closes.
    bool bRed = false;
    bool bGreen = false;
    bool bCyan = false;
    double dist = polygon::kNoDistance;  // newest vertex to first vertex
    bool bET = false;                    // edge-tracer toggle
    bool bEF = false;                    // edge-follower toggle
    int* pEdgeStrength = nullptr;        // width x height strengths (new[])
    int* pAngle = nullptr;               // angle buffer (new[])

private:
    // pImage = next, freeing the replaced image unless it is masterImage (or
    // next itself); drops the cached bitmap of the image on show.
    void ReplaceShownImage(wxImage* next);
    // bImage = next, freeing the previous preview.
    void ReplacePreviewImage(wxImage* next);

    // Paint phases (frame_area.cpp), called by OnPaint.
    void PaintCloseCheck();
    void PaintPolygon(wxPaintDC& dc);

    // The outline the last full repaint drew, so that a repaint that only adds
    // follower paths puts it back where the paths' area is redrawn.
    struct DrawnOutline {
        std::vector<wxPoint> points;  // area coordinates
        const wxPen* pen = nullptr;   // null: the paint context's default pen
        bool closed = false;
    };
    static void DrawOutline(wxPaintDC& dc, const DrawnOutline& outline);

    // What the last full repaint drew (picture or threshold preview, polygon
    // outline) and the edge follower's paths since (frame_edges.cpp): a paint
    // that only puts back what was shown, for a new path's pixels or parts
    // a scroll brought into view.
    void PaintAsShown(wxPaintDC& dc);
    // The edge tracer refused for want of memory: its mode and menu mark off.
    void SwitchOffRefusedTracer();

    // Every slider window this frame opened and that is still alive; the
    // destructor closes them so none can call back into a destroyed frame.
    std::vector<MySliderFrame*> openSliderFrames_;

    // Screen bitmap of pImage, reused by repaints until pImage is replaced.
    main_window::BitmapCache shownBitmap_;

    DrawnOutline drawnOutline_;
    bool previewOnScreen_ = false;       // the last full repaint drew bImage
    std::vector<wxPoint> followerPath_;  // area coordinates
    bool fullRepaintPending_ = false;    // asked for (Refresh, a new client size), not yet painted
    wxSize clientSizeAsked_;             // by the last repaint that showed an image
    void NoteClientSizeAsked(const wxSize& size);

    // Last, so it is the first to go: it leaves the window's handler stack.
    main_window::ScrolledView view_{this};

    wxDECLARE_EVENT_TABLE();
};
