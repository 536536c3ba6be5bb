// MyFrame's edge follower and edge tracer handlers.
#include <wx/dcclient.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "imaging/image_processor.h"
#include "main_window/display.h"
#include "main_window/free_memory.h"
#include "main_window/messages.h"
#include "memory/memory_budget.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"
#include "workbench/result_frame.h"
#include "workbench/tools/edge_maps.h"
#include "workbench/tools/edge_walk.h"

void MyFrame::OnbEF(wxCommandEvent& WXUNUSED(event))
{
    bEF = !bEF;
    SetStatusText(bEF ? "In Edge Follower" : "Out of Edge Follower", 1);
    Refresh(true);
}

void MyFrame::OnLButton(wxMouseEvent& event)
{
    if (!bEF)
        return;
    if (pImage == nullptr) {
        main_window::ShowNotLoaded(this);
        return;
    }
    // The view hands on mouse positions in area coordinates, where the picture is drawn.
    const wxPoint click = event.GetPosition();

    // The walk starts at the image pixel under the pointer and each path pixel
    // is drawn where that pixel is shown, whatever the window's margins.
    const int width = pImage->GetWidth();
    const int height = pImage->GetHeight();
    const wxPoint origin = main_window::DisplayOrigin(width, height);
    const int startX = click.x - origin.x;
    const int startY = click.y - origin.y;
    if (startX < 0 || startY < 0 || startX >= width || startY >= height)
        return;

    std::vector<wxPoint> drawn;  // where the path's pixels are shown
    wxRegion pixels;
    // What EdgeFollowerBytes counts.
    const auto walk = [&] {
        std::unique_ptr<int[]> gray(new int[static_cast<std::size_t>(width) * height]);
        wxImage2grayBuffer(pImage, gray.get());
        const std::vector<edge_walk::Pixel> path =
            edge_walk::WalkEdge(gray.get(), width, height, startX, startY);
        drawn.reserve(path.size());
        for (const edge_walk::Pixel& pixel : path)
            drawn.emplace_back(origin.x + pixel.x, origin.y + pixel.y);
        pixels = main_window::PixelRegion(drawn);
        // Room for the new path now: a reserve that fails leaves the overlay as it was.
        followerPath_.reserve(followerPath_.size() + drawn.size());
    };
    if (!main_window::RunWithinMemory(this, memory_budget::EdgeFollowerBytes(width, height), walk))
        return;
    // A repaint already on its way removes the path as soon as it is drawn.
    if (drawn.empty() || fullRepaintPending_)
        return;

    // The paths pile up over what is on screen until a repaint for any other
    // cause; only the new path's own pixels are repainted.
    followerPath_.insert(followerPath_.end(), drawn.begin(), drawn.end());
    view_.RefreshAsShown(pixels);
}

void MyFrame::PaintAsShown(wxPaintDC& dc)
{
    if (pImage != nullptr) {
        if (previewOnScreen_ && bImage != nullptr)
            main_window::ShowImageOnce(view_, dc, *bImage);
        else
            main_window::ShowImage(view_, dc, *pImage, shownBitmap_);
    } else {
        view_.PrepareDC(dc);
    }
    DrawOutline(dc, drawnOutline_);

    const wxRect paint = view_.PaintRect();
    dc.SetPen(*wxRED_PEN);
    for (const wxPoint& at : followerPath_)
        if (paint.Contains(at))
            dc.DrawPoint(at);
}

void MyFrame::SwitchOffRefusedTracer()
{
    bET = false;
    // A menu click has already toggled the item's mark; it must say the mode.
    GetMenuBar()->Check(ID_EDGE_TRACER, false);
}

void MyFrame::OnET(wxCommandEvent& WXUNUSED(event))
{
    bET = !bET;
    if (!bET) {
        SetStatusText("Out of ET", 1);
        Refresh(true);
        return;
    }
    if (pImage == nullptr) {
        main_window::ShowNotLoaded(this);
        return;
    }
    const int width = pImage->GetWidth();
    const int height = pImage->GetHeight();

    // Everything is made before anything is stored, so that a failure leaves
    // the last trace, its windows and the toggle as they were.
    std::unique_ptr<int[]> strength, angle;
    std::unique_ptr<wxImage> strengthImage, angleImage;
    YMFrame* frame2 = nullptr;
    YMFrame* frame3 = nullptr;
    // What EdgeTracerBytes counts.
    const auto trace = [&] {
        wxBusyCursor busy;
        const std::size_t pixels = static_cast<std::size_t>(width) * height;
        {
            std::unique_ptr<int[]> pTemp(new int[pixels]);
            strength.reset(new int[pixels]);
            angle.reset(new int[pixels]);
            wxImage2grayBuffer(pImage, pTemp.get());
            edge_maps::ComputeEdgeMaps(pTemp.get(), width, height, strength.get(), angle.get());
        }
        angleImage.reset(colorBuffer2wxImage(angle.get(), width, height));
        strengthImage.reset(grayBuffer2wxImage(strength.get(), width, height));

        frame2 =
            new YMFrame("edge strength", wxPoint(500, 50), wxSize(450, 340), wxDEFAULT_FRAME_STYLE);
        frame2->SetYMImage(*strengthImage);
        frame3 =
            new YMFrame("edge angle", wxPoint(500, 400), wxSize(450, 340), wxDEFAULT_FRAME_STYLE);
        frame3->SetYMImage(*angleImage);
        // The windows' copies report a failed allocation as an empty picture.
        if (!frame2->YMpImage->IsOk() || !frame3->YMpImage->IsOk())
            throw std::bad_alloc();
    };
    const auto refused = [&] {
        // Never shown: gone before anyone saw them.
        if (frame2 != nullptr)
            frame2->Destroy();
        if (frame3 != nullptr)
            frame3->Destroy();
        SwitchOffRefusedTracer();
    };
    if (!main_window::RunWithinMemory(this, memory_budget::EdgeTracerBytes(width, height), trace,
                                      refused))
        return;

    SetStatusText("In ET", 1);
    delete[] pEdgeStrength;
    pEdgeStrength = strength.release();
    delete[] pAngle;
    pAngle = angle.release();
    delete pImage3;
    pImage3 = angleImage.release();
    delete pImage2;
    pImage2 = strengthImage.release();

    frame2->Show(true);
    frame3->Show(true);
    Refresh(true);
}
