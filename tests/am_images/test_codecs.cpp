// The PNG, JPEG and TGA codecs, reached the way the engine reaches them:
// through an image manager that picks the codec by the name's extension.
#include "norvane/am_codec.h"   // the codecs under test
#include "norvane/am_image.h"   // ImageObject, Image, ImageManager
#include "norvane/exception.h"  // norvane::Exception and its messages

#include "support.h"  // fixtures, records and reference pixels

#include <gtest/gtest.h>  // GoogleTest

#include <cstring>  // memcmp, memcpy
#include <string>   // std::string
#include <vector>   // byte buffers

using namespace norvane::am;
using amtest::fixture;
using amtest::fixtureRecord;

namespace {

// The bytes of an image as a vector, for comparing.
std::vector<unsigned char> pixelsOf(const ImageObject& image) {
    // The length is width times height times four BGRA bytes, widened to size_t before
    // multiplying; a 19 by 13 image gives 988 bytes.
    const unsigned char* data = image.getData();
    return std::vector<unsigned char>(data,
                                      data + size_t(image.getWidth()) * image.getHeight() * 4);
}

// Loads the bytes through a fresh manager under the given name and returns the norvane::Exception
// text. If nothing is thrown it returns "(no exception)", so a comparison against the expected
// message fails with readable output.
std::string loadError(const std::string& name, const std::vector<char>& bytes) {
    ImageManager manager;
    try {
        manager.loadImage(name, amtest::record(name, bytes), true);
    } catch (const norvane::Exception& e) {
        // A refused decode must leave nothing registered: findImage under the same name has to
        // come back empty.
        EXPECT_FALSE(manager.findImage(name)) << name;
        return e.what();
    }
    return "(no exception)";
}

}  // namespace

