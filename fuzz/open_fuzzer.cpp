// The open procedure as the programs run it, on arbitrary file content: the
// plain-file and header checks, the toolkit's readers, then the size checks.
// The toolkit is not instrumented, so this catches its crashes, hangs and
// runaway memory (the fuzzer's -timeout and -rss_limit_mb), and ours.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/image.h>
#include <wx/init.h>

#include "image_header/image_header.h"
#include "main_window/document.h"

// The toolkit's XPM reader gathers the quoted strings in place with strncpy,
// source and destination overlapping for any string longer than what precedes
// it, valid files included. The copy runs forwards into lower addresses, which
// every C library does correctly, and refusing such files would refuse valid
// ones: the sanitizer is told to let that call be.
extern "C" const char* __asan_default_suppressions()
{
    return "interceptor_via_fun:wxXPMDecoder::ReadFile\n";
}

namespace {

std::string inputFilePath;

void RemoveFile()
{
    std::remove(inputFilePath.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // No wxApp: the toolkit runs as a console program and opens no display.
    // Its image module registers the BMP reader first, as in the programs.
    static wxInitializer toolkit;
    if (!toolkit.IsOk())
        std::abort();
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxInitAllImageHandlers();
    // A file in memory where there is a memory file system, under a name no
    // one else can have made first (mkstemp creates it, ours alone).
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = std::string(dir) + "/open-fuzzer-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        std::abort();
    close(fd);
    inputFilePath = name;
    std::atexit(RemoveFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FILE* file = std::fopen(inputFilePath.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    wxImage* image = main_window::ReadImageFile(wxString::FromUTF8(inputFilePath));
    if (image != nullptr &&
        (!image->IsOk() || !image_header::IsOpenableSize(image->GetWidth(), image->GetHeight())))
        std::abort();
    delete image;
    return 0;
}
