#include "main_window/document.h"

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdstream.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "image_header/exif_orientation.h"
#include "image_header/image_header.h"
#include "image_header/upright.h"
#include "imaging/allocator_tuning.h"
#include "imaging/image_processor.h"
#include "main_window/display.h"
#include "main_window/free_memory.h"
#include "main_window/messages.h"
#include "main_window/platform.h"
#include "memory/memory_budget.h"

namespace main_window {
namespace {

using image_header::ClaimedSize;
using image_header::ImageFormat;
using image_header::IsOpenableSize;
using image_header::Orientation;
using image_header::ReadClaimedSize;

// The header reader's format for each of the toolkit's registered readers.
constexpr struct {
    wxBitmapType type;
    ImageFormat format;
} kReaderFormats[] = {
    {wxBITMAP_TYPE_PNG, ImageFormat::Png}, {wxBITMAP_TYPE_JPEG, ImageFormat::Jpeg},
    {wxBITMAP_TYPE_GIF, ImageFormat::Gif}, {wxBITMAP_TYPE_TIFF, ImageFormat::Tiff},
    {wxBITMAP_TYPE_BMP, ImageFormat::Bmp}, {wxBITMAP_TYPE_ICO, ImageFormat::Ico},
    {wxBITMAP_TYPE_CUR, ImageFormat::Cur}, {wxBITMAP_TYPE_ANI, ImageFormat::Ani},
    {wxBITMAP_TYPE_PCX, ImageFormat::Pcx}, {wxBITMAP_TYPE_PNM, ImageFormat::Pnm},
    {wxBITMAP_TYPE_TGA, ImageFormat::Tga}, {wxBITMAP_TYPE_IFF, ImageFormat::Iff},
    {wxBITMAP_TYPE_XPM, ImageFormat::Xpm},
};

bool FormatOf(wxBitmapType type, ImageFormat& format)
{
    for (const auto& reader : kReaderFormats)
        if (reader.type == type) {
            format = reader.format;
            return true;
        }
    return false;
}

// The turn that the picture a reader of `format` decodes from the content
// still needs to stand upright: the JPEG reader ignores the orientation tag,
// the TIFF reader does only part of it.
Orientation TurnAfterReader(std::istream& in, ImageFormat format)
{
    switch (format) {
    case ImageFormat::Jpeg: return image_header::JpegOrientation(in);
    case ImageFormat::Tiff:
        return image_header::LeftAfterTiffReader(image_header::TiffOrientation(in));
    default: return Orientation::None;
    }
}

Orientation TurnAfterReader(const wxString& path, wxBitmapType type)
{
    ImageFormat format;
    wxFileInputStream file(path);
    if (!FormatOf(type, format) || !file.IsOk())
        return Orientation::None;
    wxStdInputStream in(file);
    return TurnAfterReader(in, format);
}

// The picture turned upright: one new picture, the decoded one freed by the
// caller once it is made. Throws std::bad_alloc when its memory cannot be had.
std::unique_ptr<wxImage> Upright(const wxImage& image, Orientation turn)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    std::int64_t uprightWidth, uprightHeight;
    image_header::UprightSize(turn, width, height, uprightWidth, uprightHeight);
    auto upright = std::make_unique<wxImage>(static_cast<int>(uprightWidth),
                                             static_cast<int>(uprightHeight), false);
    if (!upright->IsOk())
        throw std::bad_alloc();
    image_header::TurnPixels(turn, image.GetData(), width, height, 3, upright->GetData());
    if (image.HasAlpha()) {
        upright->SetAlpha();
        if (!upright->HasAlpha())
            throw std::bad_alloc();
        image_header::TurnPixels(turn, image.GetAlpha(), width, height, 1, upright->GetAlpha());
    }
    if (image.HasMask())
        upright->SetMaskColour(image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue());
    return upright;
}

// Whether a reader that will try the file (every one whose signature test
// passes, in turn, until one succeeds) finds a header that claims a size that
// cannot be shown or that needs more memory than the machine can give now, no
// whole header, or raw pixels that the file is too short to hold: such a
// reader fails anyway, or decodes for seconds into gigabytes,
// and some assert on the way ("P6" alone). Files that cannot be opened are left
// to the read itself.
bool HeaderRefused(const wxString& path)
{
    wxFileInputStream file(path);
    if (!file.IsOk())
        return false;
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        auto* handler = static_cast<wxImageHandler*>(node->GetData());
        ImageFormat format;
        if (!FormatOf(handler->GetType(), format) || !handler->CanRead(file))
            continue;
        file.SeekI(0);
        wxStdInputStream in(file);
        const ClaimedSize size = ReadClaimedSize(in, format);
        const Orientation turn = TurnAfterReader(in, format);
        file.SeekI(0);
        std::int64_t width, height;
        image_header::UprightSize(turn, size.width, size.height, width, height);
        if (!size.known || !IsOpenableSize(width, height) || size.cutShort ||
            !MemoryFor(memory_budget::OpenBytes(size.width, size.height,
                                                image_header::NeedsTurning(turn), size.frames,
                                                size.framePixels)))
            return true;
    }
    return false;
}

