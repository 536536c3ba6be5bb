// Hooked modal dialogs: failures go to GoogleTest, unexpected ones are cancelled.
#include <utility>

#include "main_window/document.h"
#include "tests/support/gui_test.h"

namespace gui_test {
namespace {
// Number of GtestModalHook objects alive now: the constructor adds one and the destructor takes it
// away, so it is back at 0 once every hook has gone out of scope.
int activeHookCount = 0;
}

int ActiveTestHooks()
{
    return activeHookCount;
}

// A null file becomes "?", since file_ cannot be built from a null pointer.
GtestModalHook::GtestModalHook(const char* file, int line, const char* func)
    : wxTestingModalHook(file, line, func), file_(file ? file : "?"), line_(line)
{
    ++activeHookCount;
}

GtestModalHook::~GtestModalHook()
{
    --activeHookCount;
}

// To wxWidgets, wxID_NONE from a modal hook means "show the dialog as usual", which would wait for
// a user. It is turned into wxID_CANCEL here, and other answers pass through unchanged.
int GtestModalHook::Enter(wxDialog* dlg)
{
    const int rc = wxTestingModalHook::Enter(dlg);
    return rc == wxID_NONE ? wxID_CANCEL : rc;  // never let a real dialog block
}

void GtestModalHook::ReportFailure(const wxString& msg)
{
    ADD_FAILURE_AT(file_.c_str(), line_) << msg.utf8_string();
}

ExpectMessageBox::ExpectMessageBox(const wxString& message, const wxString& caption, long style,
                                   wxWindow* owner)
    : message_(message), caption_(caption), style_(style), owner_(owner)
{
}

// The checks are non-fatal, so the box is answered with wxID_OK even when one of them fails and
// the program under test carries on.
int ExpectMessageBox::OnInvoked(wxMessageDialog* dlg) const
{
    EXPECT_EQ(Utf8(dlg->GetMessage()), Utf8(message_));
    EXPECT_EQ(Utf8(dlg->GetCaption()), Utf8(caption_));
    // Only button and icon bits are compared; other style flags, such as wxCENTRE, may differ.
    const long kinds = wxOK | wxCANCEL | wxYES_NO | wxICON_MASK;
    EXPECT_EQ(dlg->GetMessageDialogStyle() & kinds, style_ & kinds)
        << "message box style (buttons and icon) differs";
    if (owner_ != nullptr) {
        EXPECT_EQ(dlg->GetParent(), owner_) << "message box is not owned by the window";
    }
    return wxID_OK;
}

wxString ExpectMessageBox::GetDefaultDescription() const
{
    return "message box \"" + caption_ + "\": \"" + message_ + "\"";
}

ExpectOpenDialog::ExpectOpenDialog(const wxString& path, int filter) : path_(path), filter_(filter)
{
}

// The path stays empty because OnInvoked returns on wxID_CANCEL before it would use it.
ExpectOpenDialog ExpectOpenDialog::Cancel()
{
    ExpectOpenDialog e{wxString()};
    e.result_ = wxID_CANCEL;
    return e;
}

ExpectOpenDialog ExpectOpenDialog::Inspect(std::function<void(wxFileDialog*)> inspect)
{
    ExpectOpenDialog e = Cancel();
    e.inspect_ = std::move(inspect);
    return e;
}

int ExpectOpenDialog::OnInvoked(wxFileDialog* dlg) const
{
    // The programs pass no parent; the toolkit itself then parents the dialog to
    // the active window, so GetParent() cannot show it.
    EXPECT_EQ(Utf8(dlg->GetMessage()), "Choose a file to load ...");
    EXPECT_EQ(Utf8(dlg->GetWildcard()), main_window::kOpenFileWildcard);
    EXPECT_EQ(dlg->GetFilterIndex(), 0);
    EXPECT_TRUE(dlg->HasFlag(wxFD_OPEN));
    EXPECT_EQ(Utf8(dlg->GetDirectory()), "");
    // Runs before any filter or path is set, so the callback sees the dialog as the program set it
    // up, even when the answer is cancel.
    if (inspect_)
        inspect_(dlg);
    if (result_ != wxID_OK)
        return result_;
    dlg->SetFilterIndex(filter_);
    EXPECT_EQ(dlg->GetFilterIndex(), filter_) << "the dialog has no filter " << filter_;
    dlg->SetPath(path_);
    // On GTK 3 the chooser takes a few ms before GetPath() reports the path.
    EXPECT_TRUE(WaitFor([&] { return dlg->GetPath() == path_; }, 2000))
        << "file dialog never reported " << Utf8(path_);
    return wxID_OK;
}

}  // namespace gui_test
