// MyFrame's polygon area measurement and its paint phases.
#include <wx/dcclient.h>
#include <wx/gdicmn.h>

#include <vector>

#include "main_window/messages.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"
#include "workbench/tools/polygon.h"

void MyFrame::OnAreaCalculation(wxCommandEvent& WXUNUSED(event))
{
    bAreaCalculation = !bAreaCalculation;
    SetStatusText(bAreaCalculation ? "In Area" : "Out of Area", 1);
    Refresh(true);
}

void MyFrame::OnColorChange(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_RED: bRed = true; break;
    case ID_GREEN: bGreen = true; break;
    case ID_CYAN: bCyan = true; break;
    default: break;
    }
}

void MyFrame::OnRButton(wxMouseEvent& event)
{
    wxClientDC dc(this);
    const wxPoint click = event.GetLogicalPosition(dc);
    SetStatusText(wxString::Format("(%d,%d)", click.x, click.y), 0);
    if (!bAreaCalculation)
        return;
    if (pImage == nullptr) {
        main_window::ShowNotLoaded(this);
        return;
    }
    if (areaindex >= polygon::kPointCapacity)
        return;  // the store never grows; the repaint on its way closes the polygon

    // Mouse positions and drawing share the area's coordinates (the view
    // moves both), so a vertex is stored where it was clicked.
    const wxPoint stored = click;
    areaborder[areaindex] = stored;
    if (areaindex > 0)
        dist = polygon::DistanceToFirst(stored, areaborder[0]);
    // Count the point before writing the status bar: on wxGTK that write can
    // run a pending repaint, whose close check must see the point.
    ++areaindex;
    SetStatusText(wxString::Format("(%d,%d,%d)", click.x, click.y, static_cast<int>(dist)), 1);
    Refresh(true);
}

void MyFrame::PaintCloseCheck()
{
    const polygon::CloseCheck check = polygon::CheckClose(bleftDown, dist, areaindex, pointNumber);
    pointNumber = check.pointNumber;
    if (check.reportDistance)
        SetStatusText(wxString::Format("The distance is %d", check.reportedDistance), 0);
}

void MyFrame::PaintPolygon(wxPaintDC& dc)
{
    drawnOutline_ = DrawnOutline();
    const polygon::PolygonPhase phase = polygon::PolygonPhaseOf(areaindex, pointNumber);
    if (phase == polygon::PolygonPhase::Nothing)
        return;

    DrawnOutline& outline = drawnOutline_;
    outline.points.resize(areaindex);
    for (int i = 0; i < areaindex; ++i)
        outline.points[i] = areaborder[i];
    switch (polygon::OutlinePenFor(bRed, bGreen, bCyan)) {
    case polygon::OutlinePen::Red: outline.pen = wxRED_PEN; break;
    case polygon::OutlinePen::Green: outline.pen = wxGREEN_PEN; break;
    case polygon::OutlinePen::Cyan: outline.pen = wxCYAN_PEN; break;
    case polygon::OutlinePen::Default: break;
    }
    outline.closed = phase == polygon::PolygonPhase::Close;
    DrawOutline(dc, outline);
    if (!outline.closed)
        return;

    const int area = polygon::PolygonArea(areaborder, pointNumber);
    SetStatusText(wxString::Format("The area is %d", area), 1);

    const polygon::ResetState reset = polygon::ResetAfterClose(bleftDown);
    areaindex = reset.areaindex;
    bleftDown = reset.bleftDown;
    bRed = reset.bRed;
    bGreen = reset.bGreen;
    bCyan = reset.bCyan;
    pointNumber = reset.pointNumber;
    dist = reset.dist;
}

void MyFrame::DrawOutline(wxPaintDC& dc, const DrawnOutline& outline)
{
    if (outline.points.empty())
        return;
    const wxPen previous = dc.GetPen();
    if (outline.pen != nullptr)
        dc.SetPen(*outline.pen);
    // A lone vertex has no visible outline (cairo would still cap a
    // zero-length line with a dot).
    const int count = static_cast<int>(outline.points.size());
    if (count >= 2)
        dc.DrawLines(count, outline.points.data());
    if (outline.closed && count >= 2)
        dc.DrawLine(outline.points[count - 1], outline.points[0]);
    dc.SetPen(previous);
}
