// MyFrame's edge follower and edge tracer handlers.
#include <wx/dcclient.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "display.h"
#include "edge_maps.h"
#include "edge_walk.h"
#include "image_processor.h"
#include "main_frame.h"
#include "messages.h"
#include "result_frame.h"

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
        viewer::ShowNotLoaded(this);
        return;
    }
    // On wxGTK mouse positions and drawing coordinates share one origin.
    const wxPoint click = event.GetPosition();

    // The walk starts at the image pixel under the pointer and each path pixel
    // is drawn where that pixel is shown, whatever the window's margins.
    const int width = pImage->GetWidth();
    const int height = pImage->GetHeight();
    const wxPoint origin = viewer::DisplayOrigin(width, height);
    const int startX = click.x - origin.x;
    const int startY = click.y - origin.y;
    if (startX < 0 || startY < 0 || startX >= width || startY >= height)
        return;

    std::unique_ptr<int[]> gray(new int[static_cast<std::size_t>(width) * height]);
    wxImage2grayBuffer(pImage, gray.get());
    const std::vector<edge_walk::Pixel> path =
        edge_walk::walkEdge(gray.get(), width, height, startX, startY);
    // A repaint already on its way removes the path as soon as it is drawn.
    if (path.empty() || fullRepaintPending_)
        return;

    // The paths pile up over what is on screen until a repaint for any other
    // cause; only the new path's box is repainted.
    wxRect box(origin.x + path.front().x, origin.y + path.front().y, 1, 1);
    followerPath_.reserve(followerPath_.size() + path.size());
    for (const edge_walk::Pixel& pixel : path) {
        const wxPoint at(origin.x + pixel.x, origin.y + pixel.y);
        followerPath_.push_back(at);
        box.Union(wxRect(at, wxSize(1, 1)));
    }
    followerPaintPending_ = true;
    followerBox_.Union(box);
    viewer::RefreshVisible(this, false, &box);
}

void MyFrame::PaintFollowerOverlay(wxPaintDC& dc)
{
    // What the last full repaint put here, then every path since.
    if (pImage != nullptr) {
        if (previewOnScreen_ && bImage != nullptr)
            viewer::ShowImageOnce(this, dc, *bImage);
        else
            viewer::ShowImage(this, dc, *pImage, shownBitmap_);
    }
    DrawOutline(dc, drawnOutline_);

    const wxRect paint = viewer::PaintRect(this, viewer::VisibleClientRect(this));
    dc.SetPen(*wxRED_PEN);
    for (const wxPoint& at : followerPath_)
        if (paint.Contains(at))
            dc.DrawPoint(at);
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
        viewer::ShowNotLoaded(this);
        return;
    }
    SetStatusText("In ET", 1);

    {
        wxBusyCursor busy;
        const int width = pImage->GetWidth();
        const int height = pImage->GetHeight();
        const std::size_t pixels = static_cast<std::size_t>(width) * height;

        delete[] pEdgeStrength;
        pEdgeStrength = nullptr;
        delete[] pAngle;
        pAngle = nullptr;
        std::unique_ptr<int[]> pTemp(new int[pixels]);
        pEdgeStrength = new int[pixels];
        pAngle = new int[pixels];

        wxImage2grayBuffer(pImage, pTemp.get());
        edge_maps::computeEdgeMaps(pTemp.get(), width, height, pEdgeStrength, pAngle);

        delete pImage3;
        pImage3 = colorBuffer2wxImage(pAngle, width, height);
        delete pImage2;
        pImage2 = grayBuffer2wxImage(pEdgeStrength, width, height);
    }

    YMFrame* frame2 =
        new YMFrame("edge strength", wxPoint(500, 50), wxSize(450, 340), wxDEFAULT_FRAME_STYLE);
    frame2->SetYMImage(*pImage2);
    frame2->Show(true);

    YMFrame* frame3 =
        new YMFrame("edge angle", wxPoint(500, 400), wxSize(450, 340), wxDEFAULT_FRAME_STYLE);
    frame3->SetYMImage(*pImage3);
    frame3->Show(true);

    Refresh(true);
}
