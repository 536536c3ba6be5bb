/*
 * Asks GTK and GDK directly for sizes, repaints, key presses and button clicks that the toolkit
 * reports late or not at all. A watch connects a signal handler to the top-level widget together
 * with a small heap record holding the caller's handler and data. GLib owns that record and
 * deletes it through the matching free function when the connection ends. The id returned goes
 * back to StopWatching with the same window, before the caller's data dies, since the record only
 * borrows that pointer.
 */
#include "main_window/platform.h"

#include <wx/defs.h>
#include <wx/region.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <gtk/gtk.h>

namespace main_window {

wxSize ClientSizeShown(const wxWindow* window)
{
    GdkWindow* drawing = window->GTKGetDrawingWindow();
    // No GDK window exists until the widget is realized; the toolkit's own figure stands in until
    // then.
    if (drawing == nullptr)
        return window->GetClientSize();
    return wxSize(gdk_window_get_width(drawing), gdk_window_get_height(drawing));
}

wxSize OuterSizeShown(const wxWindow* window)
{
    const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
    GtkWidget* widget = top != nullptr ? top->GetHandle() : nullptr;
    GdkWindow* gdk = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (gdk == nullptr)
        return window->GetSize();
    GdkRectangle frame{};
    // These extents take in the window manager's title bar and borders, which the GDK window's own
    // width and height leave out. With 810 x 700 here and a client area of 800 x 600, a caller
    // finds that 10 x 100 goes to everything around the picture.
    gdk_window_get_frame_extents(gdk, &frame);
    return wxSize(frame.width, frame.height);
}

void AllowAnyClientSize(wxWindow*) {}

void RepaintAfterResize(wxWindow*) {}

void InvalidateRegion(wxWindow* window, const wxRegion& region)
{
    GdkWindow* drawing = window->GTKGetDrawingWindow();
    // An empty wxRegion may hold no native region to pass on. TRUE invalidates child windows under
    // the region too.
    if (drawing != nullptr && !region.IsEmpty())
        gdk_window_invalidate_region(drawing, region.GetRegion(), TRUE);
}

}  // namespace main_window

