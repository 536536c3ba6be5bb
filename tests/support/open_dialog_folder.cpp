// The photo folder and the dialog's filters read through GTK itself.
#include "tests/support/open_dialog_folder.h"

#include <algorithm>
#include <memory>

#include <gtk/gtk.h>
#include <wx/ffile.h>

namespace gui_test {
namespace {

// Deleter for strings that GLib allocates, which must go back through g_free rather than delete.
struct GFree {
    void operator()(void* p) const { g_free(p); }
};
using GChars = std::unique_ptr<char, GFree>;

// Drops the one reference the pointer owns. unique_ptr skips its deleter on null, so an empty GRef
// needs no check.
struct GUnref {
    void operator()(void* p) const { g_object_unref(p); }
};
template <class T>
using GRef = std::unique_ptr<T, GUnref>;

// The names of folder's files that filter lets through, given what GTK's file
// chooser gives its filter for each row of its file list: the display name,
// and the MIME type, local path or URI only if the filter asks for them.
std::vector<std::string> Passing(GtkFileFilter* filter, const wxString& folder)
{
    std::vector<std::string> names;
    GRef<GFile> dir(g_file_new_for_path(folder.utf8_str()));
    GError* error = nullptr;
    GRef<GFileEnumerator> entries(g_file_enumerate_children(
        dir.get(),
        G_FILE_ATTRIBUTE_STANDARD_NAME "," G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME
                                       "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
        G_FILE_QUERY_INFO_NONE, nullptr, &error));
    // A folder that cannot be listed fails the test and yields an empty list; error is set only in
    // this case and must be freed here.
    if (!entries) {
        ADD_FAILURE() << "cannot list " << Utf8(folder) << ": " << error->message;
        g_error_free(error);
        return names;
    }
    const GtkFileFilterFlags needed = gtk_file_filter_get_needed(filter);
    while (GFileInfo* raw = g_file_enumerator_next_file(entries.get(), nullptr, nullptr)) {
        // Each info returned by the enumerator is a new reference, so it is owned at once and
        // released at the end of the pass.
        GRef<GFileInfo> info(raw);
        GRef<GFile> file(g_file_enumerator_get_child(entries.get(), info.get()));
        // Zeroed, so fields not filled in below stay null; contains tells the filter which ones it
        // may read.
        GtkFileFilterInfo given{};
        given.contains = GTK_FILE_FILTER_DISPLAY_NAME;
        given.display_name = g_file_info_get_display_name(info.get());
        // Declared outside the ifs because given only borrows these strings: they must live until
        // gtk_file_filter_filter has run.
        GChars mime, path, uri;
        const char* content = g_file_info_get_content_type(info.get());
        // Without a known content type the MIME bit stays unset, so the filter is not promised a
        // null string.
        if ((needed & GTK_FILE_FILTER_MIME_TYPE) && content != nullptr) {
            mime.reset(g_content_type_get_mime_type(content));
            given.mime_type = mime.get();
            given.contains = GtkFileFilterFlags(given.contains | GTK_FILE_FILTER_MIME_TYPE);
        }
        if (needed & GTK_FILE_FILTER_FILENAME) {
            path.reset(g_file_get_path(file.get()));
            given.filename = path.get();
            given.contains = GtkFileFilterFlags(given.contains | GTK_FILE_FILTER_FILENAME);
        }
        if (needed & GTK_FILE_FILTER_URI) {
            uri.reset(g_file_get_uri(file.get()));
            given.uri = uri.get();
            given.contains = GtkFileFilterFlags(given.contains | GTK_FILE_FILTER_URI);
        }
        if (gtk_file_filter_filter(filter, &given))
            names.push_back(g_file_info_get_name(info.get()));
    }
    // Enumeration order is not defined, so the names are sorted. The order is by byte, capitals
    // first: SCAN2.TIF comes before anim.gif. ExpectedPhotoFolderListing sorts the same way, which
    // lets the two be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

const std::vector<FolderFile>& PhotoFolder()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The type is what gets written and need not fit the name: scan.tif.bak holds a TIFF but its
    // ending keeps it out of the default filter.
    static const std::vector<FolderFile> files = {
        {"IMG_0001.JPG", wxBITMAP_TYPE_JPEG, true},  {"photo.jpeg", wxBITMAP_TYPE_JPEG, true},
        {"notes.txt", wxBITMAP_TYPE_INVALID, false}, {"Holiday.Jpeg", wxBITMAP_TYPE_JPEG, true},
        {"scan.tif", wxBITMAP_TYPE_TIFF, true},      {"SCAN2.TIF", wxBITMAP_TYPE_TIFF, true},
        {"shot.tiff", wxBITMAP_TYPE_TIFF, true},     {"anim.gif", wxBITMAP_TYPE_GIF, true},
        {"pic.png", wxBITMAP_TYPE_PNG, false},       {"drawing.BMP", wxBITMAP_TYPE_BMP, false},
        {"scan.tif.bak", wxBITMAP_TYPE_TIFF, false},
    };
    return files;
}

void WritePhotoFolder(const TempDir& dir)
{
    int seed = 0;
    for (const FolderFile& file : PhotoFolder()) {
        const wxString path = dir.Path(file.name);
        // Counts every file, the text one too, so sizes depend on the place in the table:
        // IMG_0001.JPG, the first, is 43 by 31, and scan.tif.bak, the eleventh, is 73 by 41.
        // Reordering the table changes the pictures.
        ++seed;
        if (file.type == wxBITMAP_TYPE_INVALID) {
            wxFFile text(path, "w");
            text.Write("Shot list for Saturday: the harbour at dawn, then the market.\n");
        } else if (file.type == wxBITMAP_TYPE_GIF) {
            WriteGifWithMask(path, 36 + seed, 28);  // the GIF writer wants few colours
        } else {
            // The type is passed explicitly because the name cannot always give it, as with
            // scan.tif.bak.
            WriteImage(MakePattern(40 + seed * 3, 30 + seed, seed), path, file.type);
        }
    }
}

// GoogleTest finds this by its name and signature and uses it to print a listing when a comparison
// fails.
void PrintTo(const FilterListing& listing, std::ostream* os)
{
    *os << '"' << listing.name << "\": {";
    for (size_t i = 0; i < listing.files.size(); ++i)
        *os << (i ? ", " : "") << listing.files[i];
    *os << '}';
}

// The order matters as well as the content: the images filter is index 0 and "All files" index 1,
// matching the order in which ListThroughEachFilter walks the dialog.
std::vector<FilterListing> ExpectedPhotoFolderListing()
{
    FilterListing images{"TIFF, GIF and JPEG images", {}};
    FilterListing all{"All files", {}};
    for (const FolderFile& file : PhotoFolder()) {
        if (file.listedByDefault)
            images.files.push_back(file.name);
        all.files.push_back(file.name);
    }
    std::sort(images.files.begin(), images.files.end());
    std::sort(all.files.begin(), all.files.end());
    return {images, all};
}

std::vector<FilterListing> ListThroughEachFilter(wxFileDialog* dlg, const wxString& folder)
{
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dlg->GetHandle());
    std::vector<FilterListing> listings;
    const int selected = dlg->GetFilterIndex();
    // The caller owns the list nodes but not the filters in them, hence g_slist_free alone at the
    // end.
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    int index = 0;
    for (GSList* node = filters; node != nullptr; node = node->next, ++index) {
        // Selected through wxWidgets, then read back from GTK: this shows that the toolkit's index
        // n really selects the chooser's nth filter.
        dlg->SetFilterIndex(index);
        GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
        EXPECT_EQ(current, node->data) << "filter " << index << " did not take";
        // No filter means nothing to match with; the listing is left out, so the result comes back
        // one entry short.
        if (current == nullptr)
            continue;
        const char* name = gtk_file_filter_get_name(current);
        listings.push_back({name ? name : "", Passing(current, folder)});
    }
    g_slist_free(filters);
    dlg->SetFilterIndex(selected);
    return listings;
}

}  // namespace gui_test
