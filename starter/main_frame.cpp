/*
 * Turns the window's menu, tool and paint events into calls to shared main_window procedures and
 * the imaging library. Two pointers hold the state: masterImage, the picture as read, and pImage,
 * the one on show. Gray, Lowpass and undo each make a new picture and hand it to
 * ReplaceShownImage, which also drops the cached bitmap; loading sets both pointers itself and
 * drops the bitmap after. OnPaint then draws pImage through the view and that cache.
 */
#include "starter/main_frame.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/menu.h>

#include "imaging/image_processor.h"
#include "main_window/document.h"
#include "main_window/frame_parts.h"
#include "main_window/free_memory.h"
#include "main_window/messages.h"
#include "main_window/shared_command_ids.h"
#include "memory/memory_budget.h"

// The starter's static event table, in its fixed order.
wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
    EVT_MENU(wxID_OPEN, MyFrame::OnLoad)
    EVT_MENU(wxID_EXIT, MyFrame::OnQuit)
    EVT_MENU(wxID_ABOUT, MyFrame::OnAbout)
    EVT_MENU(ID_TO_GRAY, MyFrame::OnToGray)
    EVT_PAINT(MyFrame::OnPaint)
    EVT_MENU(ID_LOWPASS, MyFrame::OnFilter)
    EVT_MENU(ID_UNDO, MyFrame::OnFilter)
wxEND_EVENT_TABLE()

MyFrame::MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, style)
{
    main_window::ApplyPictarnIcon(this);

    wxMenu* fileMenu = new wxMenu;
    wxMenu* image_processMenu = new wxMenu;
    wxMenu* filterMenu = new wxMenu;
    wxMenu* helpMenu = new wxMenu;

    main_window::FillFileMenu(fileMenu);
    main_window::AppendLowpassItem(filterMenu);
    main_window::AppendFiltersEntry(image_processMenu, filterMenu);
    main_window::FillHelpMenu(helpMenu);

    wxMenuBar* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, "&File");
    menuBar->Append(image_processMenu, "&Image Process");
    menuBar->Append(helpMenu, "&Help");
    SetMenuBar(menuBar);
    main_window::BindDuplicateAcceleratorsToFirstItem(this);  // none in the starter

    main_window::InstallToolBar(this);

    CreateStatusBar(2);
    SetStatusText("Welcome to Vistaro!", 0);
}

MyFrame::~MyFrame()
{
    // Both pointers go in together because they can name the same image, which must be freed once.
    main_window::FreeDocument(pImage, masterImage);
}

void MyFrame::ReplaceShownImage(wxImage* next)
{
    main_window::ReplaceShown(pImage, masterImage, next);
    shownBitmap_.Invalidate();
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
        // LoadDocument has changed the pointers directly, past ReplaceShownImage, so the cached
        // bitmap is dropped here. When it returns false, bitmap and scroll position stay as they
        // were.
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
    view_.Refresh(eraseBackground, rect);
}

void MyFrame::OnPaint(wxPaintEvent& event)
{
    // Made before the null test: a paint handler must create a wxPaintDC even when it draws
    // nothing.
    wxPaintDC dc(this);
    if (pImage == nullptr) {
        view_.ShowNoArea();
        event.Skip();
    } else {
        main_window::ShowImage(view_, dc, *pImage, shownBitmap_);
    }
}

void MyFrame::OnFilter(wxCommandEvent& event)
{
    if (pImage == nullptr) {
        main_window::ShowNotLoaded(this);
        Refresh(true);
        return;
    }
    // The picture that is read sets the estimate. Only pImage was tested above, so masterImage
    // must be set whenever pImage is.
    const wxImage* source = event.GetId() == ID_UNDO ? masterImage : pImage;
    wxImage* filtered = nullptr;
    // What FilterBytes counts: the one picture either command makes.
    const auto filter = [&] {
        if (event.GetId() == ID_LOWPASS)
            filtered = LowPass(pImage);
        else if (event.GetId() == ID_UNDO)
            filtered = copy(masterImage);
    };
    // On false the handler leaves without replacing or repainting anything.
    if (!main_window::RunWithinMemory(
            this, memory_budget::FilterBytes(source->GetWidth(), source->GetHeight()), filter))
        return;
    if (filtered != nullptr)
        ReplaceShownImage(filtered);
    Refresh(true);
}
