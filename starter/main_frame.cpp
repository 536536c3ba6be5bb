#include "main_frame.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <new>

#include "document.h"
#include "frame_parts.h"
#include "free_memory.h"
#include "image_processor.h"
#include "memory_budget.h"
#include "messages.h"
#include "viewer_ids.h"

// The starter's static event table: 7 entries, in order.
wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
    EVT_MENU(wxID_OPEN, MyFrame::OnLoad)     // 5000
    EVT_MENU(wxID_EXIT, MyFrame::OnQuit)     // 5006
    EVT_MENU(wxID_ABOUT, MyFrame::OnAbout)   // 5013
    EVT_MENU(ID_TO_GRAY, MyFrame::OnToGray)  // 200
    EVT_PAINT(MyFrame::OnPaint)
    EVT_MENU(ID_LOWPASS, MyFrame::OnFilter)  // 101
    EVT_MENU(ID_UNDO, MyFrame::OnFilter)     // 108
wxEND_EVENT_TABLE()

MyFrame::MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, style)
{
    viewer::ApplyPictarnIcon(this);

    wxMenu* fileMenu = new wxMenu;
    wxMenu* image_processMenu = new wxMenu;
    wxMenu* filterMenu = new wxMenu;
    wxMenu* helpMenu = new wxMenu;

    viewer::FillFileMenu(fileMenu);
    viewer::AppendLowpassItem(filterMenu);
    viewer::AppendFiltersEntry(image_processMenu, filterMenu);
    viewer::FillHelpMenu(helpMenu);

    wxMenuBar* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, "&File");
    menuBar->Append(image_processMenu, "&Image Process");
    menuBar->Append(helpMenu, "&Help");
    SetMenuBar(menuBar);
    viewer::BindDuplicateAcceleratorsToFirstItem(this);  // none in the starter

    viewer::InstallToolBar(this);

    CreateStatusBar(2);
    SetStatusText("Welcome to Vistaro!", 0);

    pImage = nullptr;
    masterImage = nullptr;
}

MyFrame::~MyFrame()
{
    viewer::FreeDocument(pImage, masterImage);
}

void MyFrame::ReplaceShownImage(wxImage* next)
{
    viewer::ReplaceShown(pImage, masterImage, next);
    shownBitmap_.Invalidate();
}

void MyFrame::OnQuit(wxCommandEvent&)
{
    Close(true);
}

void MyFrame::OnAbout(wxCommandEvent&)
{
    viewer::ShowAbout(this);
}

void MyFrame::OnLoad(wxCommandEvent&)
{
    if (viewer::LoadDocument(this, pImage, masterImage) != viewer::LoadResult::Cancelled)
        shownBitmap_.Invalidate();
}

void MyFrame::OnToGray(wxCommandEvent&)
{
    wxImage* gray = viewer::GrayConversion(this, pImage);
    if (gray == nullptr)
        return;  // a message box said why
    ReplaceShownImage(gray);
    Refresh(true);
}

void MyFrame::Refresh(bool eraseBackground, const wxRect* rect)
{
    viewer::RefreshVisible(this, eraseBackground, rect);
}

void MyFrame::OnPaint(wxPaintEvent& event)
{
    wxPaintDC dc(this);
    if (pImage == nullptr)
        event.Skip();
    else
        viewer::ShowImage(this, dc, *pImage, shownBitmap_);
}

void MyFrame::OnFilter(wxCommandEvent& event)
{
    if (pImage == nullptr) {
        viewer::ShowNotLoaded(this);
        Refresh(true);
        return;
    }
    const wxImage* source = event.GetId() == ID_UNDO ? masterImage : pImage;
    wxImage* filtered = nullptr;
    bool failed =
        !viewer::MemoryFor(memory_budget::FilterBytes(source->GetWidth(), source->GetHeight()));
    if (!failed) {
        try {
            if (event.GetId() == ID_LOWPASS)
                filtered = LowPass(pImage);
            else if (event.GetId() == ID_UNDO)
                filtered = copy(masterImage);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    }
    if (failed) {
        viewer::ShowNotEnoughMemory(this);
        return;
    }
    if (filtered != nullptr)
        ReplaceShownImage(filtered);
    Refresh(true);
}