// What the heap is given after a picture of image's size opens in frame: the
// first command's result and a repaint of the view (at most the work area),
// nothing for a picture whose fresh pages cost that command little (below
// 16 MiB: a few milliseconds).
std::int64_t HeapPreparedAfterOpening(const wxWindow* frame, const wxImage& image)
{
    constexpr std::int64_t kSmallest = std::int64_t{16} << 20;
    const std::int64_t result = memory_budget::FilterBytes(image.GetWidth(), image.GetHeight());
    if (result < kSmallest)
        return 0;
    const int display = wxDisplay::GetFromWindow(frame);
    const wxSize work = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display))
                            .GetClientArea()
                            .GetSize();
    const wxSize area = DisplayClientSize(image.GetWidth(), image.GetHeight());
    return result + memory_budget::RepaintBytes(std::min(area.x, work.x), std::min(area.y, work.y));
}

}  // namespace

// What OpenBytes counts; HeaderRefused checks it before any reader runs.
wxImage* ReadImageFile(const wxString& path)
{
    wxLogNull quiet;  // no toolkit log box besides the program's message
    // Only plain files: opening a pipe waits for a writer, and a device such
    // as /dev/urandom never ends.
    if (!wxFileName::Exists(path, wxFILE_EXISTS_REGULAR) || HeaderRefused(path))
        return nullptr;
    // Every reader in turn, as wxBITMAP_TYPE_ANY does, but through the call
    // for one type: the toolkit's own loop hands the reader after one that
    // failed an image without data, and crashes in it.
    auto image = std::make_unique<wxImage>();
    wxBitmapType loadedType = wxBITMAP_TYPE_INVALID;
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst();
         node && loadedType == wxBITMAP_TYPE_INVALID; node = node->GetNext()) {
        const wxBitmapType type = static_cast<wxImageHandler*>(node->GetData())->GetType();
        if (image->LoadFile(path, type, -1))
            loadedType = type;
    }
    if (loadedType == wxBITMAP_TYPE_INVALID || !image->IsOk())
        return nullptr;
    // A missing or damaged tag leaves the picture as decoded.
    const Orientation turn = TurnAfterReader(path, loadedType);
    std::int64_t width, height;
    image_header::UprightSize(turn, image->GetWidth(), image->GetHeight(), width, height);
    if (!IsOpenableSize(width, height))
        return nullptr;
    if (image_header::NeedsTurning(turn))
        image = Upright(*image, turn);
    return image.release();
}

void ReplaceShown(wxImage*& pImage, wxImage* masterImage, wxImage* next)
{
    if (pImage != masterImage && pImage != next)
        delete pImage;
    pImage = next;
}

void FreeDocument(wxImage*& pImage, wxImage*& masterImage)
{
    if (pImage != masterImage)
        delete pImage;
    delete masterImage;
    pImage = nullptr;
    masterImage = nullptr;
}

bool LoadDocument(wxFrame* frame, wxImage*& pImage, wxImage*& masterImage)
{
    wxFileDialog* dialog =
        new wxFileDialog(nullptr, kOpenDialogTitle, "", "", kOpenFileWildcard, wxFD_OPEN);
    ClickAcceptAtOnce(dialog);
    const bool chosen = dialog->ShowModal() == wxID_OK;
    if (chosen) {
        const wxString path = dialog->GetPath();
        ReplaceShown(pImage, masterImage, nullptr);

        wxImage* image = nullptr;
        try {
            image = ReadImageFile(path);
        } catch (const std::bad_alloc&) {
            // A reader that ran out of memory fails like any other.
        }
        if (image != nullptr) {
            delete masterImage;
            masterImage = image;
            pImage = image;
            frame->SetTitle(path);
            frame->Refresh(true);
        } else {
            // The window no longer holds the picture it shows: no picture,
            // whatever repaints the box itself brings.
            frame->Refresh(true);
            ShowFailedToOpen(frame);
        }
    }
    dialog->Destroy();
    if (chosen) {
        ReleaseFreedImageMemory();  // the replaced document's pictures
        // The first command's result: every command makes one picture of the
        // document's size, and fresh pages cost it more than its work (48 MP
        // Sobel: 100-250 ms of page clearing against 30 ms). Once the picture
        // is up, while the user looks at it; with room for a repaint of the
        // view, which takes its memory from the same free block. Not for
        // pictures whose pages cost the first command little.
        if (masterImage != nullptr) {
            const std::int64_t bytes = HeapPreparedAfterOpening(frame, *masterImage);
            // Only memory the machine can spare now. Until a command takes
            // it, the memory check counts it as free (HeldFreeBytes).
            if (bytes > 0)
                frame->CallAfter([bytes] {
                    if (MemoryFor(bytes))
                        PrepareHeapFor(static_cast<std::size_t>(bytes));
                });
        }
    }
    return chosen;
}

// What GrayConversionBytes counts.
wxImage* GrayImageOf(const wxImage* image)
{
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    std::unique_ptr<int[]> buffer(new int[static_cast<size_t>(width) * height]);
    wxImage2grayBuffer(image, buffer.get());
    return grayBuffer2wxImage(buffer.get(), width, height);
}

wxImage* GrayConversion(wxWindow* owner, const wxImage* pImage)
{
    if (pImage == nullptr) {
        ShowNotLoaded(owner);
        return nullptr;
    }
    wxImage* gray = nullptr;
    RunWithinMemory(owner,
                    memory_budget::GrayConversionBytes(pImage->GetWidth(), pImage->GetHeight()),
                    [&] { gray = GrayImageOf(pImage); });
    return gray;
}

}  // namespace main_window
