#include "workbench/main_frame.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "imaging/image_processor.h"
#include "main_window/document.h"
#include "main_window/frame_parts.h"
#include "main_window/messages.h"
#include "workbench/command_ids.h"
#include "workbench/slider_frame.h"

// The static event table, in the program's established order.
// clang-format off
wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
    EVT_MENU(wxID_OPEN, MyFrame::OnLoad)
    EVT_MENU(wxID_EXIT, MyFrame::OnQuit)
    EVT_MENU(wxID_ABOUT, MyFrame::OnAbout)
    EVT_MENU(ID_TO_GRAY, MyFrame::OnToGray)
    EVT_PAINT(MyFrame::OnPaint)
    EVT_MENU(ID_LOWPASS, MyFrame::OnFilter)
    EVT_MENU(ID_ENHANCE, MyFrame::OnFilter)
    EVT_MENU(ID_SOBEL, MyFrame::OnFilter)
    EVT_MENU(ID_BINARY, MyFrame::OnFilter)
    EVT_MENU(ID_MEDIAN, MyFrame::OnFilter)
    EVT_MENU(ID_MINIMUM, MyFrame::OnFilter)
    EVT_MENU(ID_MAXIMUM, MyFrame::OnFilter)
    EVT_MENU(ID_ADD, MyFrame::OnFilter)
    EVT_MENU(ID_UNDO, MyFrame::OnFilter)
    EVT_MENU(ID_RED, MyFrame::OnColorChange)
    EVT_MENU(ID_GREEN, MyFrame::OnColorChange)
    EVT_MENU(ID_CYAN, MyFrame::OnColorChange)
    EVT_MENU(ID_EDGE_TRACER, MyFrame::OnET)
    EVT_MENU(ID_EDGE_FOLLOWER, MyFrame::OnbEF)
    EVT_RIGHT_DOWN(MyFrame::OnRButton)
    EVT_LEFT_DOWN(MyFrame::OnLButton)
    EVT_MENU(ID_AREA_CALCULATION, MyFrame::OnAreaCalculation)
    // A quick second click arrives as a double-click: it counts as a click.
    EVT_RIGHT_DCLICK(MyFrame::OnRButton)
    EVT_LEFT_DCLICK(MyFrame::OnLButton)
wxEND_EVENT_TABLE()
// clang-format on

MyFrame::MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, style)
{
    main_window::ApplyPictarnIcon(this);

    {
        // wxGTK reports the label "&edgetracer&" (a trailing '&') as a debug
        // message each time it makes the GTK label; nothing is logged.
        wxLogNull quiet;

        wxMenu* fileMenu = new wxMenu;
        wxMenu* image_processMenu = new wxMenu;
        wxMenu* filterMenu = new wxMenu;
        wxMenu* menuProcess = new wxMenu;
        wxMenu* color = new wxMenu;
        wxMenu* helpMenu = new wxMenu;

        main_window::FillFileMenu(fileMenu);

        main_window::AppendLowpassItem(filterMenu);
        filterMenu->Append(ID_ENHANCE, "&Enhance Filter\tAlt-E", "Enhance Filter");
        filterMenu->Append(ID_SOBEL, "&Sobel Edge Filter\tAlt-S", "Sobel Edge Filter");
        filterMenu->Append(ID_BINARY, "&Binary Filter\tAlt-B", "Binarize");
        filterMenu->Append(ID_MEDIAN, "Me&dian Filter", "Median Filter");
        filterMenu->Append(ID_MINIMUM, "M&inimum Filter", "Minimum Filter");
        filterMenu->Append(ID_MAXIMUM, "Ma&ximum Filter", "Maximum Filter");
        filterMenu->Append(ID_ADD, "&Add 'em up\tAlt-A", "Add");
        filterMenu->AppendCheckItem(ID_EDGE_TRACER, "&edgetracer&\tAlt-T", "apply et");

        color->Append(ID_RED, "Red", "");
        color->Append(ID_GREEN, "Green", "");
        color->Append(ID_CYAN, "Cyan", "");

        menuProcess->Append(ID_AREA_CALCULATION, "&Area Calculation\tAlt-A",
                            "Apply area calculation");
        menuProcess->Append(ID_EDGE_FOLLOWER, "Edge Follower\tAlt-D", "Edge Follower");

        main_window::AppendFiltersEntry(image_processMenu, filterMenu);

        main_window::FillHelpMenu(helpMenu);

        wxMenuBar* menuBar = new wxMenuBar;
        menuBar->Append(fileMenu, "&File");
        menuBar->Append(image_processMenu, "&Image Process");
        menuBar->Append(helpMenu, "&Help");
        menuBar->Append(menuProcess, "&Interactive");
        menuBar->Append(color, "&Color");
        SetMenuBar(menuBar);
        // Alt-A is written for ID_ADD and ID_AREA_CALCULATION: make it run ID_ADD,
        // the first, on GTK too.
        main_window::BindDuplicateAcceleratorsToFirstItem(this);
    }

    main_window::InstallToolBar(this);

    CreateStatusBar(2);
    SetStatusText("Welcome to Vistaro!", 0);

    areaborder = new wxPoint[pointNumber];
    SetStatusText("Out of Area", 1);
}

