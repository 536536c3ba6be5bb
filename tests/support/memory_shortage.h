// A memory shortage for GUI tests of both programs: either the program is
// told that the machine has almost nothing free (its estimate refuses), or
// every block as large as a picture fails for real (address_limit.h) while the
// program is told that memory abounds, so that its estimate, which counts the
// lowered address-space limit too, lets the command reach the failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "main_window/display.h"
#include "main_window/free_memory.h"
#include "memory/memory_budget.h"
#include "tests/support/address_limit.h"
#include "tests/support/main_window_fixture.h"

namespace gui_test {

enum class Shortage { Estimate, Allocation };
inline constexpr Shortage kShortages[] = {Shortage::Estimate, Shortage::Allocation};
inline std::string ShortageName(const testing::TestParamInfo<Shortage>& info)
{
    return info.param == Shortage::Estimate ? "Estimate" : "Allocation";
}

inline const char* Name(Shortage s)
{
    return s == Shortage::Estimate ? "refused by the estimate" : "allocation failed";
}

// While alive, commands on a picture of pictureBytes (RGB) are short of memory.
class Shortfall {
public:
    Shortfall(Shortage kind, std::size_t pictureBytes)
    {
        if (kind == Shortage::Estimate) {
            main_window::SetFreeMemoryForTesting(1 << 20);
        } else {
            main_window::SetFreeMemoryForTesting(kPlentyOfMemory);
            limit_ =
                std::make_unique<test_memory::AddressSpaceLimit>(pictureBytes, pictureBytes / 2);
        }
    }
    ~Shortfall() { main_window::SetFreeMemoryForTesting(main_window::kSystemFreeMemory); }
    Shortfall(const Shortfall&) = delete;
    Shortfall& operator=(const Shortfall&) = delete;
    bool IsOk() const { return !limit_ || limit_->Active(); }

private:
    static constexpr std::int64_t kPlentyOfMemory = std::int64_t{1} << 40;
    std::unique_ptr<test_memory::AddressSpaceLimit> limit_;
};

// The refusal box, owned by owner; counts its appearances (for commands that
// arrive as real input, which the test waits for).
class ExpectNoMemoryBox : public ExpectMessageBox {
public:
    ExpectNoMemoryBox(wxWindow* owner, int* shown)
        : ExpectMessageBox("Not enough memory for this image!", "Error", wxOK | wxICON_INFORMATION,
                           owner),
          shown_(shown)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        ++*shown_;
        return ExpectMessageBox::OnInvoked(dlg);
    }

private:
    int* shown_;
};

// The programs' open dialog answered with path; then, before the file is read,
// starts() begins the shortage (the dialog itself is not short of memory).
class ExpectOpenThenShortage : public ExpectOpenDialog {
public:
    ExpectOpenThenShortage(const wxString& path, std::function<void()> starts)
        : ExpectOpenDialog(path), starts_(std::move(starts))
    {
    }

protected:
    int OnInvoked(wxFileDialog* dlg) const override
    {
        const int rc = ExpectOpenDialog::OnInvoked(dlg);
        starts_();
        return rc;
    }

private:
    std::function<void()> starts_;
};

// A main window showing a 1200 x 900 picture opened from a PNM file, run once
// per shortage. Its client area fits the test screen, so every pixel of the
// window can be read back; its RGB picture (3.2 MB) is the smallest block
// every command allocates.
template <class Frame>
class ShortageTest : public MainWindowTest<Frame>, public ::testing::WithParamInterface<Shortage> {
protected:
    static constexpr int kWidth = 1200, kHeight = 900;
    static constexpr std::size_t kPictureBytes = std::size_t{3} * kWidth * kHeight;

    void SetUp() override
    {
        picture = MakePattern(kWidth, kHeight, 5);
        path = WriteImage(picture, this->dir.Path("photo.ppm"), wxBITMAP_TYPE_PNM);
        this->Open(path);
        ASSERT_EQ(WaitUntilDrawn(this->frame, picture, Origin()), "");
    }
    void TearDown() override
    {
        main_window::SetFreeMemoryForTesting(main_window::kSystemFreeMemory);
        MainWindowTest<Frame>::TearDown();
    }
    static wxPoint Origin() { return main_window::DisplayOrigin(kWidth, kHeight); }

