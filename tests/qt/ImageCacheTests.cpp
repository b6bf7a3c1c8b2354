#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "PresenterTestSupport.h"
#include "qt/ImageCache.h"
#include "services/Workspace.h"

namespace kit::qt::testing {
namespace {

// A PNG of the size whose columns alternate black and white, one pixel each.
Ref<Image> stripes(int side) {
    QImage pixels(side, side, QImage::Format_RGB32);
    for (int x = 0; x < side; ++x) {
        for (int y = 0; y < side; ++y) {
            pixels.setPixelColor(x, y, x % 2 ? Qt::white : Qt::black);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "PNG");
    return make<Image>(Image::Data(png.begin(), png.end()), Size{double(side), double(side)});
}

void drawOnce(const Ref<Image>& image) {
    QImage target(16, 16, QImage::Format_ARGB32);
    QPainter painter(&target);
    ImageCache::draw(painter, image, QRectF(0, 0, 16, 16), QPalette());
}

using ImageCacheTest = PresenterTest;

TEST_F(ImageCacheTest, DecodedPixelsGoWithTheirImagesAndStayWithinTheBudget) {
    const std::size_t before = ImageCache::decodedBytes();
    {
        std::vector<Ref<Image>> images;
        for (int i = 0; i < 24; ++i) {
            images.push_back(stripes(1024));  // 4 MiB each once decoded
            drawOnce(images.back());
            EXPECT_LE(ImageCache::decodedBytes(), ImageCache::kBudgetBytes) << "after image " << i;
        }
        EXPECT_GT(ImageCache::decodedBytes(), before);
    }
    EXPECT_LE(ImageCache::decodedBytes(), before);
}

TEST_F(ImageCacheTest, ImagesAreScaledToTheDevicesPixels) {
    auto image = stripes(64);
    // A 32-point square on a screen at a scale of 2 has 64 pixels a side: each stripe shows.
    QImage target(64, 64, QImage::Format_ARGB32);
    target.setDevicePixelRatio(2);
    target.fill(Qt::red);
    {
        QPainter painter(&target);
        ImageCache::draw(painter, image, QRectF(0, 0, 32, 32), QPalette());
    }
    for (int x : {10, 11, 30, 31}) {
        EXPECT_EQ(target.pixelColor(x, 20), x % 2 ? QColor(Qt::white) : QColor(Qt::black)) << "column " << x;
    }
}

TEST_F(ImageCacheTest, TheIconOfAFileTypeIsDrawnFromTheDesktop) {
    // Known types, a type no theme names and no type: each is a picture, not a blank square.
    for (const char* extension : {"pdf", "TXT", "vntunknown", ""}) {
        QImage target(32, 32, QImage::Format_ARGB32);
        target.fill(Qt::transparent);
        {
            QPainter painter(&target);
            ImageCache::draw(painter, Workspace::sharedWorkspace()->iconForFileType(extension),
                             QRectF(0, 0, 32, 32), QPalette());
        }
        int painted = 0;
        for (int x = 0; x < 32; ++x) {
            for (int y = 0; y < 32; ++y) {
                painted += target.pixelColor(x, y).alpha() > 0 ? 1 : 0;
            }
        }
        EXPECT_GT(painted, 32 * 32 / 8) << "the icon of \"" << extension << "\"";
    }
}

}  // namespace
}  // namespace kit::qt::testing
