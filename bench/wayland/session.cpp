/*
 * Runs the workbench inside this process under Wayland, plays a user's actions on it and writes a
 * line for each measured value. RunSession starts the toolkit and the program, then Session::Run
 * finds the main window, sets up Presentation and FrameWatch and goes through the actions. A timed
 * action lets the window come to rest, calls Begin, sends its event, stamps handlerEndUs and waits
 * in nested event loops until its repaint is shown. The actions run in a fixed order, because each
 * starts from the picture and windows that the one before it left.
 */
#include "bench/wayland/session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include "bench/wayland/frame_watch.h"
#include "bench/wayland/measure.h"
#include "bench/wayland/presentation.h"
#include "bench/wayland/process_stats.h"
#include "main_window/display.h"
#include "workbench/app.h"
#include "workbench/command_ids.h"
#include "workbench/main_frame.h"
#include "workbench/slider_frame.h"

// Trees from before the scrolled view show every picture whole: the wheel
// moves nothing there.
#if __has_include("main_window/scrolled_view.h")
#include "main_window/scrolled_view.h"
#define WAYLAND_BENCH_SCROLLED_VIEW 1
#else
#define WAYLAND_BENCH_SCROLLED_VIEW 0
#endif

namespace wayland_bench {
namespace {

// WaitQuiet compares this with the time since the last activity, so it is also the least pause
// between an action's last frame and the next action.
constexpr int kQuietMs = 250;  // no paint nor commit for this long
constexpr int kActionTimeoutMs = 180000;

std::string SizeName(const wxSize& size)
{
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

// Gradients, a checker of fine lines and noise: a photo-like JPEG whose
// filters have work everywhere.
wxImage MakePicture(const wxSize& size)
{
    wxImage image(size.x, size.y, false);
    unsigned char* p = image.GetData();
    // The fixed start value gives the same noise on each run, so that two builds are measured on
    // the same picture. The unsigned arithmetic below wraps by design.
    std::uint32_t noise = 12345;
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top four bits are 0 to 15, so the grain runs from -8 to 7.
            const int grain = static_cast<int>(noise >> 28) - 8;
            const bool line = ((x / 37) + (y / 29)) % 5 == 0;
            // Needed because the sums leave the range of a byte: a green gradient of 254 with
            // grain 7 on a line makes 254 + 7 + 60 = 321 and is held at 255, while 0 with grain -8
            // is held at 0.
            auto clamp = [](int v) {
                return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
            };
            *p++ = clamp(static_cast<int>(255L * x / size.x) + grain);
            *p++ = clamp(static_cast<int>(255L * y / size.y) + grain + (line ? 60 : 0));
            *p++ = clamp(((x ^ y) & 0x7f) + 64 + grain);
        }
    }
    return image;
}

// Returns the file's path, or an empty string when it cannot be written. A file already there is
// taken by its name alone, so after a change to MakePicture or to the quality the old pictures
// must be deleted. Writing to a ".part" name and renaming keeps a half-written picture from being
// taken for a finished one on a later run.
std::string PicturePath(const std::string& folder, const wxSize& size)
{
    const std::string path = folder + "/picture-" + SizeName(size) + ".jpg";
    if (!wxFileName::FileExists(path)) {
        wxImage image = MakePicture(size);
        image.SetOption(wxIMAGE_OPTION_QUALITY, 90);
        const std::string partial = path + ".part";
        if (!image.SaveFile(partial, wxBITMAP_TYPE_JPEG) || !wxRenameFile(partial, path))
            return std::string();
    }
    return path;
}

// The event is processed before this returns, not queued. That is why callers can stamp
// handlerEndUs right after it.
void SendCommand(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

// As the toolkit reports a move of the slider: a slider-updated event from it.
void MoveSlider(wxSlider* slider, int value)
{
    // SetValue sends no slider event of its own, so one is made by hand. The position is set
    // first, so that a handler sees the same value in the slider as in the event.
    slider->SetValue(value);
    wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
    moved.SetInt(value);
    moved.SetEventObject(slider);
    slider->HandleWindowEvent(moved);
}

// A source that becomes ready at a given time, at the priority at which GDK
// reads Wayland input: a key pressed then is handled no sooner.
gboolean DispatchReady(GSource*, GSourceFunc callback, gpointer data)
{
    return callback(data);
}
// With no prepare or check function, GLib goes by the source's ready time alone. The table is
// static because sources keep a pointer to it.
GSourceFuncs readyAtFuncs = {nullptr, nullptr, DispatchReady, nullptr, nullptr, nullptr};

class Session {
public:
    Session(const SessionOptions& options, std::ostream& out) : options_(options), out_(out) {}
    int Run();

private:
    // Runs the program's event loop until done() holds; false on timeout.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs);
    bool WaitQuiet();
    ActionStart Begin();
    // What the picture on show asks to be repainted, as the window is now.
    Target Expected() const;
    bool Progressive(const Target& target) const;
    // Runs until the action's repaint is presented (force: or committed).
    bool AwaitShown(const ActionStart& start, Metrics& metrics);
    // Waits for the action's result on screen and writes its metrics.
    bool Finish(const std::string& action, int rep, const ActionStart& start,
                const Metrics& extra = {});
    void Write(const std::string& action, int rep, const Metrics& metrics);
    void Meta(const std::string& key, const std::string& value);

    bool Open(const std::string& path, ActionStart* start);
    bool OpenTimes(const std::string& big, const std::string& small);
    bool SobelTimes();
    bool SliderTimes();
    bool KeyDuringRepaint();
    bool WheelTimes();

    const SessionOptions& options_;
    std::ostream& out_;
    MyFrame* frame_ = nullptr;
    // Declared before watch_, which is built on it: members are destroyed in reverse order, so the
    // watch goes first.
    std::unique_ptr<Presentation> presentation_;
    std::unique_ptr<FrameWatch> watch_;
    wxSize screen_;
    pid_t weston_ = 0;
    // Overwritten by each Begin and read by Finish, so one action at a time can have weston's CPU
    // time measured.
    SchedTimes westonAtStart_;
};

// Answers the open dialog as the user does who picks path and presses Return;
// the time from then is the open's.
class OpenAnswer : public wxModalDialogHook {
public:
    OpenAnswer(const std::string& path, std::function<void()> onAnswer)
        : path_(path), onAnswer_(std::move(onAnswer))
    {
        Register();
    }
    ~OpenAnswer() override { Unregister(); }
    bool unexpected = false;

protected:
    // wxWidgets calls this before it shows a modal dialog. Any result but wxID_NONE is taken as
    // the dialog's answer, and the dialog is not shown.
    int Enter(wxDialog* dialog) override
    {
        auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
        if (chooser == nullptr) {
            unexpected = true;  // "File Failed to Open!": dismissed, and reported
            const auto* box = dynamic_cast<wxMessageDialog*>(dialog);
            std::fprintf(stderr, "unexpected dialog: %s: %s\n",
                         dialog->GetTitle().utf8_str().data(),
                         box != nullptr ? box->GetMessage().utf8_str().data() : "");
            return wxID_OK;
        }
        chooser->SetPath(path_);
        // GTK's chooser reports the path a few ms later.
        const std::int64_t deadline = NowUs() + 2000000;
        // Yield lets GTK deliver the path. After 2 s the dialog is answered all the same.
        // onAnswer_ comes after the wait, so the chooser's delay stays out of the open's time.
        while (chooser->GetPath() != path_ && NowUs() < deadline) {
            wxTheApp->Yield(true);
            g_usleep(1000);
        }
        onAnswer_();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    wxString path_;
    std::function<void()> onAnswer_;
};

// Tests done() once before it starts a loop, so a condition that already holds costs no wait.
// Otherwise a nested loop runs the program as usual while a 4 ms timer repeats the test. Dispatch
// comes before each test because done() may depend on feedback that is still queued.
bool Session::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    presentation_->Dispatch();
    if (done())
        return true;
    // Lives on the stack, and the timer holds a bare pointer to it. The callback therefore removes
    // its source in the same call in which it tells the loop to exit.
    struct Poll {
        wxGUIEventLoop loop;
        const std::function<bool()>* done;
        Presentation* presentation;
        std::int64_t deadline;
        bool ok = false;
    } poll;
    poll.done = &done;
    poll.presentation = presentation_.get();
    poll.deadline = NowUs() + static_cast<std::int64_t>(timeoutMs) * 1000;
    // Below everything the program and GTK do: it only decides when to stop.
    g_timeout_add_full(
        G_PRIORITY_LOW, 4,
        [](gpointer data) -> gboolean {
            auto* p = static_cast<Poll*>(data);
            p->presentation->Dispatch();
            p->ok = (*p->done)();
            if (p->ok || NowUs() >= p->deadline) {
                p->loop.Exit();
                return G_SOURCE_REMOVE;
            }
            return G_SOURCE_CONTINUE;
        },
        &poll, nullptr);
    poll.loop.Run();
    return poll.ok;
}

bool Session::WaitQuiet()
{
    const bool quiet = RunUntil(
        [&] {
            // A quiet window is not enough: feedback for its last commit may still be on the way,
            // and would otherwise arrive during the next action.
            return NowUs() - watch_->LastActivityUs() > kQuietMs * 1000 &&
                   watch_->PresentationSettled();
        },
        kActionTimeoutMs);
    if (!quiet)
        std::fprintf(stderr, "%s: the window never came to rest\n",
                     SizeName(options_.picture).c_str());
    return quiet;
}

// The order keeps the measuring out of the measurement. Resetting the peak and reading /proc come
// first, then the CPU time, and the clock last. firstPaint is the index the next paint will get:
// with 12 paints recorded it is 12, so the search for the action's repaint passes over the older
// ones.
ActionStart Session::Begin()
{
    ResetPeakRss();
    westonAtStart_ = weston_ > 0 ? ReadSchedTimes(weston_) : SchedTimes{};
    ActionStart start;
    start.firstPaint = static_cast<int>(watch_->Paints().size());
    start.waitUs = ReadSchedTimes(getpid()).waitUs;
    start.cpuUs = OwnCpuUs();
    start.t0Us = NowUs();
    return start;
}

// Asked again at each poll, not once per action, because an action such as opening a larger
// picture can change the client area or make the view scroll.
Target Session::Expected() const
{
#if WAYLAND_BENCH_SCROLLED_VIEW
    // A view that scrolls is the client area beside the bars; its client
    // size is whatever the work area gave.
    if (const auto* view = main_window::ScrolledView::Of(frame_);
        view != nullptr && view->Scrolls())
        return {frame_->GetClientSize(), wxRect(view->ViewRect().GetSize())};
#endif
    const wxSize area = main_window::DisplayClientSize(options_.picture.x, options_.picture.y);
    return {area, wxRect(area)};
}

// One side is enough: 1000x2000 on a 1920x1080 screen is progressive for its height, while an area
// exactly as large as the screen is not.
bool Session::Progressive(const Target& target) const
{
    return target.shown.width > screen_.x || target.shown.height > screen_.y;
}

// Each poll clears the metrics and works them out anew from the paints since the action began, so
// what is left comes from the last evaluation. If the presentation has not come when the time runs
// out, one forced evaluation decides, and false means that even this failed.
bool Session::AwaitShown(const ActionStart& start, Metrics& metrics)
{
    auto evaluate = [&](bool force) {
        metrics.clear();
        const Target target = Expected();
        const Coverage coverage = FindCoverage(*watch_, start.firstPaint, target, screen_);
        return Evaluate(*watch_, start, coverage, Progressive(target), force, metrics);
    };
    return RunUntil([&] { return evaluate(false); }, kActionTimeoutMs) || evaluate(true);
}

bool Session::Finish(const std::string& action, int rep, const ActionStart& start,
                     const Metrics& extra)
{
    Metrics metrics;
    if (!AwaitShown(start, metrics)) {
        std::fprintf(stderr, "%s %s %d: the client area was never all painted\n",
                     SizeName(options_.picture).c_str(), action.c_str(), rep);
        return false;
    }
    const Coverage coverage = FindCoverage(*watch_, start.firstPaint, Expected(), screen_);
    if (std::getenv("WAYLAND_BENCH_TRACE") != nullptr)
        Trace(*watch_, start, coverage,
              (SizeName(options_.picture) + " " + action + " " + std::to_string(rep)).c_str());
    // The figures below are read after the window has come to rest, so that they include work done
    // after the repaint was shown.
    WaitQuiet();
    metrics["peak_rss_mib"] = PeakRssMiB();
    if (weston_ > 0) {
        const SchedTimes now = ReadSchedTimes(weston_);
        if (now.cpuUs >= 0 && westonAtStart_.cpuUs >= 0)
            metrics["weston_cpu_ms"] = (now.cpuUs - westonAtStart_.cpuUs) / 1000.0;
    }
    // Counts the paints after the one that completed the repaint: with 15 paints and wholePaint 12
    // that is 15 - 1 - 12 = 2. The cast comes first because size() is unsigned.
    metrics["later_paints"] =
        static_cast<double>(watch_->Paints().size()) - 1 - coverage.wholePaint;
    for (const auto& [name, value] : extra)
        metrics[name] = value;
    Write(action, rep, metrics);
    return true;
}

// Flushed after each repetition, so that what was measured stays on record if a later action
// fails. Each line carries the size of the big picture, also for values read after the small one
// was open.
void Session::Write(const std::string& action, int rep, const Metrics& metrics)
{
    for (const auto& [name, value] : metrics)
        out_ << "sample\t" << SizeName(options_.picture) << '\t' << action << '\t' << rep << '\t'
             << name << '\t' << value << '\n';
    out_.flush();
}

void Session::Meta(const std::string& key, const std::string& value)
{
    out_ << "meta\t" << SizeName(options_.picture) << '\t' << key << '\t' << value << '\n';
    out_.flush();
}

bool Session::Open(const std::string& path, ActionStart* start)
{
    // Begin runs inside the hook, at the dialog's answer, not when the command is sent. It
    // replaces the whole of *start, so handlerEndUs can be set only after SendCommand has
    // returned. A null start opens the picture without timing it.
    OpenAnswer answer(path, [&] {
        if (start != nullptr)
            *start = Begin();
    });
    SendCommand(frame_, wxID_OPEN);
    if (start != nullptr)
        start->handlerEndUs = NowUs();
    return !answer.unexpected && frame_->pImage != nullptr;
}

bool Session::OpenTimes(const std::string& big, const std::string& small)
{
    for (int rep = 0; rep < options_.repetitions; ++rep) {
        // From a smaller picture, as a photo is opened in a window that
        // showed something else: the window grows to the new picture.
        if (!Open(small, nullptr) || !WaitQuiet())
            return false;
        ActionStart start;
        if (!Open(big, &start))
            return false;
        if (!Finish("open", rep, start))
            return false;
    }
    return true;
}

bool Session::SobelTimes()
{
    for (int rep = 0; rep < options_.repetitions; ++rep) {
        SendCommand(frame_, ID_UNDO);  // back to the picture as opened
        if (!WaitQuiet())
            return false;
        ActionStart start = Begin();
        SendCommand(frame_, ID_SOBEL);
        start.handlerEndUs = NowUs();
        if (!Finish("sobel", rep, start))
            return false;
    }
    return true;
}

bool Session::SliderTimes()
{
    SendCommand(frame_, ID_UNDO);
    SendCommand(frame_, ID_BINARY);  // opens the threshold slider's window
    if (frame_->slider == nullptr || !WaitQuiet())
        return false;
    for (int rep = 0; rep < options_.repetitions; ++rep) {
        ActionStart start = Begin();
        // Alternates 129, 128, 129 and so on, so that each step after the first moves the slider
        // by one.
        MoveSlider(frame_->slider, rep % 2 == 0 ? 129 : 128);
        start.handlerEndUs = NowUs();
        if (!Finish("slider", rep, start))
            return false;
    }
    // Leaves the main window alone for the actions that follow. Close(true) cannot be vetoed.
    if (frame_->sliderFrame != nullptr)
        frame_->sliderFrame->Close(true);
    return WaitQuiet();
}

bool Session::KeyDuringRepaint()
{
    // The key comes this long after Sobel's repaint began (its paint
    // handler), spread over the one frame of 1-2 ms that repaint takes.
    static const int kDelaysUs[] = {0, 500, 1000, 1500, 2000};
    // The key's Undo leaves the picture as opened for the next Sobel.
    SendCommand(frame_, ID_UNDO);
    if (!WaitQuiet())
        return false;
    for (int rep = 0; rep < options_.repetitions; ++rep) {
        struct Key {
            Session* session;
            ActionStart sobel;
            ActionStart undo;
            std::int64_t atUs = 0;
            std::int64_t handledUs = 0;
            bool scheduled = false;
        } key;
        key.session = this;
        const int delay = kDelaysUs[rep % 5];
        // The first paint after Sobel schedules the key; later paints, Undo's among them, find
        // scheduled set and do nothing.
        watch_->onPaint = [&](int) {
            if (key.scheduled)
                return;
            key.scheduled = true;
            key.atUs = NowUs() + delay;
            GSource* source = g_source_new(&readyAtFuncs, sizeof(GSource));
            g_source_set_priority(source, G_PRIORITY_DEFAULT);
            // Ready times are on the clock of g_get_monotonic_time(), so atUs must be too. With a
            // delay of 0 the source is ready at once, but still has to wait until the main loop
            // comes round: that wait is what key_wait_ms measures.
            g_source_set_ready_time(source, key.atUs);
            g_source_set_callback(
                source,
                [](gpointer data) -> gboolean {
                    auto* k = static_cast<Key*>(data);
                    Session* s = k->session;
                    k->handledUs = NowUs();
                    k->undo = s->Begin();
                    // Set after Begin, which put the present time there. A key due at 10000 µs and
                    // handled at 13500 µs has its 3.5 ms of waiting counted in shown_ms as well.
                    k->undo.t0Us = k->atUs;  // the user's key, not our handling of it
                    SendCommand(s->frame_, ID_UNDO);
                    k->undo.handlerEndUs = NowUs();
                    return G_SOURCE_REMOVE;
                },
                &key, nullptr);
            g_source_attach(source, nullptr);
            g_source_unref(source);
        };
        key.sobel = Begin();
        SendCommand(frame_, ID_SOBEL);
        key.sobel.handlerEndUs = NowUs();
        const bool handled = RunUntil([&] { return key.handledUs != 0; }, kActionTimeoutMs);
        // The hook refers to key and delay, which end with this repetition, so it must be gone
        // before they are.
        watch_->onPaint = nullptr;
        if (!handled) {
            std::fprintf(stderr, "%s: the key was never handled\n",
                         SizeName(options_.picture).c_str());
            return false;
        }
        // Sobel's repaint was still going at the key when the frame that
        // carried it was committed after the key.
        const Coverage sobel = FindCoverage(*watch_, key.sobel.firstPaint, Expected(), screen_);
        // A covering paint counts as Sobel's only if it came before Undo's first. With
        // undo.firstPaint 22, a wholePaint of 21 is Sobel's and its commit is compared with the
        // key; a wholePaint of 23 is already Undo's, so Sobel's repaint was never completed and
        // counts as still going.
        const int sobelFrame = sobel.wholePaint >= 0 && sobel.wholePaint < key.undo.firstPaint
                                   ? CommitFrameOf(*watch_, sobel.wholePaint)
                                   : -1;
        const bool going =
            sobelFrame < 0 ||
            watch_->Frames()[static_cast<std::size_t>(sobelFrame)].commitUs > key.atUs;
        Metrics metrics;
        if (!AwaitShown(key.undo, metrics))
            return false;
        WaitQuiet();
        Metrics out;
        out["key_delay_ms"] = delay / 1000.0;
        out["key_wait_ms"] = (key.handledUs - key.atUs) / 1000.0;
        out["shown_ms"] = metrics["shown_ms"];
        // Copied only where present: operator[] would add a zero, and the comparison table takes
        // the mere presence of this metric as the sign of a build that paints in parts.
        if (metrics.count("first_part_ms") != 0)
            out["first_part_ms"] = metrics["first_part_ms"];
        out["handler_ms"] = metrics["handler_ms"];
        out["repaint_going"] = going ? 1 : 0;
        out["presented"] = metrics["presented"];
        Write("key", rep, out);
    }
    return true;
}

bool Session::WheelTimes()
{
#if WAYLAND_BENCH_SCROLLED_VIEW
    main_window::ScrolledView* view = main_window::ScrolledView::Of(frame_);
    // A view that cannot scroll is no failure: the reason goes out as a meta line, which the
    // report prints in place of times.
    if (view == nullptr || !view->Scrolls()) {
        Meta("wheel", "the view does not scroll");
        return true;
    }
    for (int rep = 0; rep < options_.repetitions; ++rep) {
        // From the top-left, where a notch down has room to move.
        view->ScrollTo(wxPoint(0, 0));
        if (!WaitQuiet())
            return false;
        const wxPoint from = view->ViewStart();
        const wxRect shown = view->ViewRect();
        // A Wayland client cannot make input: the event as wxGTK makes it
        // from a notch down, given to the window's handler chain.
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetEventObject(frame_);
        wheel.SetId(frame_->GetId());
        wheel.SetPosition(wxPoint(shown.width / 2, shown.height / 2));
        wheel.m_wheelRotation = -120;
        wheel.m_wheelDelta = 120;
        wheel.m_linesPerAction = 3;
        wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        ActionStart start = Begin();
        frame_->GetEventHandler()->ProcessEvent(wheel);
        start.handlerEndUs = NowUs();
        const wxPoint to = view->ViewStart();
        // Stops here, since Finish would wait for a repaint that an unmoved view has no cause to
        // make.
        if (to == from) {
            std::fprintf(stderr, "%s wheel %d: the view did not move from (%d, %d)\n",
                         SizeName(options_.picture).c_str(), rep, from.x, from.y);
            return false;
        }
        if (!Finish("wheel", rep, start, {{"moved_px", to.y - from.y}}))
            return false;
    }
    return true;
#else
    Meta("wheel", "not available: this program has no scrolled view");
    return true;
#endif
}

// Returns 2 when the session cannot be set up, 1 when an action failed and 0 when all went
// through.
int Session::Run()
{
    if (!wxGetEnv("WAYLAND_DISPLAY", nullptr)) {
        std::fprintf(stderr,
                     "no WAYLAND_DISPLAY: run this under weston (scripts/run-under-weston.sh)\n");
        return 2;
    }
    const std::string small = PicturePath(options_.pictures, wxSize(320, 240));
    const std::string big = PicturePath(options_.pictures, options_.picture);
    if (small.empty() || big.empty()) {
        std::fprintf(stderr, "cannot write the test pictures in %s\n", options_.pictures.c_str());
        return 2;
    }
    // Optional: without it, or with text that is no number, weston_ stays 0 and no weston_cpu_ms
    // is written.
    if (const char* pid = std::getenv("WESTON_PID"))
        weston_ = static_cast<pid_t>(std::atol(pid));

    frame_ = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<MyFrame*>(window))
            frame_ = frame;
    GdkDisplay* display = gdk_display_get_default();
    if (frame_ == nullptr || !GDK_IS_WAYLAND_DISPLAY(display)) {
        std::fprintf(stderr, "the workbench made no main window on a Wayland display\n");
        return 2;
    }
    presentation_ = std::make_unique<Presentation>();
    if (!presentation_->Connect(gdk_wayland_display_get_wl_display(display)))
        std::fprintf(stderr, "weston offers no wp_presentation: commits stand for presentation\n");
    watch_ = std::make_unique<FrameWatch>(frame_, *presentation_);
    Meta("presentation_clock", presentation_->Connected()
                                   ? std::to_string(static_cast<int>(presentation_->Clock()))
                                   : "none");
    // screen_ must be known before the first action, because the coverage search and Progressive
    // both depend on it.
    const int index = wxDisplay::GetFromWindow(frame_);
    screen_ =
        wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry().GetSize();
    Meta("screen", SizeName(screen_));
    Meta("load_at_start", std::to_string(LoadAverage()));
    WaitQuiet();

    // The chain stops at the first action that fails, as the next would start from an unknown
    // state. The closing meta lines are written either way. Sobel, for one, works on the big
    // picture that OpenTimes leaves open.
    bool ok = OpenTimes(big, small) && SobelTimes() && SliderTimes() && KeyDuringRepaint() &&
              WheelTimes();
    Meta("load_at_end", std::to_string(LoadAverage()));
    Meta("process_peak_rss_mib", std::to_string(PeakRssMiB()));
    return ok ? 0 : 1;
}

}  // namespace

