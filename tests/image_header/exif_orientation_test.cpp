// The orientation readers on hand-made bytes: JPEG with its Exif segment among
// others, the TIFF structure inside, and TIFF files.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image_header/exif_orientation.h"
#include "tests/support/exif_bytes.h"

namespace {

using exif_bytes::Bytes;
using exif_bytes::Entry;
using exif_bytes::ExifSegment;
using exif_bytes::ExifTiff;
using exif_bytes::Number;
using exif_bytes::OrientationEntry;
using exif_bytes::Segment;
using exif_bytes::Tiff;
using image_header::Orientation;

const Bytes kSoi("\xff\xd8", 2);
// A frame header, then the scan: the walk stops at the first.
const Bytes kFrameAndScan = Segment(0xC0, Bytes("\x08\0\x10\0\x10\x01\x01\x11\0", 9)) +
                            Segment(0xDA, Bytes("\x01\x01\0\0\x3f\0", 6)) + "\x12\x34\xff\xd9";

// Returns the enumerator as its number, so that results compare directly with the tag values 1 to
// 8, and with 0 where no usable tag is found.
int Jpeg(const Bytes& bytes)
{
    std::istringstream in(bytes);
    return static_cast<int>(image_header::JpegOrientation(in));
}

// The same for a whole TIFF file, whose structure starts at the first byte instead of inside a
// segment.
int TiffFile(const Bytes& bytes)
{
    std::istringstream in(bytes);
    return static_cast<int>(image_header::TiffOrientation(in));
}

// Runs 7 places x 2 byte orders x 8 values, 112 files in all, each of which must give back exactly
// the value written into it.
TEST(JpegOrientation, EveryValueInBothByteOrdersWhereverTheSegmentStandsBeforeTheFrame)
{
    // XMP travels in the same marker as Exif, 0xE1, so the reader has to tell the two apart by the
    // identifier and go on to the next segment. The length 33 is given because a NUL stands inside
    // the literal: 28 characters, the NUL and 4 more.
    const Bytes xmp = Segment(0xE1, Bytes("http://ns.adobe.com/xap/1.0/\0<x/>", 33));
    const Bytes icc = Segment(0xE2, "ICC_PROFILE" + Bytes(300, '\x11'));
    // `before` goes between SOI and the Exif segment, `after` between that segment and the frame
    // header. The longest comment has 65533 bytes because the 16-bit segment length, at most
    // 65535, also counts its own two bytes.
    const struct {
        const char* name;
        Bytes before, after;
    } places[] = {
        {"right after SOI", "", ""},
        {"after JFIF", exif_bytes::Jfif(), ""},
        {"after JFIF, a comment, ICC and XMP",
         exif_bytes::Jfif() + Segment(0xFE, "made by hand") + icc + xmp, ""},
        {"before the quantization tables", "", Segment(0xDB, Bytes(65, '\x01'))},
        // libjpeg skips fill bytes before a marker and stray bytes between segments.
        {"behind fill bytes", Bytes("\xff\xff\xff", 3), ""},
        {"behind stray bytes", exif_bytes::Jfif() + "junk", ""},
        // Beyond the readers' buffer, behind the longest comment there is.
        {"behind a 64 KiB comment", Segment(0xFE, Bytes(65533, 'c')), ""},
    };
    for (const auto& place : places)
        for (bool little : {true, false})
            for (unsigned value = 1; value <= 8; ++value) {
                SCOPED_TRACE(testing::Message()
                             << place.name << (little ? ", II" : ", MM") << ", value " << value);
                const Bytes segment = ExifSegment(ExifTiff(little, value));
                EXPECT_EQ(Jpeg(kSoi + place.before + segment + place.after + kFrameAndScan),
                          static_cast<int>(value));
            }
}

TEST(JpegOrientation, TagAtTheEndOfAFullSegmentAndInBigTiff)
{
    // A directory after a 60 000-byte thumbnail, the segment near its 65 535-byte limit.
    Bytes tiff = Tiff(true, {}) + Bytes(60000, '\xab');
    // One directory of 18 bytes: the entry count, a 12-byte entry and the offset of the next
    // directory. The value 8 is written as four little-endian bytes, 08 00 00 00, so that a SHORT
    // read from the first two is also 8; in big-endian order the same trick would give 0.
    const Bytes directory = Number(true, 1, 2) + Number(true, 274, 2) + Number(true, 3, 2) +
                            Number(true, 1, 4) + Number(true, 8, 4) + Number(true, 0, 4);
    // Bytes 4 to 7 of a classic TIFF header hold the directory's offset. It must be taken before
    // the directory is appended, while tiff.size() is still the place where it will start.
    tiff.replace(4, 4, Number(true, tiff.size(), 4));
    EXPECT_EQ(Jpeg(kSoi + ExifSegment(tiff + directory) + kFrameAndScan), 8);

    const Bytes big = Tiff(false, {{274, 3, 1, Number(false, 6, 2)}}, {}, true);
    EXPECT_EQ(Jpeg(kSoi + ExifSegment(big) + kFrameAndScan), 6);
}

// Each damaged or unsuitable file must give 0; the last check shows that a good first tag is still
// taken when a second one follows.
TEST(JpegOrientation, NoneWithoutAUsableTag)
{
    const bool ii = true, mm = false;
    auto with = [](const Bytes& tiff) { return kSoi + ExifSegment(tiff) + kFrameAndScan; };
    // The segment's length field says 10 bytes fewer than it holds: the
    // directory ends outside it, though the bytes are in the file.
    Bytes shortened = ExifSegment(ExifTiff(ii, 6));
    // The length field counts itself and the payload but not the two marker bytes, hence size - 2
    // for the true length. JPEG lengths are big-endian even when the TIFF inside is little-endian.
    shortened.replace(2, 2, Number(false, shortened.size() - 2 - 10, 2));
    Bytes directoryPastEnd = ExifTiff(mm, 6);
    // The directory now starts at the last byte, where its two-byte entry count no longer fits.
    directoryPastEnd.replace(4, 4, Number(mm, directoryPastEnd.size() - 1, 4));
    Bytes countPastEnd = ExifTiff(ii, 6);
    // With the directory right behind the 8-byte header, its entry count stands at offset 8; it
    // now promises 4 entries.
    countPastEnd.replace(8, 2, Number(ii, 4, 2));
    const Bytes noTag = Tiff(ii, {{271, 2, 4, "Cam"}, {282, 5, 1, {}}});

    // Inside Exif only a SHORT with count 1 is taken, so LONG and BYTE fail here though
    // TiffOrientation accepts them below. The value 0x0106 has 6 as its low byte and must not be
    // cut down to it. The frame segment has 13 bytes (marker 2, length 2, payload 9), so the split
    // at 13 puts Exif between the frame header and the scan.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"no Exif segment", kSoi + exif_bytes::Jfif() + kFrameAndScan},
        {"Exif after the frame header", kSoi + kFrameAndScan.substr(0, 13) +
                                            ExifSegment(ExifTiff(ii, 6)) +
                                            kFrameAndScan.substr(13)},
        {"Exif in another APPn",
         kSoi + Segment(0xE2, "Exif" + Bytes(2, '\0') + ExifTiff(ii, 6)) + kFrameAndScan},
        {"other identifier",
         kSoi + Segment(0xE1, Bytes("Exif\0\1", 6) + ExifTiff(ii, 6)) + kFrameAndScan},
        {"not a JPEG", "\xff\xd9" + ExifSegment(ExifTiff(ii, 6)) + kFrameAndScan},
        {"segment length 0", kSoi + Bytes("\xff\xe1\0\0", 4) + ExifSegment(ExifTiff(ii, 6))},
        {"segment holds only the identifier", kSoi + ExifSegment("") + kFrameAndScan},
        {"tag shut out by the segment's length", kSoi + shortened + kFrameAndScan},
        {"value 0", with(ExifTiff(ii, 0))},
        {"value 9", with(ExifTiff(mm, 9))},
        {"value 0x0106", with(ExifTiff(mm, 0x0106))},
        {"LONG", with(Tiff(ii, {{274, 4, 1, Number(ii, 6, 4)}}))},
        {"BYTE", with(Tiff(mm, {{274, 1, 1, "\x06"}}))},
        {"type 0", with(Tiff(ii, {{274, 0, 1, Number(ii, 6, 2)}}))},
        {"type 0xffff", with(Tiff(mm, {{274, 0xffff, 1, Number(mm, 6, 2)}}))},
        {"count 2", with(Tiff(ii, {{274, 3, 2, Number(ii, 6, 2) + Number(ii, 6, 2)}}))},
        {"count 0", with(Tiff(mm, {{274, 3, 0, Number(mm, 6, 2)}}))},
        {"count 2^32 - 1", with(Tiff(ii, {{274, 3, 0xffffffff, Number(ii, 6, 2)}}))},
        {"no orientation tag", with(noTag)},
        {"empty directory", with(Tiff(ii, {}))},
        {"directory past the end", with(directoryPastEnd)},
        {"directory at 2^32 - 1", with(Bytes("MM\0\x2a\xff\xff\xff\xff", 8) + ExifTiff(mm, 6))},
        {"more entries than the segment holds", with(countPastEnd)},
        {"mixed byte order marks", with("IM" + ExifTiff(ii, 6).substr(2))},
        {"magic 41", with("II\x29" + ExifTiff(ii, 6).substr(3))},
        {"BigTIFF with offsets of 4 bytes",
         with(Bytes("II\x2b\0\x04\0\0\0", 8) + Tiff(ii, {OrientationEntry(ii, 6)}).substr(8))},
        {"TIFF header cut", with(Bytes("MM\0\x2a\0\0", 6))},
        // The first tag and the first Exif segment decide, damaged or not.
        {"duplicate tag, the first unknown",
         with(Tiff(mm, {OrientationEntry(mm, 0), OrientationEntry(mm, 6)}))},
        {"second Exif segment after a damaged one",
         kSoi + ExifSegment(ExifTiff(ii, 9)) + ExifSegment(ExifTiff(ii, 6)) + kFrameAndScan},
    };
    // EXPECT rather than ASSERT, so that one failing case does not hide those after it.
    for (const auto& c : cases)
        EXPECT_EQ(Jpeg(c.bytes), 0) << c.name;

