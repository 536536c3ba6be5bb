#include "document.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdstream.h>
#include <wx/wfstream.h>

#include <memory>
#include <new>

#include "allocator_tuning.h"
#include "free_memory.h"
#include "image_header.h"
#include "image_processor.h"
#include "memory_budget.h"
#include "messages.h"

namespace main_window {
namespace {

using image_header::ClaimedSize;
using image_header::ImageFormat;
using image_header::IsOpenableSize;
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
        file.SeekI(0);
        if (!size.known || !IsOpenableSize(size.width, size.height) || size.cutShort ||
            !MemoryFor(memory_budget::OpenBytes(size.width, size.height)))
            return true;
    }
    return false;
}

}  // namespace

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
    bool loaded = false;
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node && !loaded;
         node = node->GetNext())
        loaded =
            image->LoadFile(path, static_cast<wxImageHandler*>(node->GetData())->GetType(), -1);
    if (!loaded || !image->IsOk() || !IsOpenableSize(image->GetWidth(), image->GetHeight()))
        return nullptr;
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
    wxFileDialog* dialog = new wxFileDialog(nullptr, "Choose a file to load ...", "", "",
                                            kOpenFileWildcard, wxFD_OPEN);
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
            ShowFailedToOpen(frame);
        }
    }
    dialog->Destroy();
    if (chosen)
        ReleaseFreedImageMemory();  // the replaced document's pictures
    return chosen;
}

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
    wxImage* gray = MakeWithinMemory(
        memory_budget::GrayConversionBytes(pImage->GetWidth(), pImage->GetHeight()),
        [&] { return GrayImageOf(pImage); });
    if (gray == nullptr)
        ShowNotEnoughMemory(owner);
    return gray;
}

}  // namespace main_window
