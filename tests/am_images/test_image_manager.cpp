// The image cache: sharing, removal with the last outside handle, noCache,
// choice of codec by extension, detaching, and encoding.
#include "norvane/am_assetmanager.h"  // AssetManager
#include "norvane/am_image.h"         // ImageObject, Image, ImageManager
#include "norvane/exception.h"        // norvane::Exception and its messages

#include "exception_message.h"  // testfiles::messageOf
#include "support.h"            // fixtures, records and reference pixels

#include <gtest/gtest.h>  // GoogleTest

#include <string>  // std::string
#include <vector>  // byte buffers

using namespace norvane::am;
using amtest::fixtureRecord;
using testfiles::messageOf;

namespace {

// Bytes no codec decodes: a load that gets past the cache fails on them.
TSmartPtr<FileStructure> garbage() {
    // The record is named "garbage", but its name has no say in decoding: loadImage picks the
    // codec from the name it is given, so a load under "font.png" that misses the cache fails on
    // these bytes.
    return amtest::record("garbage", std::vector<char>(64, 'g'));
}

}  // namespace

TEST(ImageManager, SharesACachedImageUntilTheLastOutsideHandleGoes) {
    ImageManager manager;
    Image first = manager.loadImage("font.png", fixtureRecord("rgba8.png"), false);
    EXPECT_EQ(first->getManager(), &manager);
    // getCount counts every holder, the manager's cache among them: one reference for the cache
    // and one for `first`.
    EXPECT_EQ(first.getCount(), 2);  // the cache and `first`
    {
        // A hit neither decodes nor looks at the bytes.
        Image second = manager.loadImage("font.png", garbage(), false);
        // A hit hands back the cached object itself, not a new decode of it.
        EXPECT_EQ(&*second, &*first);
        EXPECT_EQ(first.getCount(), 3);
        Image third = second;
        third = third;  // self-assignment and same-holder assignment change nothing
        third = first;
        // Trace: cache plus `first` is 2, `second` makes 3, `third` makes 4; assigning `third` to
        // itself or to the same object as `first` leaves 4.
        EXPECT_EQ(first.getCount(), 4);
    }
    // Leaving the block drops `second` and `third`, so only the cache and `first` remain.
    EXPECT_EQ(first.getCount(), 2);
    EXPECT_TRUE(manager.findImage("font.png"));

    first = Image();  // the last outside handle: removed from the cache and freed
    EXPECT_FALSE(manager.findImage("font.png"));
    EXPECT_NE(messageOf([&] { manager.loadImage("font.png", garbage(), false); }),
              "(no exception)");  // so the next load decodes again
    Image again = manager.loadImage("font.png", fixtureRecord("rgba8.png"), false);
    // The new decode is cached again, so the count is back to cache plus one handle.
    EXPECT_EQ(again.getCount(), 2);
}

TEST(ImageManager, NoCacheDecodesEveryTimeAndCachesNothing) {
    ImageManager manager;
    // With noCache true the handle is the only holder: the count is 1 and the image has no
    // manager.
    Image a = manager.loadImage("x.png", fixtureRecord("rgb8.png"), true);
    Image b = manager.loadImage("x.png", fixtureRecord("rgb8.png"), true);
    EXPECT_NE(&*a, &*b);
    EXPECT_EQ(a->getManager(), nullptr);
    EXPECT_EQ(a.getCount(), 1);
    EXPECT_FALSE(manager.findImage("x.png"));
    // Uncached loads leave no entry, so this cached load decodes a third object.
    Image cached = manager.loadImage("x.png", fixtureRecord("rgb8.png"), false);
    EXPECT_NE(&*cached, &*a);
    EXPECT_EQ(cached->getManager(), &manager);
    EXPECT_TRUE(manager.findImage("x.png"));
}

TEST(ImageManager, PicksTheCodecByTheLastExtensionInAnyCase) {
    ImageManager manager;
    // The name is stored exactly as given; the extension "PNG" still finds the PNG decoder
    // regardless of case.
    Image logo = manager.loadImage("Logo.PNG", fixtureRecord("rgba8.png"), false);
    EXPECT_EQ(logo->getName(), "Logo.PNG");
    EXPECT_TRUE(manager.findImage("Logo.PNG"));
    EXPECT_FALSE(manager.findImage("logo.png"));  // names are exact
    // Only the text after the last dot counts, so "archive.tar.png" decodes as PNG.
    Image tar = manager.loadImage("archive.tar.png", fixtureRecord("rgba8.png"), false);
    EXPECT_EQ(tar->getWidth(), logo->getWidth());

    // No decoder matches "jpeg", a name without a dot, the "/data/font" taken after the dot of
    // "./", or the empty text after a trailing dot; a failed load caches nothing.
    for (const char* name : {"x.jpeg", "noext", "./data/font", "trailing."}) {
        EXPECT_EQ(messageOf([&] { manager.loadImage(name, fixtureRecord("rgba8.png"), false); }),
                  std::string("ImageManager::loadImage, No decoder found for ") + name);
        EXPECT_FALSE(manager.findImage(name));
    }
    // The TGA codec is chosen and then throws its own message; the name still stays out of the
    // cache.
    EXPECT_EQ(messageOf([&] { manager.loadImage("x.TGA", fixtureRecord("image.tga"), false); }),
              "[ImageCodec] TGA-reader is not done yet!");
    EXPECT_FALSE(manager.findImage("x.TGA"));

    // extensionOf takes everything after the last dot, slashes included, and "" when there is no
    // dot.
    EXPECT_EQ(ImageManager::extensionOf("./data/font"), "/data/font");
    EXPECT_EQ(ImageManager::extensionOf("a.b.C"), "C");
    EXPECT_EQ(ImageManager::extensionOf("none"), "");
}