// Each fixture is decoded through its own manager and compared byte for byte with a PNM reference
// converted to BGRA. The decoder must therefore put blue first and fill alpha with 255 where the
// reference has no alpha channel.
TEST(ImageCodecs, DecodeToSourcePixelsInBgra) {
    const struct {
        const char* file;
        const char* reference;
    } cases[] = {
        {"rgb8.png", "source.ppm"},
        {"rgba8.png", "source.pam"},
        {"rgb8_interlaced.png", "source.ppm"},
        {"rgba8_interlaced.png", "source.pam"},
        {"rgb8_trns.png", "source.ppm"},  // a transparent colour is not alpha
        {"photo_rgb8.png", "photo.ppm"},
        {"photo_rgba8.png", "photo.pam"},
        {"photo_rgba8_interlaced.png", "photo.pam"},
        {"photo_rgba8_split.png", "photo.pam"},
        {"colour.jpg", "colour.ref.pnm"},
        {"grey.jpg", "grey.ref.pnm"},  // blue, green and red equal
        // Reference pixels from djpeg, which decodes to RGB with the same library.
        {"photo_444.jpg", "photo_444.ref.pnm"},
        {"photo_422.jpg", "photo_422.ref.pnm"},
        {"photo_420.jpg", "photo_420.ref.pnm"},
        {"photo_progressive.jpg", "photo_progressive.ref.pnm"},
        {"photo_restart.jpg", "photo_restart.ref.pnm"},
        {"photo_rgb.jpg", "photo_rgb.ref.pnm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The reference is read before decoding; readPnmAsBgra itself flags a wrong maxval or file
        // size.
        const amtest::Bgra expected = amtest::readPnmAsBgra(fixture(c.reference));
        ImageManager manager;
        Image image = manager.loadImage(c.file, fixtureRecord(c.file), true);
        EXPECT_EQ(image->getName(), c.file);
        EXPECT_EQ(image->getWidth(), expected.width);
        EXPECT_EQ(image->getHeight(), expected.height);
        EXPECT_EQ(pixelsOf(*image), expected.pixels);
    }
}

// The name, not the content, picks the codec. colour.jpg offered as a.png reaches the PNG decoder
// and fails on its header. a.jpeg finds no decoder at all, so the message comes from the manager
// rather than a codec.
TEST(ImageCodecs, RefuseWithTheirOwnMessages) {
    const struct {
        const char* name;  // the name decides the codec
        const char* file;
        const char* message;
    } cases[] = {
        {"a.png", "rgba16.png",
         "[loadPNG] Bad color format of image (type 6, 16 bits per channel)"},
        {"a.png", "palette.png",
         "[loadPNG] Bad color format of image (type 3, 8 bits per channel)"},
        {"a.png", "grey8.png", "[loadPNG] No support for grayscale images yet"},
        {"a.png", "greyalpha8.png",
         "[loadPNG] Bad color format of image (type 4, 8 bits per channel)"},
        {"a.png", "truncated.png", "[loadPNG] Error when decoding png-file!"},
        // Damaged data is reported before a format the decoder refuses.
        {"a.png", "truncated_grey8.png", "[loadPNG] Error when decoding png-file!"},
        {"a.png", "truncated_palette.png", "[loadPNG] Error when decoding png-file!"},
        {"a.png", "no_iend.png", "[loadPNG] Error when decoding png-file!"},
        {"a.png", "colour.jpg", "[loadPNG] Not a png-file! Header is wrong!"},
        {"a.jpg", "truncated.jpg", "Internal jpeglib error; Premature end of JPEG file"},
        {"a.jpg", "overlong_segment.jpg", "Internal jpeglib error; Premature end of JPEG file"},
        {"a.jpg", "extraneous.jpg",
         "Internal jpeglib error; Corrupt JPEG data: 3 extraneous bytes before marker 0xdb"},
        {"a.jpg", "cmyk.jpg", "Internal jpeglib error; Unsupported color conversion request"},
        {"a.jpg", "rgba8.png", "Internal jpeglib error; Not a JPEG file: starts with 0x89 0x50"},
        {"a.tga", "image.tga", "[ImageCodec] TGA-reader is not done yet!"},
        {"a.jpeg", "colour.jpeg", "ImageManager::loadImage, No decoder found for a.jpeg"},
    };
    for (const auto& c : cases) {
        // An exact-size heap copy: AddressSanitizer sees any read past the end.
        EXPECT_EQ(loadError(c.name, amtest::readBytes(fixture(c.file))), c.message) << c.file;
    }
}

// libpng reports what it found wrong with a damaged file on stderr itself;
// the decoder's exception keeps its own text.
TEST(ImageCodecs, PngDamageIsAlsoReportedByLibpngOnStderr) {
    // Both files fail inside libpng. The decoder's exception text and libpng's own stderr line are
    // checked separately, since each is produced on its own path.
    for (const char* file : {"truncated.png", "no_iend.png"}) {
        SCOPED_TRACE(file);
        ::testing::internal::CaptureStderr();
        const std::string message = loadError("a.png", amtest::readBytes(fixture(file)));
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(message, "[loadPNG] Error when decoding png-file!");
        EXPECT_EQ(errors, "libpng error: Read Error\n");
    }
}

// Seven bytes is one short of PNG's eight-byte signature, so the header check refuses it, as it
// does an empty buffer. An empty buffer named .jpg instead reaches jpeglib and fails as a
// premature end.
TEST(ImageCodecs, RefuseBuffersTooShortForAHeader) {
    std::vector<char> png = amtest::readBytes(fixture("rgb8.png"));
    png.resize(7);
    EXPECT_EQ(loadError("a.png", png), "[loadPNG] Not a png-file! Header is wrong!");
    EXPECT_EQ(loadError("a.png", {}), "[loadPNG] Not a png-file! Header is wrong!");
    EXPECT_EQ(loadError("a.jpg", {}), "Internal jpeglib error; Premature end of JPEG file");
}

// The codecs are called directly on an ImageObject that has no manager. After the throw, width is
// still 0 and data still null, so a failed decode leaves no partial pixels behind.
TEST(ImageCodecs, FailedDecodeLeavesTheImageWithoutPixels) {
    const std::vector<char> bytes = amtest::readBytes(fixture("truncated.jpg"));
    ImageCodecJPEG jpeg;
    ImageCodecPNG png;
    // The same truncated JPEG bytes go to both codecs. The JPEG codec fails partway through the
    // data, while the PNG codec sees a file that is not PNG.
    for (ImageCodec* codec : {static_cast<ImageCodec*>(&jpeg), static_cast<ImageCodec*>(&png)}) {
        ImageObject image(nullptr, "x");
        EXPECT_THROW(codec->decode(bytes.data(), static_cast<uint32_t>(bytes.size()), image),
                     norvane::Exception);
        EXPECT_EQ(image.getWidth(), 0);
        EXPECT_EQ(image.getData(), nullptr);
    }
}

// The encoded bytes are checked first as a PNG stream and then decoded again, and the result must
// match the original pixels exactly.
TEST(ImageCodecs, PngEncodingRoundTrips) {
    ImageManager manager;
    Image image = manager.loadImage("rgba8.png", fixtureRecord("rgba8.png"), true);
    ImageCodecPNG png;
    void* data = nullptr;
    int size = 0;
    ASSERT_TRUE(png.encode(&data, &size, *image));
    const std::vector<char> bytes(static_cast<char*>(data), static_cast<char*>(data) + size);
    // The encoder hands its buffer to the caller, who frees it here as an array of char.
    delete[] static_cast<char*>(data);

    // 33 bytes covers the signature and the whole IHDR chunk: 8 signature bytes, then 4 for
    // length, 4 for type, 13 of data and 4 of CRC.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    // IHDR data starts at byte 16 with width and height, 4 bytes each, so bit depth falls at 24,
    // colour type at 25 and the interlace method at 28.
    EXPECT_EQ(bytes[24], 8);  // bit depth
    EXPECT_EQ(bytes[25], 6);  // RGBA
    EXPECT_EQ(bytes[28], 0);  // not interlaced

    ImageObject back(nullptr, "back.png");
    png.decode(bytes.data(), static_cast<uint32_t>(bytes.size()), back);
    EXPECT_EQ(back.getWidth(), image->getWidth());
    EXPECT_EQ(back.getHeight(), image->getHeight());
    EXPECT_EQ(pixelsOf(back), pixelsOf(*image));
}

// Each failing encode leaves its out-parameters as they were: data stays null and size keeps its
// -1.
TEST(ImageCodecs, EncodersThatCannotEncodeSayFalse) {
    ImageObject empty(nullptr, "empty.png");
    void* data = nullptr;
    int size = -1;
    ImageCodecPNG png;
    EXPECT_FALSE(png.encode(&data, &size, empty));  // libpng refuses a 0x0 image
    ImageCodecJPEG jpeg;
    ImageCodecTGA tga;
    EXPECT_FALSE(jpeg.encode(&data, &size, empty));
    EXPECT_FALSE(jpeg.canEncode());
    EXPECT_FALSE(tga.canEncode());
    EXPECT_TRUE(png.canEncode());
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(png.getExtension(), "png");
    EXPECT_EQ(jpeg.getExtension(), "jpg");
    EXPECT_EQ(tga.getExtension(), "tga");
}

// Pixels are owned by the image through the unique_ptr passed to setData. getWriteData reports the
// current size along with the pointer.
TEST(ImageObject, SetDataReplacesPixelsAndCachedImagesRefuseWrites) {
    ImageObject image(nullptr, "x");
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getHeight(), 0);
    EXPECT_EQ(image.getData(), nullptr);
    image.setData(std::unique_ptr<unsigned char[]>(new unsigned char[8]()), 2, 1);
    // The second call replaces the 2 by 1 buffer of 8 bytes with a 1 by 1 buffer of 4, so width
    // and height become 1 and byte 3 reads 4.
    image.setData(std::unique_ptr<unsigned char[]>(new unsigned char[4]{1, 2, 3, 4}), 1, 1);
    int width = 0, height = 0;
    unsigned char* data = image.getWriteData(width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(data[3], 4);

    ImageManager manager;
    // An image constructed with a manager refuses getWriteData and throws instead of handing out
    // its pixels.
    ImageObject cached(&manager, "y");
    try {
        cached.getWriteData(width, height);
        ADD_FAILURE() << "no exception";
    } catch (const norvane::Exception& e) {
        EXPECT_STREQ(e.what(), "ImageObbject::getWriteData, Access not allowed!");
    }
}