    // What a refused command must leave as both programs have it.
    struct Document {
        wxImage* pImage;
        wxImage* masterImage;
        std::string title;
        std::size_t windows;
        wxImage pixels;  // of pImage
        wxImage client;  // what the window shows
    };
    Document DocumentNow()
    {
        this->Settle();
        Frame* f = this->frame;
        return {f->pImage,
                f->masterImage,
                Utf8(f->GetTitle()),
                wxTopLevelWindows.size(),
                f->pImage ? f->pImage->Copy() : wxImage(),
                GrabClient(f)};
    }

    // Runs command under the shortage: it must show the refusal box once and
    // leave the document and the window as they were. A command sent as real
    // input (realInput) is waited for.
    void ExpectRefused(Shortage shortage, const std::function<void()>& command,
                       bool realInput = false)
    {
        SCOPED_TRACE(Name(shortage));
        const Document before = DocumentNow();
        int shown = 0;
        {
            Shortfall shortfall(shortage, kPictureBytes);
            ASSERT_TRUE(shortfall.IsOk()) << "the address-space limit was refused";
            if (shortage == Shortage::Allocation) {
                ASSERT_TRUE(main_window::MemoryFor(kPictureBytes))
                    << "the estimate would refuse before the allocation fails";
            }
            wxTEST_DIALOG(
                {
                    command();
                    if (realInput)
                        WaitFor([&] { return shown > 0; });
                },
                ExpectNoMemoryBox(this->frame, &shown));
        }
        EXPECT_EQ(shown, 1);
        const Document after = DocumentNow();
        EXPECT_EQ(after.pImage, before.pImage);
        EXPECT_EQ(after.masterImage, before.masterImage);
        EXPECT_EQ(after.title, before.title);
        EXPECT_EQ(after.windows, before.windows) << "a window was opened or closed";
        if (before.pImage != nullptr && after.pImage != nullptr) {
            EXPECT_EQ(FindDifference(after.pixels, before.pixels, wxPoint(0, 0)), "")
                << "the picture on show changed";
        }
        EXPECT_EQ(FindDifference(after.client, before.client, wxPoint(0, 0)), "")
            << "the window shows something else";
    }

    // File -> Open of another picture, short of memory from when the dialog is
    // answered: refused as any failed open is (nothing on show, the loaded
    // picture and the title kept); then the same file opens. A TIFF: its
    // reader reports a failed allocation, where the PNM reader asserts first.
    void ExpectOpeningRefusedThenWorks(Shortage shortage)
    {
        SCOPED_TRACE(Name(shortage));
        Frame* f = this->frame;
        const wxImage other = MakePattern(kWidth, kHeight, 9);
        const wxString otherPath =
            WriteImage(other, this->dir.Path("other.tif"), wxBITMAP_TYPE_TIFF);
        wxImage* master = f->masterImage;
        const std::string title = Utf8(f->GetTitle());
        std::unique_ptr<Shortfall> shortfall;
        bool estimateFits = false;
        wxTEST_DIALOG(this->Run(wxID_OPEN),
                      ExpectOpenThenShortage(
                          otherPath,
                          [&] {
                              shortfall = std::make_unique<Shortfall>(shortage, kPictureBytes);
                              estimateFits =
                                  main_window::MemoryFor(memory_budget::OpenBytes(kWidth, kHeight));
                          }),
                      FailedToOpenBox(f));
        ASSERT_TRUE(shortfall && shortfall->IsOk());
        if (shortage == Shortage::Allocation) {
            EXPECT_TRUE(estimateFits) << "the estimate refused before the allocation failed";
        }
        shortfall.reset();
        EXPECT_EQ(f->pImage, nullptr);
        EXPECT_EQ(f->masterImage, master);
        EXPECT_EQ(Utf8(f->GetTitle()), title);
        this->Open(otherPath);
        EXPECT_EQ(WaitUntilDrawn(f, other, Origin()), "");
        EXPECT_EQ(Utf8(f->GetTitle()), Utf8(otherPath));
    }

    wxImage picture;
    wxString path;
};

}  // namespace gui_test

// Allocation failures need the address-space limit, which sanitizer builds
// cannot use; the estimate's refusals run everywhere.
#define SKIP_WITHOUT_ADDRESS_LIMITS(shortage)                                             \
    if ((shortage) == gui_test::Shortage::Allocation && !test_memory::kAddressLimitsWork) \
    GTEST_SKIP() << test_memory::kNoLimitsReason