    EXPECT_EQ(Jpeg(with(Tiff(mm, {OrientationEntry(mm, 3), OrientationEntry(mm, 6)}))), 3)
        << "the first of two tags";
}

// Cuts the file at each length from 0 to its full size. The segment has to be complete to its last
// byte, including the next-directory offset, which ExifOrientation itself can do without, as the
// next test shows.
TEST(JpegOrientation, TruncatedAtEveryByte)
{
    for (bool little : {true, false}) {
        const Bytes before = kSoi + exif_bytes::Jfif();
        const Bytes segment = ExifSegment(ExifTiff(little, 7));
        const Bytes whole = before + segment + kFrameAndScan;
        // Whatever follows the segment is not needed; nothing before its end
        // is enough.
        for (std::size_t n = 0; n <= whole.size(); ++n)
            ASSERT_EQ(Jpeg(whole.substr(0, n)), n < before.size() + segment.size() ? 0 : 7)
                << "first " << n << " bytes, " << (little ? "II" : "MM");
    }
}

TEST(ExifOrientation, ReadsNothingOutsideTheGivenBytes)
{
    // The same directory with its value byte cut off, inside a larger buffer
    // whose next bytes would complete it: only `size` bytes count.
    const Bytes tiff = ExifTiff(false, 6);
    // The four bytes of the next-directory offset are always left out. A cut of 1 takes only
    // padding behind the two-byte value, yet the answer is None, because the 12-byte entry must
    // lie wholly within `size`. The larger cuts go through that entry and up to four bytes in
    // front of it.
    for (std::size_t cut = 1; cut <= 12 + 4; ++cut) {
        const std::size_t size = tiff.size() - 4 - cut;  // without the next-directory offset
        EXPECT_EQ(image_header::ExifOrientation(reinterpret_cast<const unsigned char*>(tiff.data()),
                                                size),
                  Orientation::None)
            << "cut " << cut;
    }
    // With the entry whole again the value 6 is found, although the next-directory offset is still
    // missing.
    EXPECT_EQ(image_header::ExifOrientation(reinterpret_cast<const unsigned char*>(tiff.data()),
                                            tiff.size() - 4),
              Orientation::Rotated90Clockwise);
    EXPECT_EQ(image_header::ExifOrientation(nullptr, 0), Orientation::None);
}

