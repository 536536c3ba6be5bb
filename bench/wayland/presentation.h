// When weston really showed a commit of a surface, through wp_presentation.
// GTK 3 asks for no presentation feedback (its frame timings guess the time
// from the frame callback), so the benchmark binds the protocol on its own
// event queue and asks for feedback on the commit that GTK is about to make.
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>

struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_output;
struct wl_surface;
struct wp_presentation;
struct wp_presentation_feedback;

namespace wayland_bench {

class Presentation {
public:
    enum class State { kPending, kPresented, kDiscarded };

    Presentation() = default;
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    // False when the compositor offers no wp_presentation.
    bool Connect(wl_display* display);
    bool Connected() const { return presentation_ != nullptr; }
    clockid_t Clock() const { return clock_; }

    // Feedback for the surface's next commit; its index for State/When.
    int Request(wl_surface* surface);
    // Handles the events that GTK's reading of the socket queued for us.
    void Dispatch();
    State StateOf(int index) const;
    // The presentation time on g_get_monotonic_time()'s clock, in µs.
    std::int64_t WhenUs(int index) const;
    int Count() const { return static_cast<int>(feedback_.size()); }
    bool AllSettled() const;

private:
    struct Feedback {
        Presentation* owner = nullptr;
        struct wp_presentation_feedback* proxy = nullptr;
        State state = State::kPending;
        std::int64_t whenUs = 0;
    };
    static void OnClock(void* data, wp_presentation*, std::uint32_t clock);
    static void OnSyncOutput(void*, struct wp_presentation_feedback*, wl_output*) {}
    static void OnPresented(void* data, struct wp_presentation_feedback* proxy, std::uint32_t secHi,
                            std::uint32_t secLo, std::uint32_t nsec, std::uint32_t refresh,
                            std::uint32_t seqHi, std::uint32_t seqLo, std::uint32_t flags);
    static void OnDiscarded(void* data, struct wp_presentation_feedback* proxy);

    wl_display* display_ = nullptr;
    wl_event_queue* queue_ = nullptr;
    wl_registry* registry_ = nullptr;
    wp_presentation* presentation_ = nullptr;
    clockid_t clock_ = CLOCK_MONOTONIC;
    std::deque<Feedback> feedback_;  // stable addresses for the listeners
};

}  // namespace wayland_bench
