// The image document both programs keep: masterImage, the image read from the
// file, and pImage, the image on show. The frames keep the two pointers as
// members under these established names (their tests read them); these
// functions apply the ownership rule to them.
#pragma once

class wxFrame;
class wxImage;
class wxString;
class wxWindow;

namespace main_window {

// Puts next on show in place of pImage. The replaced image is freed unless it
// is masterImage (which owns it). next may be null (nothing on show).
void ReplaceShown(wxImage*& pImage, wxImage* masterImage, wxImage* next);

// The gray conversion command's picture: a new gray image of image, made
// through a gray buffer.
wxImage* GrayImageOf(const wxImage* image);
// The gray conversion command of both programs up to storing its picture:
// null after ShowNotLoaded (no image) or ShowNotEnoughMemory, both owned by
// owner.
wxImage* GrayConversion(wxWindow* owner, const wxImage* pImage);

// Frees both images (once if they are one object) and nulls both pointers.
void FreeDocument(wxImage*& pImage, wxImage*& masterImage);

// Reads the file with every registered reader, the format taken from the
// content, without the toolkit's diagnostics. Null if it is not a plain file
// (a pipe or a device would block or never end), if no reader can read it or
// the picture is too large to show (see image_header.h); a header that claims
// too much, or that a reader cannot find whole, is refused before decoding.
// A JPEG or TIFF picture comes turned upright as its orientation tag says
// (exif_orientation.h), its upright size checked against the limits and the
// turn's second picture counted in the memory check; without a usable tag it
// comes as decoded. Throws std::bad_alloc when the turn cannot get memory.
wxImage* ReadImageFile(const wxString& path);

// The open dialog's title: the end-to-end benchmark finds the chooser by it.
inline constexpr char kOpenDialogTitle[] = "Choose a file to load ...";

// The open dialog's filters: first (the default) TIFF, GIF and JPEG by their
// short and long extensions in any letter case, spelt out letter by letter since
// GTK matches patterns case-sensitively; then every file, for the other formats
// the readers understand.
inline constexpr char kOpenFileWildcard[] =
    "TIFF, GIF and JPEG images|"
    "*.[tT][iI][fF];*.[tT][iI][fF][fF];*.[gG][iI][fF];*.[jJ][pP][gG];*.[jJ][pP][eE][gG]|"
    "All files|*";

// File -> Open: the open dialog (kOpenDialogTitle, no parent, filtered by
// kOpenFileWildcard), then the read, with the format taken from the file's
// content (ReadImageFile). Only the program's message box reports a failure.
// Opened: masterImage == pImage == the file's image, title = path, repaint
// asked. Failed: pImage none, masterImage and title kept, a repaint asked (the
// window shows no picture) and ShowFailedToOpen's box shown. False when the dialog
// was not ended with OK: nothing changed.
bool LoadDocument(wxFrame* frame, wxImage*& pImage, wxImage*& masterImage);

}  // namespace main_window
