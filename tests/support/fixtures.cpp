// Small fixture images written by the tests into a temporary folder.
#include <cstdlib>
#include <random>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/palette.h>

#include "tests/support/gui_test.h"

namespace gui_test {

TempDir::TempDir()
{
    // Making a folder fails where one exists: a name no other has is ours.
    const wxString base = wxFileName::GetTempDir() + "/vistaro-gui-";
    std::random_device random;
    wxLogNull quiet;  // a name taken is tried again, not reported
    for (int attempt = 0; attempt < 100; ++attempt) {
        const wxString dir = base + wxString::Format("%08x%08x", random(), random());
        if (wxFileName::Mkdir(dir, 0700)) {
            dir_ = dir;
            return;
        }
    }
    ADD_FAILURE() << "cannot create a temporary folder under " << base;
}

TempDir::~TempDir()
{
    // Removes the folder with everything in it, so files written through Path() need no clean-up
    // of their own.
    wxFileName::Rmdir(dir_, wxPATH_RMDIR_RECURSIVE);
}

wxString TempDir::Path(const wxString& name) const
{
    return dir_ + "/" + name;
}

// Neighbours differ by 37 in red across and 11 down (modulo 256), so a picture drawn one pixel off
// is noticed. For example, (2, 3) with seed 1 is (160, 86, 63).
wxImage MakePattern(int w, int h, int seed)
{
    wxImage image(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetRGB(x, y, (x * 37 + y * 11 + seed * 53) & 255,
                         ((x * 7) ^ (y * 29 + seed)) & 255, (x * y + seed * 17 + 40) & 255);
    return image;
}

wxImage GrayPicture(int w, int h, const std::function<int(int, int)>& level)
{
    wxImage image(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The cast keeps the low eight bits, so a level of 256 would become 0.
            const unsigned char v = static_cast<unsigned char>(level(x, y));
            image.SetRGB(x, y, v, v, v);
        }
    return image;
}

wxString WriteImage(const wxImage& image, const wxString& path, wxBitmapType type)
{
    wxLogNull quiet;
    // A failed write marks the test as failed but doesn't stop it; the path is returned either
    // way.
    EXPECT_TRUE(image.SaveFile(path, type)) << "cannot write fixture " << Utf8(path);
    return path;
}

wxString WriteGifWithMask(const wxString& path, int w, int h)
{
    // Few colours, so the GIF writer's palette keeps them exactly.
    wxImage image(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x < w / 2)
                image.SetRGB(x, y, 255, 0, 255);  // transparent
            else if ((x + y) % 3 == 0)
                image.SetRGB(x, y, 200, 30, 30);
            else
                image.SetRGB(x, y, 20, 20, 160);
        }
    // The GIF writer needs a palette; the transparent colour is one of its entries.
    unsigned char red[] = {255, 200, 20}, green[] = {0, 30, 20}, blue[] = {255, 30, 160};
    image.SetPalette(wxPalette(3, red, green, blue));
    image.SetMaskColour(255, 0, 255);
    WriteImage(image, path, wxBITMAP_TYPE_GIF);
    // Reading the file back proves that the mask survived the writer.
    EXPECT_TRUE(ReadImage(path).HasMask()) << "the GIF fixture lost its transparent colour";
    return path;
}

wxString WriteCorruptFile(const wxString& path)
{
    wxFFile file(path, "wb");
    static const char bytes[] = "this holds no image at all \x01\x02\x03\xfe\xff\x00\x13\x37";
    // sizeof counts the zero byte inside the text and the one that ends it; a string length would
    // stop at the first.
    file.Write(bytes, sizeof bytes);
    return path;
}

// When no handler can read the file, the result is an image whose IsOk() is false, and nothing is
// logged.
wxImage ReadImage(const wxString& path)
{
    wxLogNull quiet;
    wxImage image;
    image.LoadFile(path, wxBITMAP_TYPE_ANY, -1);
    return image;
}

}  // namespace gui_test