TEST(ImageManager, ClearingDetachesHeldImages) {
    auto manager = std::make_unique<ImageManager>();
    Image held = manager->loadImage("a.png", fixtureRecord("rgba8.png"), false);
    manager->loadImage("b.png", fixtureRecord("rgba8.png"), false);  // nobody holds it
    // clearImages detaches the images it drops: `held` loses its manager and the cache's
    // reference, and "b.png", which nobody held, goes with the cache.
    manager->clearImages();
    EXPECT_EQ(held->getManager(), nullptr);
    EXPECT_EQ(held.getCount(), 1);
    EXPECT_FALSE(manager->findImage("a.png"));
    // Once detached, `held` does not depend on the manager, so destroying it leaves the image
    // readable.
    manager.reset();
    EXPECT_EQ(held->getWidth(), 19);  // still valid; freed with `held`
}

TEST(ImageManager, ImagesOutliveTheirAssetManager) {
    Image held;
    {
        AssetManager assets;
        ASSERT_EQ(assets.addArchive(amtest::fixture("")), 0);
        // AssetManager loads through its own cache, hence two holders.
        held = assets.loadImage("rgba8.png");
        EXPECT_EQ(held.getCount(), 2);
    }
    // Destroying the AssetManager detaches the image just as clearImages does.
    EXPECT_EQ(held->getManager(), nullptr);
    EXPECT_EQ(held.getCount(), 1);
    EXPECT_EQ(held->getData()[3], 30);  // the first pixel's alpha in the source
    Image copy = held;
    copy = Image();
    // Copying a detached image and releasing the copy brings the count back to 1 without freeing
    // it.
    EXPECT_EQ(held.getCount(), 1);
}

TEST(ImageManager, EncodesOnlyUncachedImagesWithAnEncoder) {
    ImageManager manager;
    Image loose = manager.loadImage("rgba8.png", fixtureRecord("rgba8.png"), true);
    // The encoder is chosen by extension in any case, and the file takes the name passed in.
    TSmartPtr<FileStructure> file = manager.encodeImage("out.PNG", loose);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->mName, "out.PNG");
    Image back = manager.loadImage("back.png", file, true);
    EXPECT_EQ(back->getWidth(), loose->getWidth());
    // 19 * 13 * 4 = 988 bytes, four per pixel: the PNG round trip returns them unchanged.
    EXPECT_EQ(std::vector<unsigned char>(back->getData(), back->getData() + 19 * 13 * 4),
              std::vector<unsigned char>(loose->getData(), loose->getData() + 19 * 13 * 4));

    Image cached = manager.loadImage("rgba8.png", fixtureRecord("rgba8.png"), false);
    // A cached image refuses write access, so encoding it throws.
    EXPECT_EQ(messageOf([&] { manager.encodeImage("out.png", cached); }),
              "ImageObbject::getWriteData, Access not allowed!");
    // Extensions without an encoder yield a null file rather than an exception.
    EXPECT_FALSE(manager.encodeImage("out.jpg", loose));
    EXPECT_FALSE(manager.encodeImage("out.bmp", loose));
    EXPECT_FALSE(manager.encodeImage("out.jpg", Image()));  // no encoder: the handle is not used
    // Here an encoder exists, so the handle is dereferenced and the null image throws.
    EXPECT_EQ(messageOf([&] { manager.encodeImage("out.png", Image()); }),
              "Image::operator*() Attempt to dereference (NULL)ImageObject!");
}

TEST(ImageManager, NullHandlesAndUnknownRemovalsThrow) {
    Image none;
    EXPECT_FALSE(none);
    // A null handle has no holder, so its count is 0.
    EXPECT_EQ(none.getCount(), 0);
    EXPECT_EQ(messageOf([&] { none->getWidth(); }),
              "Image::operator->() - Attempt to dereference (NULL)ImageObject!");
    EXPECT_EQ(messageOf([&] { (*none).getWidth(); }),
              "Image::operator*() Attempt to dereference (NULL)ImageObject!");
    ImageManager manager;
    // Removing a name that is not cached throws, with the name in the message.
    EXPECT_EQ(messageOf([&] { manager.removeImage("gone.png"); }),
              "ImageManager::removeImage, Image gone.png not found!");
}