int RunSession(const SessionOptions& options, std::ostream& out)
{
    // Headless weston has no seat: wxWidgets asks GDK for its keyboard and
    // pointer all the same, and GDK complains at each ask.
    g_log_set_handler(
        "Gdk", G_LOG_LEVEL_CRITICAL,
        [](const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
            if (std::strstr(message, "GDK_IS_SEAT") == nullptr &&
                std::strstr(message, "GDK_IS_DEVICE") == nullptr)
                g_log_default_handler(domain, level, message, nullptr);
        },
        nullptr);
    wxApp::SetInstance(new MyApp);
    int argc = 1;
    char* argv[] = {const_cast<char*>(options.program.c_str()), nullptr};
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the toolkit on Wayland\n");
        return 2;
    }
    // The toolkit's own log target shows messages in dialogs, which nobody is there to answer.
    // SetActiveTarget hands back the old target, and the caller has to delete it.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // The program's real start-up: its main window, the image readers.
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 2;
    }
    int status = 0;
    {
        // The inner scope ends the session, and with it the watch and the presentation feedback,
        // while the window and the display connection still exist.
        Session session(options, out);
        status = session.Run();
    }
    // Destroy puts a top-level window on a list for later deletion. ProcessPendingEvents then
    // empties that list, which has to happen before OnExit and the toolkit's cleanup.
    for (wxWindow* window : wxTopLevelWindows)
        window->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}

}  // namespace wayland_bench
