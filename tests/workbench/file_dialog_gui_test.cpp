// The open dialog's accept button clicks as soon as it is activated (Return,
// a double-click, a typed name confirmed): GtkButton would first show it
// pressed for 250 ms, twice on Return. Checked without a clock: the click
// must have happened when the activation returns, before any event is handled.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/filedlg.h>

#include "main_window/document.h"
#include "main_window/platform.h"
#include "tests/support/gui_test.h"

namespace {

void CountClick(GtkButton*, gpointer clicks)
{
    ++*static_cast<int*>(clicks);
}

// Activates the accept button of an open dialog, shown, with or without the
// program's setting, and returns the clicks seen by the time it returned.
int ClicksRightAfterActivation(bool atOnce)
{
    wxFileDialog dialog(nullptr, main_window::kOpenDialogTitle, "", "",
                        main_window::kOpenFileWildcard, wxFD_OPEN);
    if (atOnce)
        main_window::ClickAcceptAtOnce(&dialog);
    GtkWidget* accept =
        gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog.GetHandle()), GTK_RESPONSE_ACCEPT);
    EXPECT_NE(accept, nullptr);
    if (accept == nullptr)
        return -1;
    int clicks = 0;
    g_signal_connect(accept, "clicked", G_CALLBACK(CountClick), &clicks);
    gtk_widget_show(dialog.GetHandle());
    EXPECT_TRUE(gui_test::WaitFor([&] { return gtk_widget_get_mapped(accept) != 0; }));
    gtk_widget_activate(accept);
    const int seen = clicks;
    // Let a pending click land before the dialog goes.
    gui_test::WaitFor([&] { return clicks > seen; }, 1000);
    gtk_widget_hide(dialog.GetHandle());
    return seen;
}

TEST(OpenDialog, AcceptClicksAsSoonAsItIsActivated)
{
    EXPECT_EQ(ClicksRightAfterActivation(true), 1);
    // The toolkit's own way, which the setting exists for.
    EXPECT_EQ(ClicksRightAfterActivation(false), 0);
}

}  // namespace
