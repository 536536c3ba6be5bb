// Every paint of the main window's client area and every frame of its
// toplevel's GDK frame clock, with the times a latency is made of: when the
// frame began, when GTK began painting, our paint handler's start and end,
// the commit to the compositor, and when weston presented that commit.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/gdicmn.h>

#include "bench/wayland/presentation.h"

class wxFrame;
typedef struct _GdkFrameClock GdkFrameClock;
typedef struct _GdkFrameTimings GdkFrameTimings;
typedef struct _GtkWidget GtkWidget;
typedef struct _cairo cairo_t;
struct wl_surface;

namespace wayland_bench {

std::int64_t NowUs();  // g_get_monotonic_time()

// Times in µs of g_get_monotonic_time(); the "Cpu" ones are the main
// thread's CPU time then, which tells work from waiting for a CPU.
struct PaintRecord {
    std::int64_t startUs = 0;  // our wxEVT_PAINT handler (before the frame's own)
    std::int64_t endUs = 0;    // the client area's GTK "draw" handlers are done
    std::int64_t startCpu = 0;
    std::int64_t endCpu = 0;
    int frame = -1;      // index in Frames(); -1 outside a frame clock cycle
    wxRect box;          // the update region's box
    wxSize drawingSize;  // the client area's GDK window then
    int feedback = -1;   // presentation feedback of the commit carrying it
};

struct FrameRecord {
    std::int64_t counter = 0;
    std::int64_t beforePaintUs = 0;
    std::int64_t paintStartUs = 0;  // GTK's paint phase starts (after layout, if any)
    std::int64_t paintEndUs = 0;
    std::int64_t commitUs = 0;  // GDK's after-paint (wl_surface.commit) done
    std::int64_t beforePaintCpu = 0;
    std::int64_t paintStartCpu = 0;
    std::int64_t commitCpu = 0;
    std::int64_t cpuUs = 0;              // our CPU time at the commit
    std::int64_t waitUs = 0;             // our time waiting for a CPU at the commit
    int feedback = -1;                   // set when one of our paints went into it
    GdkFrameTimings* timings = nullptr;  // kept for GTK's own presentation guess
};

class FrameWatch : public wxEvtHandler {
public:
    // frame must be shown (its toplevel realized).
    FrameWatch(wxFrame* frame, Presentation& presentation);
    ~FrameWatch() override;
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    const std::vector<PaintRecord>& Paints() const { return paints_; }
    const std::vector<FrameRecord>& Frames() const { return frames_; }
    std::int64_t LastActivityUs() const { return lastActivityUs_; }
    // The presentation time of the commit that carried feedback index i; a
    // discarded commit's content showed with the next presented one. 0 while
    // unknown.
    std::int64_t PresentedUs(int feedback) const;
    bool PresentationSettled() const { return presentation_.AllSettled(); }
    // GTK's own guess (its frame timings) for the frame; 0 if it has none.
    std::int64_t GtkPresentationUs(int frame) const;
    // Called at the start of each of our paints (its index in Paints()).
    std::function<void(int paint)> onPaint;

private:
    void OnPaint(wxPaintEvent& event);
    static void OnBeforePaint(GdkFrameClock* clock, FrameWatch* self);
    static void OnLayout(GdkFrameClock* clock, FrameWatch* self);
    static void OnClockPaint(GdkFrameClock* clock, FrameWatch* self);
    static void OnAfterPaint(GdkFrameClock* clock, FrameWatch* self);
    static int OnDrawDone(GtkWidget* widget, cairo_t* cr, FrameWatch* self);

    wxFrame* frame_;
    Presentation& presentation_;
    GdkFrameClock* clock_ = nullptr;
    GtkWidget* drawingWidget_ = nullptr;
    wl_surface* surface_ = nullptr;
    std::vector<unsigned long> clockSignals_;
    unsigned long drawSignal_ = 0;
    std::vector<PaintRecord> paints_;
    std::vector<FrameRecord> frames_;
    bool inFrame_ = false;
    int openFeedback_ = -1;  // asked for since the last commit
    std::int64_t lastActivityUs_ = 0;
};

}  // namespace wayland_bench
