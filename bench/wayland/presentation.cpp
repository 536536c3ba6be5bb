/*
 * Asks the compositor, through the Wayland presentation-time protocol, when commits of a surface
 * reached the screen. Connect binds the global on an event queue of its own and learns which clock
 * the compositor uses; it must succeed before Request. Request attaches a feedback object to the
 * surface's next commit and returns its index. The answers are handled when Dispatch runs, and
 * StateOf, WhenUs and AllSettled read what has been stored.
 */
#include "bench/wayland/presentation.h"

#include <cstring>

#include <wayland-client.h>

#include "presentation-time-client-protocol.h"

namespace wayland_bench {
namespace {

std::int64_t NowUs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The data pointer is the address of the presentation_ member, not of the object, and the bind
// writes the proxy straight into it. Removed globals are ignored.
const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
       std::uint32_t version) {
        if (std::strcmp(interface, wp_presentation_interface.name) == 0) {
            auto* self = static_cast<wp_presentation**>(data);
            (void)version;
            *self = static_cast<wp_presentation*>(
                wl_registry_bind(registry, name, &wp_presentation_interface, 1));
        }
    },
    [](void*, wl_registry*, std::uint32_t) {},
};

}  // namespace

Presentation::~Presentation()
{
    // Answered feedbacks have destroyed their proxy already and hold null. The proxies go before
    // the queue they are attached to; the display is left to its owner.
    for (Feedback& f : feedback_)
        if (f.proxy != nullptr)
            wp_presentation_feedback_destroy(f.proxy);
    if (presentation_ != nullptr)
        wp_presentation_destroy(presentation_);
    if (registry_ != nullptr)
        wl_registry_destroy(registry_);
    if (queue_ != nullptr)
        wl_event_queue_destroy(queue_);
}

bool Presentation::Connect(wl_display* display)
{
    display_ = display;
    queue_ = wl_display_create_queue(display);
    // A wrapper puts the registry, and all made from it, on our queue
    // without racing GTK's dispatching of the default one.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    registry_ = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry_, &kRegistryListener, &presentation_);
    // Blocks until the compositor has announced its globals, so a presentation_ that is still null
    // afterwards means the protocol is not offered.
    wl_display_roundtrip_queue(display, queue_);
    if (presentation_ == nullptr)
        return false;
    // Static because libwayland keeps the pointer to the listener instead of copying it.
    static const wp_presentation_listener listener = {&Presentation::OnClock};
    wp_presentation_add_listener(presentation_, &listener, this);
    wl_display_roundtrip_queue(display, queue_);  // the clock_id event
    return true;
}

void Presentation::OnClock(void* data, wp_presentation*, std::uint32_t clock)
{
    static_cast<Presentation*>(data)->clock_ = static_cast<clockid_t>(clock);
}

int Presentation::Request(wl_surface* surface)
{
    static const wp_presentation_feedback_listener listener = {
        &Presentation::OnSyncOutput, &Presentation::OnPresented, &Presentation::OnDiscarded};
    feedback_.push_back(Feedback{this, wp_presentation_feedback(presentation_, surface)});
    // The listener receives this element's address, so feedback_ has to keep its elements in place
    // as it grows.
    Feedback& f = feedback_.back();
    wp_presentation_feedback_add_listener(f.proxy, &listener, &f);
    return Count() - 1;
}

// Handles only events that have already been read into the queue and does not read the connection
// itself, so it does not block. Before Connect it does nothing.
void Presentation::Dispatch()
{
    if (queue_ != nullptr)
        wl_display_dispatch_queue_pending(display_, queue_);
}

void Presentation::OnPresented(void* data, struct wp_presentation_feedback* proxy,
                               std::uint32_t secHi, std::uint32_t secLo, std::uint32_t nsec,
                               std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)
{
    auto* f = static_cast<Feedback*>(data);
    // The seconds arrive as two 32-bit halves, and the cast has to come before the shift by 32.
    // With halves 0 and 5000 and nsec 250000, at becomes 5000000250 µs.
    const std::int64_t sec = (static_cast<std::int64_t>(secHi) << 32) | secLo;
    const std::int64_t at = sec * 1000000 + nsec / 1000;
    // Weston's software clock is CLOCK_MONOTONIC_RAW: moved onto GLib's
    // CLOCK_MONOTONIC by their offset now, which drifts by ppm only.
    const clockid_t clock = f->owner->clock_;
    // If at is 1000 on the compositor's clock, which now reads 5200 while CLOCK_MONOTONIC reads
    // 5300, the result is 1100.
    f->whenUs = clock == CLOCK_MONOTONIC ? at : at + NowUs(CLOCK_MONOTONIC) - NowUs(clock);
    f->state = State::kPresented;
    wp_presentation_feedback_destroy(proxy);
    // The destroyed proxy must not be destroyed again by the destructor.
    f->proxy = nullptr;
}

// whenUs is not set here, so the state has to be checked before the time is used.
void Presentation::OnDiscarded(void* data, struct wp_presentation_feedback* proxy)
{
    auto* f = static_cast<Feedback*>(data);
    f->state = State::kDiscarded;
    wp_presentation_feedback_destroy(proxy);
    f->proxy = nullptr;
}

Presentation::State Presentation::StateOf(int index) const
{
    return feedback_.at(static_cast<std::size_t>(index)).state;
}

std::int64_t Presentation::WhenUs(int index) const
{
    return feedback_.at(static_cast<std::size_t>(index)).whenUs;
}

// Also true when nothing has been requested yet.
bool Presentation::AllSettled() const
{
    for (const Feedback& f : feedback_)
        if (f.state == State::kPending)
            return false;
    return true;
}

}  // namespace wayland_bench