namespace main_window {
namespace {

struct KeyWatch {
    KeyHandler handler;
    void* data;
};

// Keys outside this table give WXK_NONE and so stay with the toolkit. With Num Lock on, the keypad
// sends digit keyvals such as GDK_KEY_KP_8, which are not listed and do not scroll.
int WxKeyOf(guint keyval)
{
    switch (keyval) {
    case GDK_KEY_Up: return WXK_UP;
    case GDK_KEY_KP_Up: return WXK_NUMPAD_UP;
    case GDK_KEY_Down: return WXK_DOWN;
    case GDK_KEY_KP_Down: return WXK_NUMPAD_DOWN;
    case GDK_KEY_Left: return WXK_LEFT;
    case GDK_KEY_KP_Left: return WXK_NUMPAD_LEFT;
    case GDK_KEY_Right: return WXK_RIGHT;
    case GDK_KEY_KP_Right: return WXK_NUMPAD_RIGHT;
    case GDK_KEY_Page_Up: return WXK_PAGEUP;
    case GDK_KEY_KP_Page_Up: return WXK_NUMPAD_PAGEUP;
    case GDK_KEY_Page_Down: return WXK_PAGEDOWN;
    case GDK_KEY_KP_Page_Down: return WXK_NUMPAD_PAGEDOWN;
    case GDK_KEY_Home: return WXK_HOME;
    case GDK_KEY_KP_Home: return WXK_NUMPAD_HOME;
    case GDK_KEY_End: return WXK_END;
    case GDK_KEY_KP_End: return WXK_NUMPAD_END;
    default: return WXK_NONE;
    }
}

// Returning TRUE ends the event's handling here; FALSE lets it go on to the toolkit as if no watch
// were there.
gboolean OnToplevelEvent(GtkWidget* toplevel, GdkEvent* event, gpointer data)
{
    if (event->type != GDK_KEY_PRESS)
        return FALSE;
    const GdkEventKey* key = &event->key;
    // A focused child gets its keys (and the window's char hook) as usual.
    if (gtk_window_get_focus(GTK_WINDOW(toplevel)) != nullptr)
        return FALSE;
    // Lock keys are left out on purpose of the flags: Up with Caps Lock on still arrives as
    // wxMOD_NONE, while Ctrl+Up arrives as wxMOD_CONTROL.
    int modifiers = wxMOD_NONE;
    if (key->state & GDK_SHIFT_MASK)
        modifiers |= wxMOD_SHIFT;
    if (key->state & GDK_CONTROL_MASK)
        modifiers |= wxMOD_CONTROL;
    if (key->state & GDK_MOD1_MASK)
        modifiers |= wxMOD_ALT;
    if (key->state & (GDK_SUPER_MASK | GDK_META_MASK | GDK_HYPER_MASK))
        modifiers |= wxMOD_META;
    const int code = WxKeyOf(key->keyval);
    const auto* watch = static_cast<const KeyWatch*>(data);
    // The code is tested first, so the handler never sees an unmapped key.
    return code != WXK_NONE && watch->handler(watch->data, code, modifiers);
}

void FreeWatch(gpointer data, GClosure*)
{
    delete static_cast<KeyWatch*>(data);
}

}  // namespace

unsigned long WatchKeysWithoutFocus(wxWindow* window, KeyHandler handler, void* data)
{
    GtkWidget* toplevel = window->GetHandle();
    // GLib's handler ids are above zero, so 0 can mean that nothing was connected.
    if (toplevel == nullptr || !GTK_IS_WINDOW(toplevel))
        return 0;
    // "event" comes before "key-press-event", to which the toolkit answers first.
    return g_signal_connect_data(toplevel, "event", G_CALLBACK(OnToplevelEvent),
                                 new KeyWatch{handler, data}, FreeWatch, GConnectFlags(0));
}

namespace {

struct SizeWatch {
    void (*handler)(void*);
    void* data;
};

// Runs inside GTK's layout pass, so a handler that moves widgets should put that off, as
// ScrolledView does with CallAfter.
void OnToplevelAllocated(GtkWidget*, GdkRectangle*, gpointer data)
{
    const auto* watch = static_cast<const SizeWatch*>(data);
    watch->handler(watch->data);
}

void FreeSizeWatch(gpointer data, GClosure*)
{
    delete static_cast<SizeWatch*>(data);
}

}  // namespace

unsigned long WatchSizeShown(wxWindow* window, void (*handler)(void* data), void* data)
{
    GtkWidget* toplevel = window->GetHandle();
    if (toplevel == nullptr || !GTK_IS_WINDOW(toplevel))
        return 0;
    // After the toplevel's own handler, which lays out the client area.
    return g_signal_connect_data(toplevel, "size-allocate", G_CALLBACK(OnToplevelAllocated),
                                 new SizeWatch{handler, data}, FreeSizeWatch, G_CONNECT_AFTER);
}

void StopWatching(wxWindow* window, unsigned long watch)
{
    GtkWidget* toplevel = window->GetHandle();
    // Disconnecting also frees the watch's record, so an id is good for one call.
    if (watch != 0 && toplevel != nullptr)
        g_signal_handler_disconnect(toplevel, watch);
}

namespace {

// GtkButton shows a keyboard-activated button pressed for 250 ms before it
// clicks, and the file chooser activates its accept button that way twice on
// Return (for the key, then again once it has checked the typed name): half
// a second before the dialog closes. A key release ends the press at once,
// as it does on a focused button.
void EndPressNow(GtkWidget* button, gpointer)
{
    if (!gtk_widget_get_realized(button))
        return;  // GtkButton ignores activation then
    GdkEvent* release = gdk_event_new(GDK_KEY_RELEASE);
    // gdk_event_free drops a reference to the event's window, so the event needs one of its own.
    release->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(button)));
    release->key.send_event = TRUE;
    release->key.time = GDK_CURRENT_TIME;
    release->key.keyval = GDK_KEY_Return;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(button));
    gdk_event_set_device(release, gdk_seat_get_keyboard(seat));
    // Delivered straight to the button, whether or not it has the keyboard focus.
    gtk_widget_event(button, release);
    gdk_event_free(release);
}

}  // namespace

void ClickAcceptAtOnce(wxWindow* fileDialog)
{
    GtkWidget* dialog = fileDialog->GetHandle();
    if (dialog == nullptr || !GTK_IS_DIALOG(dialog))
        return;
    GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // GtkButton's own handling of "activate" runs first, so the press has begun by the time
    // EndPressNow ends it. The connection goes away with the button.
    if (accept != nullptr)
        g_signal_connect(accept, "activate", G_CALLBACK(EndPressNow), nullptr);
}

}  // namespace main_window
