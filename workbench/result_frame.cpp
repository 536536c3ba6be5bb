/*
 * Shows one image in a top-level window that stays empty until SetYMImage stores a picture.
 * Storing one discards the cached bitmap, and the paint handler then draws from the stored copy
 * through the view and that cache.
 */
#include "workbench/result_frame.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "main_window/display.h"
#include "workbench/command_ids.h"

wxBEGIN_EVENT_TABLE(YMFrame, wxFrame)
    EVT_MENU(ID_YM_QUIT, YMFrame::OnYMQuit)
    EVT_MENU(wxID_ABOUT, YMFrame::OnYMAbout)
    EVT_PAINT(YMFrame::OnYMPaint)
wxEND_EVENT_TABLE()

YMFrame::YMFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, style), YMpImage(nullptr)
{
    wxMenu* fileMenu = new wxMenu;
    fileMenu->Append(ID_YM_QUIT, "E&xit\tAlt-X", "Quit this program");
    wxMenu* processMenu = new wxMenu;
    wxMenu* helpMenu = new wxMenu;
    helpMenu->Append(wxID_ABOUT, "&About...\tF1", "Show about dialog");

    wxMenuBar* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, "&File");
    menuBar->Append(processMenu, "&Process");
    menuBar->Append(helpMenu, "&Help");
    // The frame takes ownership of the bar, and the bar of its menus, so the destructor frees none
    // of them.
    SetMenuBar(menuBar);

    CreateStatusBar(2);
    SetStatusText("Vistaro Rules!", 0);
}

YMFrame::~YMFrame()
{
    delete YMpImage;
}

void YMFrame::SetYMImage(const wxImage& image)
{
    delete YMpImage;
    // Copy() duplicates the pixels, which plain wxImage assignment would share. No repaint is
    // requested here.
    YMpImage = new wxImage(image.Copy());
    bitmap_.Invalidate();
}

void YMFrame::OnYMQuit(wxCommandEvent&)
{
    // true means a close handler cannot veto.
    Close(true);
}

void YMFrame::OnYMAbout(wxCommandEvent&)
{
    wxMessageBox(wxString::Format("Vistaro Template V 2.0\n ( using wxWidgets Version %s) ",
                                  wxVERSION_STRING),
                 "About Vistaro template", wxOK | wxICON_INFORMATION, this);
}

void YMFrame::OnYMPaint(wxPaintEvent&)
{
    // Constructed even with no image: on Windows an unvalidated region would keep sending paint
    // events.
    wxPaintDC dc(this);
    if (!YMpImage) {
        view_.ShowNoArea();
        return;
    }
    main_window::ShowImageAsArea(view_, dc, *YMpImage, bitmap_);
}
