// A memory shortage for GUI tests of both programs: either the program is
// told that the machine has almost nothing free (its estimate refuses), or
// every block as large as a picture fails for real (address_limit.h).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "address_limit.h"
#include "free_memory.h"
#include "gui_test.h"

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
        if (kind == Shortage::Estimate)
            main_window::SetFreeMemoryForTesting(1 << 20);
        else
            limit_ =
                std::make_unique<test_memory::AddressSpaceLimit>(pictureBytes, pictureBytes / 2);
    }
    ~Shortfall() { main_window::SetFreeMemoryForTesting(main_window::kSystemFreeMemory); }
    Shortfall(const Shortfall&) = delete;
    Shortfall& operator=(const Shortfall&) = delete;
    bool ok() const { return !limit_ || limit_->active(); }

private:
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

}  // namespace gui_test

// Allocation failures need the address-space limit, which sanitizer builds
// cannot use; the estimate's refusals run everywhere.
#define SKIP_WITHOUT_ADDRESS_LIMITS(shortage)                                             \
    if ((shortage) == gui_test::Shortage::Allocation && !test_memory::kAddressLimitsWork) \
    GTEST_SKIP() << test_memory::kNoLimitsReason
