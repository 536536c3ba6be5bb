/*
 * Drives the real program by its own commands on a Wayland compositor and writes how long each
 * result took to reach the screen. RunSession starts the toolkit and the application; Session::Run
 * then prepares pictures and watchers and runs the measurements in a fixed order, as the later
 * ones need the picture that the first leaves open. A measurement lets the window come to rest,
 * notes its start with Begin, sends a command and polls the event loop until the client area is
 * covered. Begin keeps weston's counters in a member for Finish, so only one such action can be
 * under way.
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

namespace wayland_bench {
namespace {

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
    // The false leaves the pixels uninitialised, which is fine because the loops write all three
    // bytes of each one, row by row.
    wxImage image(size.x, size.y, false);
    unsigned char* p = image.GetData();
    // A fixed start value makes the noise, and so the picture, the same in each run, so that runs
    // can be compared.
    std::uint32_t noise = 12345;
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the grain lies between -8 and 7.
            const int grain = static_cast<int>(noise >> 28) - 8;
            const bool line = ((x / 37) + (y / 29)) % 5 == 0;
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

// An existing file is used again, so a change to MakePicture takes effect only after the old
// pictures are deleted. Returns an empty path when the picture cannot be written.
std::string PicturePath(const std::string& folder, const wxSize& size)
{
    const std::string path = folder + "/picture-" + SizeName(size) + ".jpg";
    if (!wxFileName::FileExists(path)) {
        wxImage image = MakePicture(size);
        image.SetOption(wxIMAGE_OPTION_QUALITY, 90);
        // Saved under another name and then renamed, so an interrupted save cannot leave half a
        // picture that the next run would take for a finished one. The type is given explicitly
        // because ".part" does not tell it.
        const std::string partial = path + ".part";
        if (!image.SaveFile(partial, wxBITMAP_TYPE_JPEG) || !wxRenameFile(partial, path))
            return std::string();
    }
    return path;
}

// The handler runs inside this call, so a caller can take the time right after it as the end of
// the handler.
void SendCommand(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

// As the toolkit reports a move of the slider: a slider-updated event from it.
void MoveSlider(wxSlider* slider, int value)
{
    // SetValue moves the slider without sending an event, so the handler would not run without the
    // one made here.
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
// With no prepare or check function, GLib goes by the source's ready time alone, the one set with
// g_source_set_ready_time.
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
    // Waits for the action's result on screen and writes its metrics.
    bool Finish(const std::string& action, int rep, const ActionStart& start);
    void Write(const std::string& action, int rep, const Metrics& metrics);
    void Meta(const std::string& key, const std::string& value);

    bool Open(const std::string& path, ActionStart* start);
    bool OpenTimes(const std::string& big, const std::string& small);
    bool SobelTimes();
    bool SliderTimes();
    bool KeyDuringRepaint();

    const SessionOptions& options_;
    std::ostream& out_;
    MyFrame* frame_ = nullptr;
    // Declared before watch_, which is constructed with a reference to it, so that it is destroyed
    // after watch_.
    std::unique_ptr<Presentation> presentation_;
    std::unique_ptr<FrameWatch> watch_;
    wxSize client_;  // the client size the picture asks for
    wxSize screen_;
    // Stays 0 when WESTON_PID is not set; weston's CPU time is then left out of the samples.
    pid_t weston_ = 0;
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
    // Any result but wxID_NONE makes ShowModal return it at once without showing the dialog, so
    // nobody has to answer and the program goes on as after a click on OK.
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
        // Yielding lets GTK deliver the path to the chooser; the sleep keeps the loop from
        // spinning. After two seconds it answers anyway, and an open that failed shows up in
        // Open's result.
        while (chooser->GetPath() != path_ && NowUs() < deadline) {
            wxTheApp->Yield(true);
            g_usleep(1000);
        }
        // Called last, so that the wait for the chooser is not counted in the open's time.
        onAnswer_();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    wxString path_;
    std::function<void()> onAnswer_;
};

// Dispatches the presentation events before each test of done(), since they sit on a queue of
// their own and done() would otherwise judge by old states. The first test comes before any loop,
// so a condition that already holds costs no wait.
bool Session::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    presentation_->Dispatch();
    if (done())
        return true;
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
            // The deadline is looked at only when the timer gets its turn, so a long handler can
            // carry the wait past timeoutMs.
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

// Rest means more than 250 ms without a paint or commit and, besides, no presentation feedback
// still open: a frame may be committed long before it is shown.
bool Session::WaitQuiet()
{
    const bool quiet = RunUntil(
        [&] {
            return NowUs() - watch_->LastActivityUs() > kQuietMs * 1000 &&
                   watch_->PresentationSettled();
        },
        kActionTimeoutMs);
    if (!quiet)
        std::fprintf(stderr, "%s: the window never came to rest\n",
                     SizeName(options_.picture).c_str());
    return quiet;
}

// The order matters: the peak is reset and the /proc files are read first, then our CPU time, and
// the clock last, so that this bookkeeping is not charged to the action. firstPaint is the index
// the next paint will get; paints before it belong to earlier actions.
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

bool Session::Finish(const std::string& action, int rep, const ActionStart& start)
{
    Metrics metrics;
    auto evaluate = [&](bool force) {
        // Cleared at each try, as Evaluate may be called many times here and values from an
        // earlier try must not reach the output.
        metrics.clear();
        const Coverage coverage = FindCoverage(*watch_, start.firstPaint, client_, screen_);
        return Evaluate(*watch_, start, coverage, force, metrics);
    };
    // If the time runs out, one last call with force set decides. Only when that fails too is the
    // repetition given up, with no sample written for it.
    bool ok = RunUntil([&] { return evaluate(false); }, kActionTimeoutMs) || evaluate(true);
    if (!ok) {
        std::fprintf(stderr, "%s %s %d: the client area was never all painted\n",
                     SizeName(options_.picture).c_str(), action.c_str(), rep);
        return false;
    }
    if (std::getenv("WAYLAND_BENCH_TRACE") != nullptr)
        Trace(*watch_, start, FindCoverage(*watch_, start.firstPaint, client_, screen_),
              (SizeName(options_.picture) + " " + action + " " + std::to_string(rep)).c_str());
    // Memory, weston's CPU time and late paints are read only after the window has come to rest,
    // so that work following the whole is counted too.
    WaitQuiet();
    metrics["peak_rss_mib"] = PeakRssMiB();
    if (weston_ > 0) {
        const SchedTimes now = ReadSchedTimes(weston_);
        if (now.cpuUs >= 0 && westonAtStart_.cpuUs >= 0)
            metrics["weston_cpu_ms"] = (now.cpuUs - westonAtStart_.cpuUs) / 1000.0;
    }
    // The index of the last paint less that of the paint that completed the client area: with 10
    // paints and wholePaint 7 it is 2, and 0 means nothing was painted afterwards.
    metrics["later_paints"] = static_cast<double>(watch_->Paints().size()) - 1 -
                              FindCoverage(*watch_, start.firstPaint, client_, screen_).wholePaint;
    Write(action, rep, metrics);
    return true;
}

// One line for each metric, in the form ReadResults takes apart. The flush keeps finished
// repetitions in the output even if a later one brings the process down.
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

// The time starts in the hook, at the moment the dialog is answered, not when the command is sent.
// A null start opens the picture without measuring.
bool Session::Open(const std::string& path, ActionStart* start)
{
    OpenAnswer answer(path, [&] {
        if (start != nullptr)
            *start = Begin();
    });
    SendCommand(frame_, wxID_OPEN);
    // Must follow SendCommand: Begin replaces the whole of *start during that call and would wipe
    // out an end set earlier.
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
        // Without the Undo, the second Sobel would work on the first one's result and not on the
        // same picture.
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
        // Alternates between two neighbouring values, so that each repetition really changes the
        // threshold and the repaint is about equally large.
        MoveSlider(frame_->slider, rep % 2 == 0 ? 129 : 128);
        start.handlerEndUs = NowUs();
        if (!Finish("slider", rep, start))
            return false;
    }
    // The slider's window must be gone and the main window at rest before the next measurement, or
    // its repaints would be counted there.
    if (frame_->sliderFrame != nullptr)
        frame_->sliderFrame->Close(true);
    return WaitQuiet();
}

bool Session::KeyDuringRepaint()
{
    // The key comes this long after the commit of the first part of Sobel's
    // repaint, spread over a frame or so.
    static const int kDelaysMs[] = {0, 40, 80, 120, 160};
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
            bool repaintGoing = false;
        } key;
        key.session = this;
        // The delays go round: repetition 0 waits 0 ms, 1 waits 40, 4 waits 160 and 5 starts again
        // at 0.
        const int delay = kDelaysMs[rep % 5];
        // Runs at each commit until the key is scheduled. Sobel's first part may be painted one or
        // more commits after the command, so it waits for the commit of the very frame that holds
        // that paint.
        watch_->onCommit = [&](int frame) {
            if (key.scheduled)
                return;
            const Coverage c = FindCoverage(*watch_, key.sobel.firstPaint, client_, screen_);
            if (c.firstPaint < 0 || CommitFrameOf(*watch_, c.firstPaint) != frame)
                return;
            key.scheduled = true;
            key.atUs = NowUs() + delay * 1000;
            GSource* source = g_source_new(&readyAtFuncs, sizeof(GSource));
            g_source_set_priority(source, G_PRIORITY_DEFAULT);
            g_source_set_ready_time(source, key.atUs);
            g_source_set_callback(
                source,
                [](gpointer data) -> gboolean {
                    auto* k = static_cast<Key*>(data);
                    Session* s = k->session;
                    k->handledUs = NowUs();
                    // Asked before the Undo is sent, because the Undo's own paints could complete
                    // the area and hide that Sobel's repaint was unfinished.
                    k->repaintGoing =
                        FindCoverage(*s->watch_, k->sobel.firstPaint, s->client_, s->screen_)
                            .wholePaint < 0;
                    k->undo = s->Begin();
                    // With the key at 1000 ms and its handling at 1030, the Undo's times count
                    // from 1000, so they include the 30 ms of waiting.
                    k->undo.t0Us = k->atUs;  // the user's key, not our handling of it
                    SendCommand(s->frame_, ID_UNDO);
                    k->undo.handlerEndUs = NowUs();
                    return G_SOURCE_REMOVE;
                },
                &key, nullptr);
            g_source_attach(source, nullptr);
            // The main context took its own reference when the source was attached, so ours can
            // go.
            g_source_unref(source);
        };
        key.sobel = Begin();
        SendCommand(frame_, ID_SOBEL);
        key.sobel.handlerEndUs = NowUs();
        const bool handled = RunUntil([&] { return key.handledUs != 0; }, kActionTimeoutMs);
        // The callback refers to key, which lives for this repetition only, so it is taken away
        // before any way out of the loop body.
        watch_->onCommit = nullptr;
        if (!handled) {
            std::fprintf(stderr, "%s: the key was never handled\n",
                         SizeName(options_.picture).c_str());
            return false;
        }
        Metrics metrics;
        auto evaluate = [&](bool force) {
            metrics.clear();
            const Coverage c = FindCoverage(*watch_, key.undo.firstPaint, client_, screen_);
            return Evaluate(*watch_, key.undo, c, force, metrics);
        };
        if (!RunUntil([&] { return evaluate(false); }, kActionTimeoutMs) && !evaluate(true))
            return false;
        WaitQuiet();
        // Only the metrics of the key's table are copied, under "key", with the delay and wait
        // that Evaluate cannot know.
        Metrics out;
        out["key_delay_ms"] = delay;
        out["key_wait_ms"] = (key.handledUs - key.atUs) / 1000.0;
        out["first_ms"] = metrics["first_ms"];
        out["whole_ms"] = metrics["whole_ms"];
        out["handler_ms"] = metrics["handler_ms"];
        out["repaint_going"] = key.repaintGoing ? 1 : 0;
        out["presented"] = metrics["presented"];
        Write("key", rep, out);
    }
    return true;
}

// Returns 0 when all measurements were made, 1 when one of them failed and 2 when the surroundings
// were not fit to start. On 1 the samples written so far remain.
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
    // A window that wxWidgets can place on no display is taken to be on the first one. The
    // screen's size limits what the user can see, and FindCoverage needs it along with client_.
    const int index = wxDisplay::GetFromWindow(frame_);
    screen_ =
        wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry().GetSize();
    Meta("screen", SizeName(screen_));
    Meta("load_at_start", std::to_string(LoadAverage()));
    client_ = main_window::DisplayClientSize(options_.picture.x, options_.picture.y);
    WaitQuiet();

    // Stops at the first that fails. OpenTimes must come first, as it leaves the big picture in
    // the window for the others.
    bool ok = OpenTimes(big, small) && SobelTimes() && SliderTimes() && KeyDuringRepaint();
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
    // The toolkit gets the program's name and nothing else, so the benchmark's own options do not
    // reach its parsing.
    int argc = 1;
    char* argv[] = {const_cast<char*>(options.program.c_str()), nullptr};
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the toolkit on Wayland\n");
        return 2;
    }
    // Sends wxWidgets' messages to stderr, as its usual target could show them in a dialog.
    // SetActiveTarget hands back the old target, which is then ours to delete.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // The program's real start-up: its main window, the image readers.
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 2;
    }
    // The block ends the Session, and with it the frame watch and the presentation queue, while
    // the main window and the Wayland display still exist.
    int status = 0;
    {
        Session session(options, out);
        status = session.Run();
    }
    for (wxWindow* window : wxTopLevelWindows)
        window->Destroy();
    // Destroy only marks a top-level window for deletion; it is deleted here, before OnExit and
    // the toolkit's cleanup.
    wxTheApp->ProcessPendingEvents();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}

}  // namespace wayland_bench