MyFrame::~MyFrame()
{
    // Slider windows outlive this frame as top-level windows; cut their link
    // back to it and close them, so no movement reaches a destroyed frame.
    for (MySliderFrame* frame : openSliderFrames_) {
        frame->MySliderSetParent(nullptr);
        frame->Destroy();
    }
    openSliderFrames_.clear();
    main_window::FreeDocument(pImage, masterImage);
    delete bImage;
    delete pImage2;
    delete pImage3;
    delete[] pEdgeStrength;
    delete[] pAngle;
    delete[] areaborder;
}

void MyFrame::ReplaceShownImage(wxImage* next)
{
    main_window::ReplaceShown(pImage, masterImage, next);
    shownBitmap_.Invalidate();
}

void MyFrame::ReplacePreviewImage(wxImage* next)
{
    if (bImage != next)
        delete bImage;
    bImage = next;
}

void MyFrame::OnQuit(wxCommandEvent&)
{
    Close(true);
}

void MyFrame::OnAbout(wxCommandEvent&)
{
    main_window::ShowAbout(this);
}

void MyFrame::OnLoad(wxCommandEvent&)
{
    if (main_window::LoadDocument(this, pImage, masterImage)) {
        shownBitmap_.Invalidate();
        view_.ShowTopLeft();
    }
}

void MyFrame::OnToGray(wxCommandEvent&)
{
    wxImage* gray = main_window::GrayConversion(this, pImage);
    if (gray == nullptr)
        return;  // a message box said why
    ReplaceShownImage(gray);
    Refresh(true);
}

void MyFrame::Refresh(bool eraseBackground, const wxRect* rect)
{
    fullRepaintPending_ = view_.Refresh(eraseBackground, rect) || fullRepaintPending_;
}

void MyFrame::NoteClientSizeAsked(const wxSize& size)
{
    // A new size makes the toolkit repaint the window once more. Asking again
    // for a size the toolkit did not give (GTK keeps a frame some 330 pixels
    // wide) changes nothing.
    if (size != clientSizeAsked_)
        fullRepaintPending_ = true;
    clientSizeAsked_ = size;
}

void MyFrame::OnPaint(wxPaintEvent& event)
{
    // A repaint that only puts back what was shown (a follower path's pixels,
    // parts a move brought into view) starts nothing; any other cause (an
    // expose merged in) repaints in full.
    if (view_.PaintsAsShown()) {
        wxPaintDC dc(this);
        PaintAsShown(dc);
        return;
    }
    followerPath_.clear();
    fullRepaintPending_ = false;
    PaintCloseCheck();  // before the paint context exists
    wxPaintDC dc(this);
    previewOnScreen_ = false;
    const wxImage* shown = nullptr;
    if (pImage == nullptr) {
        view_.ShowNoArea();
        view_.PrepareDC(dc);  // an outline may still be drawn
        event.Skip();
    } else if (bBin && bImage != nullptr) {
        // One-shot threshold preview: drawn once, never cached.
        shown = bImage;
        main_window::ShowImageOnce(view_, dc, *bImage);
        bBin = false;
        previewOnScreen_ = true;
    } else {
        shown = pImage;
        main_window::ShowImage(view_, dc, *pImage, shownBitmap_);
    }
    if (shown != nullptr)
        NoteClientSizeAsked(main_window::DisplayClientSize(shown->GetWidth(), shown->GetHeight()));
    PaintPolygon(dc);  // on top of the image
}
