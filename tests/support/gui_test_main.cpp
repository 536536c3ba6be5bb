// main() of every GUI test executable: no wxIMPLEMENT_APP; the executable's
// CreateTestApp() supplies the real application object.
#include <cstdio>

#include <wx/evtloop.h>
#include <wx/modalhook.h>

#include "tests/support/gui_test.h"

namespace {

void AssertToGtest(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assert failed in " << func.utf8_string() << ": " << cond.utf8_string() << " "
        << msg.utf8_string();
}

// Last line of defence: a modal dialog that no wxTEST_DIALOG expects fails the
// current test and is cancelled instead of blocking the run.
class UnexpectedDialogGuard : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dlg) override
    {
        if (gui_test::ActiveTestHooks() > 0)
            return wxID_NONE;  // a wxTEST_DIALOG is in charge
        wxString text = dlg->GetTitle();
        if (auto* box = dynamic_cast<wxMessageDialog*>(dlg))
            text = box->GetCaption() + ": " + box->GetMessage();
        ADD_FAILURE() << "unexpected modal dialog (cancelled): " << text.utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    wxApp::SetInstance(CreateTestApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr,
                     "Cannot start the toolkit: is there a display? Run the GUI tests under "
                     "Xvfb, e.g. xvfb-run -a -s \"-screen 0 1600x1200x24\" %s\n",
                     argv[0]);
        return 2;
    }
    wxSetAssertHandler(AssertToGtest);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    UnexpectedDialogGuard guard;
    guard.Register();

    wxTheApp->SetExitOnFrameDelete(false);
#ifdef __WXMSW__
    // wxMSW yields only within an active event loop; the tests pump this one.
    wxEventLoop loop;
    wxEventLoopActivator activeLoop(&loop);
#endif
    // The real start-up: creates and shows the main window, registers the
    // image handlers. Tests make their own frames, so close this one.
    if (!wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "The application's OnInit failed.\n");
        wxEntryCleanup();
        return 2;
    }
    gui_test::DestroyAllTopLevels();

    const int result = RUN_ALL_TESTS();

    gui_test::DestroyAllTopLevels();
    guard.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
