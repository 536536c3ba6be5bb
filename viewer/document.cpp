/*
 * Manages the shown image and the master, two pointers that may name one object, so that
 * replacing, freeing or loading a picture deletes each image once.
 */
#include "document.h"

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

#include "messages.h"

namespace viewer {

void ReplaceShown(wxImage*& pImage, wxImage* masterImage, wxImage* next)
{
    // Passing the image already shown must not free it, or pImage would dangle.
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

LoadResult LoadDocument(wxFrame* frame, wxImage*& pImage, wxImage*& masterImage)
{
    wxFileDialog* dialog = new wxFileDialog(nullptr, "Choose a file to load ...", "", "",
                                            "*.tif;*.gif;*.jpg", wxFD_OPEN);
    LoadResult result = LoadResult::Cancelled;
    if (dialog->ShowModal() == wxID_OK) {
        const wxString path = dialog->GetPath();
        // The shown image goes before the file is read: after a failed load pImage is null while
        // masterImage still holds the previous picture.
        ReplaceShown(pImage, masterImage, nullptr);

        wxImage* image = new wxImage;
        bool read;
        {
            wxLogNull quiet;  // no toolkit log box besides our own message
            read = image->LoadFile(path, wxBITMAP_TYPE_ANY, -1) && image->IsOk();
        }
        if (read) {
            // The old master is deleted only once the new file has been read; both pointers then
            // share one image.
            delete masterImage;
            masterImage = image;
            pImage = image;
            frame->SetTitle(path);
            frame->Refresh(true);
            result = LoadResult::Loaded;
        } else {
            delete image;
            ShowFailedToOpen(frame);
            result = LoadResult::Failed;
        }
    }
    dialog->Destroy();
    return result;
}

}  // namespace viewer
