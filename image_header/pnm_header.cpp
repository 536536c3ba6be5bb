// PNM (P2, P3, P5, P6): the text header the way the toolkit's reader reads
// it, and whether the file holds every sample.
#include "image_header/header_fields.h"

#include <cstdlib>
#include <string>

namespace image_header {
namespace detail {
namespace {

// The PNM header as the toolkit's reader reads it, as text: the rest of the
// "Pn" line is skipped, '#' lines count only where it looks for them (before
// the signature, the width and the maximum), and each number is a word up to
// a blank or a line end, read by strtoul and cut to 32 bits. Outside comments
// only ASCII is taken: its text decoder could take other bytes for a
// byte-order mark and read the numbers in another encoding.
class PnmText {
public:
    explicit PnmText(std::istream& in) : in_(in)
    {
        in_.clear();
        in_.seekg(0);
    }
    std::uint64_t Position() const { return position_; }
    bool Plain() const { return plain_; }

    int Get(bool text = true)
    {
        const int c = in_.get();
        if (c == EOF)
            return EOF;
        ++position_;
        if (c == 0 || (text && c >= 0x80))
            plain_ = false;  // a NUL fails the reader's line reading
        return c;
    }
    // Up to '\n', or '\r' and a '\n' right after it.
    void SkipLine(bool comment)
    {
        for (int c = Get(!comment); c != EOF && c != 0 && c != '\n'; c = Get(!comment)) {
            if (c == '\r') {
                if (in_.peek() == '\n')
                    Get();
                return;
            }
        }
    }
    void SkipComments()
    {
        while (in_.peek() == '#')
            SkipLine(true);
    }
    // False if the content ends (or fails) before the word.
    bool Word(std::uint32_t& value)
    {
        int c = Get();
        while (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            c = Get();
        if (c == EOF || c == 0)
            return false;
        std::string word(1, static_cast<char>(c));
        for (c = Get(); c != EOF && c != 0 && c != ' ' && c != '\t' && c != '\n'; c = Get()) {
            if (c == '\r') {
                if (in_.peek() == '\n')
                    Get();
                break;
            }
            word += static_cast<char>(c);
        }
        value = static_cast<std::uint32_t>(std::strtoul(word.c_str(), nullptr, 10));
        return true;
    }

private:
    std::istream& in_;
    std::uint64_t position_ = 0;
    bool plain_ = true;
};

}  // namespace

ClaimedSize Pnm(std::istream& in)
{
    PnmText text(in);
    text.SkipComments();
    if (text.Get() != 'P')
        return {};
    const int kind = text.Get();  // the reader knows ASCII and binary gray and RGB
    if (kind != '2' && kind != '3' && kind != '5' && kind != '6')
        return {};
    text.SkipLine(false);
    text.SkipComments();
    std::uint32_t width, height, maxval;
    if (!text.Word(width) || !text.Word(height))
        return {};
    text.SkipComments();
    // The reader scales every sample by 255 / maximum, the maximum cut to 16 bits.
    if (!text.Word(maxval) || !text.Plain() || (maxval & 0xFFFF) == 0)
        return {};
    ClaimedSize size = Known(width, height);
    // A binary sample is one byte whatever the maximum; an ASCII one at least a
    // digit and the blank that ends it (the reader fails at the end of the file
    // even after the last one).
    const bool rgb = kind == '3' || kind == '6';
    const std::uint64_t samples = Times(Times(width, height), rgb ? 3 : 1);
    size.cutShort = Length(in) - text.Position() < Times(samples, kind < '5' ? 2 : 1);
    return size;
}

}  // namespace detail
}  // namespace image_header