// A TIFF file may store the orientation in any of these integer types, signed or not, as long as
// the count is 1 and the value lies between 1 and 8. Types that hold no integer are refused even
// when their bytes would read as 6.
TEST(TiffOrientation, TakesTheIntegerTypesLibtiffTakes)
{
    const bool ii = true, mm = false;
    const Bytes pixels(48, '\x7f');
    // 0xfffffffa is -6 as a signed 32-bit number, and 0x10006 has 6 in its low 16 bits; dropping
    // the sign or the upper half would wrongly give 6 for either. A LONG8 needs 8 bytes, which fit
    // into the value field of a BigTIFF entry but not into the 4 bytes of a classic one.
    const struct {
        const char* name;
        Bytes bytes;
        int want;
    } cases[] = {
        {"SHORT, II", Tiff(ii, {OrientationEntry(ii, 6)}, pixels), 6},
        {"SHORT, MM", Tiff(mm, {OrientationEntry(mm, 8)}, pixels), 8},
        {"BYTE", Tiff(mm, {{274, 1, 1, "\x05"}}), 5},
        {"SBYTE", Tiff(ii, {{274, 6, 1, "\x02"}}), 2},
        {"SSHORT", Tiff(mm, {{274, 8, 1, Number(mm, 3, 2)}}), 3},
        {"LONG", Tiff(mm, {{274, 4, 1, Number(mm, 7, 4)}}), 7},
        {"SLONG", Tiff(ii, {{274, 9, 1, Number(ii, 4, 4)}}), 4},
        {"BigTIFF LONG8", Tiff(mm, {{274, 16, 1, Number(mm, 6, 8)}}, pixels, true), 6},
        {"BigTIFF SHORT", Tiff(ii, {OrientationEntry(ii, 5)}, pixels, true), 5},
        {"SLONG -6", Tiff(ii, {{274, 9, 1, Number(ii, 0xfffffffa, 4)}}), 0},
        {"SBYTE -2", Tiff(ii, {{274, 6, 1, "\xfe"}}), 0},
        {"LONG 0x10006", Tiff(mm, {{274, 4, 1, Number(mm, 0x10006, 4)}}), 0},
        {"classic LONG8 (does not fit in place)", Tiff(ii, {{274, 16, 1, Number(ii, 6, 4)}}), 0},
        {"RATIONAL", Tiff(ii, {{274, 5, 1, Number(ii, 6, 4)}}), 0},
        {"ASCII", Tiff(mm, {{274, 2, 1, "\x06"}}), 0},
        {"FLOAT 6.0", Tiff(ii, {{274, 11, 1, Number(ii, 0x40c00000, 4)}}), 0},
        {"count 2", Tiff(ii, {{274, 3, 2, Number(ii, 6, 2) + Number(ii, 6, 2)}}), 0},
        {"value 9", Tiff(mm, {OrientationEntry(mm, 9)}), 0},
        {"no tag", Tiff(ii, {{256, 3, 1, Number(ii, 4, 2)}}, pixels), 0},
        {"directory past the end", Bytes("II\x2a\0\xf0\0\0\0", 8) + pixels, 0},
        {"empty", "", 0},
        {"a JPEG", kSoi + ExifSegment(ExifTiff(ii, 6)) + kFrameAndScan, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TiffFile(c.bytes), c.want) << c.name;
}

TEST(TiffOrientation, DirectoryBehindThePixelsAndLibtiffsEntryLimit)
{
    // Writers often put the directory last.
    const Bytes entries = Number(false, 2, 2) + Number(false, 256, 2) + Number(false, 3, 2) +
                          Number(false, 1, 4) + Number(false, 4, 2) + Bytes(2, '\0') +
                          Number(false, 274, 2) + Number(false, 3, 2) + Number(false, 1, 4) +
                          Number(false, 8, 2) + Bytes(2, '\0') + Bytes(4, '\0');
    const Bytes pixels(100000, '\x40');
    // The header takes 8 bytes and the pixels 100000, so the directory offset is 100008. In
    // big-endian order a SHORT fills the first two bytes of the value field, which is why each
    // value in `entries` is followed by two zero bytes.
    EXPECT_EQ(
        TiffFile(Bytes("MM\0\x2a", 4) + Number(false, 8 + pixels.size(), 4) + pixels + entries), 8);

    // libtiff refuses directories of more than 4096 entries.
    for (unsigned count : {4096u, 4097u}) {
        // The orientation entry comes last, behind count - 1 fillers with the higher tag 1000, so
        // it is found only if the reader goes through the whole directory without relying on
        // ascending tags. With 4096 entries the answer is 6, with one more it is 0.
        std::vector<Entry> many(count - 1, Entry{1000, 3, 1, Number(true, 1, 2)});
        many.push_back(OrientationEntry(true, 6));
        EXPECT_EQ(TiffFile(Tiff(true, many)), count <= 4096 ? 6 : 0) << count << " entries";
    }
}

}  // namespace
