/*
 * Follows the frame clock's signals, the frame's paint events and the drawing widget's "draw"
 * signal, and turns them into two growing logs, one of frames and one of paints. Before-paint
 * opens a frame record and later phases fill in its times until after-paint closes it; a paint in
 * between stores that frame's index. The two logs are also joined by a presentation feedback
 * index: the first paint after a commit requests one, later paints share it, and the after-paint
 * that closes the cycle takes it over. Presentation times are looked up afterwards, because they
 * arrive long after the commit.
 */
#include "bench/wayland/frame_watch.h"

#include <wx/frame.h>

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include "bench/wayland/process_stats.h"

namespace wayland_bench {

// GDK's frame timings use the same clock, so their values can be subtracted from these directly.
std::int64_t NowUs()
{
    return g_get_monotonic_time();
}

FrameWatch::FrameWatch(wxFrame* frame, Presentation& presentation)
    : frame_(frame), presentation_(presentation)
{
    GdkWindow* toplevel = gtk_widget_get_window(static_cast<GtkWidget*>(frame->GetHandle()));
    clock_ = gdk_window_get_frame_clock(toplevel);
    surface_ = gdk_wayland_window_get_wl_surface(toplevel);
    // Connected after GDK's own handlers, so they run after them: "layout"
    // ends just before GTK starts painting, "after-paint" after the commit.
    clockSignals_ = {
        g_signal_connect(clock_, "before-paint", G_CALLBACK(OnBeforePaint), this),
        g_signal_connect(clock_, "layout", G_CALLBACK(OnLayout), this),
        g_signal_connect(clock_, "paint", G_CALLBACK(OnClockPaint), this),
        g_signal_connect(clock_, "after-paint", G_CALLBACK(OnAfterPaint), this),
    };
    // The widget that owns the client area's GDK window: its draw handlers
    // (wxWidgets' paint, then the widget's own) end where our paint ends.
    gpointer owner = nullptr;
    gdk_window_get_user_data(frame->GTKGetDrawingWindow(), &owner);
    drawingWidget_ = static_cast<GtkWidget*>(owner);
    drawSignal_ = g_signal_connect_after(drawingWidget_, "draw", G_CALLBACK(OnDrawDone), this);
    frame_->Bind(wxEVT_PAINT, &FrameWatch::OnPaint, this);
}

// All handlers hold a bare pointer to this object, so they are detached first. The frame, its
// drawing widget and the clock must still exist here, which means the watch has to go before the
// frame does.
FrameWatch::~FrameWatch()
{
    frame_->Unbind(wxEVT_PAINT, &FrameWatch::OnPaint, this);
    g_signal_handler_disconnect(drawingWidget_, drawSignal_);
    for (unsigned long id : clockSignals_)
        g_signal_handler_disconnect(clock_, id);
    // Each record with timings owns one reference, taken in OnAfterPaint.
    for (FrameRecord& f : frames_)
        if (f.timings != nullptr)
            gdk_frame_timings_unref(f.timings);
}

void FrameWatch::OnPaint(wxPaintEvent& event)
{
    PaintRecord paint;
    paint.startCpu = ThreadCpuUs();
    paint.startUs = NowUs();
    // The open frame is the last one logged: with three frames recorded, a paint inside the cycle
    // stores 2.
    paint.frame = inFrame_ ? static_cast<int>(frames_.size()) - 1 : -1;
    paint.box = frame_->GetUpdateRegion().GetBox();
    GdkWindow* drawing = frame_->GTKGetDrawingWindow();
    paint.drawingSize = wxSize(gdk_window_get_width(drawing), gdk_window_get_height(drawing));
    // Asked for before GDK commits this frame (in after-paint), so it
    // follows the commit that carries this paint.
    if (openFeedback_ < 0)
        openFeedback_ = presentation_.Request(surface_);
    paint.feedback = openFeedback_;
    paints_.push_back(paint);
    lastActivityUs_ = paint.startUs;
    // The record is already in the log but has no end time yet. The callback gets an index because
    // a reference could dangle once the vector grows.
    if (onPaint)
        onPaint(static_cast<int>(paints_.size()) - 1);
    event.Skip();  // the frame paints as ever
}

int FrameWatch::OnDrawDone(GtkWidget*, cairo_t*, FrameWatch* self)
{
    // A draw can finish without a new paint of ours before it; the zero check keeps such a draw
    // from moving the end of a paint that is already closed.
    if (!self->paints_.empty() && self->paints_.back().endUs == 0) {
        self->paints_.back().endUs = NowUs();
        self->paints_.back().endCpu = ThreadCpuUs();
    }
    return FALSE;
}

void FrameWatch::OnBeforePaint(GdkFrameClock* clock, FrameWatch* self)
{
    FrameRecord frame;
    frame.counter = gdk_frame_clock_get_frame_counter(clock);
    frame.beforePaintUs = NowUs();
    frame.beforePaintCpu = ThreadCpuUs();
    // GTK asks for a layout phase only when sizes change; without one its
    // paint phase follows at once.
    frame.paintStartUs = frame.beforePaintUs;
    frame.paintStartCpu = frame.beforePaintCpu;
    self->frames_.push_back(frame);
    self->inFrame_ = true;
}

void FrameWatch::OnLayout(GdkFrameClock*, FrameWatch* self)
{
    if (self->inFrame_) {
        self->frames_.back().paintStartUs = NowUs();
        self->frames_.back().paintStartCpu = ThreadCpuUs();
    }
}

void FrameWatch::OnClockPaint(GdkFrameClock*, FrameWatch* self)
{
    if (self->inFrame_)
        self->frames_.back().paintEndUs = NowUs();
}

void FrameWatch::OnAfterPaint(GdkFrameClock* clock, FrameWatch* self)
{
    // Without a before-paint there is no open record, as when the watch was attached in the middle
    // of a cycle.
    if (!self->inFrame_)
        return;
    self->inFrame_ = false;
    FrameRecord& frame = self->frames_.back();
    frame.commitUs = NowUs();
    frame.commitCpu = ThreadCpuUs();
    // No paint of ours since the last commit: the frame keeps its commit times, but its feedback
    // stays -1 and its process CPU and wait times stay 0.
    if (self->openFeedback_ < 0)
        return;
    frame.cpuUs = OwnCpuUs();
    frame.waitUs = ReadSchedTimes(getpid()).waitUs;
    frame.feedback = self->openFeedback_;
    self->openFeedback_ = -1;
    // The clock keeps only a limited history of timings, so a reference is needed to read them
    // after the frame has dropped out of it.
    if (GdkFrameTimings* timings = gdk_frame_clock_get_timings(clock, frame.counter))
        frame.timings = gdk_frame_timings_ref(timings);
    self->lastActivityUs_ = frame.commitUs;
}

std::int64_t FrameWatch::PresentedUs(int feedback) const
{
    if (feedback < 0)
        return 0;
    // If feedback 4 was discarded and 5 presented, asking for 4 gives the time of 5. If 5 is still
    // pending the answer is 0, even if a later one is already known.
    for (int i = feedback; i < presentation_.Count(); ++i) {
        switch (presentation_.StateOf(i)) {
        case Presentation::State::kPresented: return presentation_.WhenUs(i);
        case Presentation::State::kPending: return 0;
        case Presentation::State::kDiscarded: break;  // shown with a later commit
        }
    }
    return 0;
}

std::int64_t FrameWatch::GtkPresentationUs(int frame) const
{
    const GdkFrameTimings* timings = frames_.at(static_cast<std::size_t>(frame)).timings;
    if (timings == nullptr)
        return 0;
    return gdk_frame_timings_get_presentation_time(const_cast<GdkFrameTimings*>(timings));
}

}  // namespace wayland_bench
