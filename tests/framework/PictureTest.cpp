/*
 * Checks fw::Picture and its Graphics against Qt's image classes. Drawing through Graphic() must
 * show in Image(), and a file must load by its content through FolderItem and Picture::FromFile.
 * JPEG decoding must match, pixel for pixel, what QImage's own reader gives, including for a
 * truncated file. Each Graphics lives in its own block, which ends before the pixels are checked.
 */
#include "platform/framework/Picture.h"

#include "platform/framework/FolderItem.h"
#include "platform/framework/Graphics.h"

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fw;
using namespace Qt::StringLiterals;

namespace {

TEST(Picture, Graphic_DrawsOutlinesAndScaledSourceRectangles)
{
    Picture picture(10, 10, 32);
    // A new 32-bit picture starts white, and the centre is checked again after drawing to show the
    // outline left it alone.
    EXPECT_EQ(picture.Image().pixelColor(5, 5), QColor(Qt::white));
    {
        Graphics g = picture.Graphic();
        g.SetForeColor(Qt::red);
        // A 10×10 rectangle at the origin outlines only the edge pixels: (0,0) and (9,9) turn red,
        // and (5,5) stays white.
        g.DrawRect(0, 0, 10, 10);
    }
    EXPECT_EQ(picture.Image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(picture.Image().pixelColor(9, 9), QColor(Qt::red));
    EXPECT_EQ(picture.Image().pixelColor(5, 5), QColor(Qt::white));

    Picture source(2, 1, 32);
    source.Image().setPixelColor(0, 0, Qt::red);
    source.Image().setPixelColor(1, 0, Qt::blue);
    Picture target(8, 8, 24);
    {
        Graphics g = target.Graphic();
        // The source rectangle (1,0,1,1) is just the blue pixel, stretched over the whole 8×8
        // target. Both corners must therefore be blue, and none of the red pixel may show.
        g.DrawPicture(source, 0, 0, 8, 8, 1, 0, 1, 1);
    }
    EXPECT_EQ(target.Image().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(target.Image().pixelColor(7, 7), QColor(Qt::blue));
}

TEST(Picture, FromFile_LoadsByContentAndGivesNullForNone)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    Picture picture(3, 2);
    // PNG content is saved under a .jpg name, so loading has to go by the bytes and not by the
    // extension.
    ASSERT_TRUE(picture.Image().save(tmp.path() + u"/Icon1281.jpg"_s, "PNG"));

    const FolderItemRef file = FolderItem::FromPosix(tmp.path() + u"/Icon1281.jpg"_s);
    const Picture loaded = file->OpenAsPicture();
    ASSERT_FALSE(loaded.IsNull());
    EXPECT_EQ(loaded.Width(), 3);
    EXPECT_EQ(loaded.Height(), 2);
    EXPECT_EQ(file->LastErrorCode(), 0);

    const FolderItemRef missing = FolderItem::FromPosix(tmp.path() + u"/A Dog.jpg"_s);
    EXPECT_TRUE(missing->OpenAsPicture().IsNull());
    // A missing file gives a null picture and sets FileNotFound on the item, while a successful
    // load leaves the error code at 0.
    EXPECT_EQ(missing->LastErrorCode(), ErrorCode::FileNotFound);
}

// Every pixel as Qt's own reader gives it (grey as grey, in colour form).
void ExpectSamePixels(const QImage& ours, const QImage& qt)
{
    // Sizes are asserted first so the loop never reads outside either image. The first differing
    // pixel stops the comparison and reports its coordinates.
    ASSERT_EQ(ours.size(), qt.size());
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x)
            ASSERT_EQ(ours.pixel(x, y), qt.pixel(x, y)) << "at " << x << "," << y;
}

TEST(Picture, FromFile_JpegGivesThePixelsQtsReaderGives)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A gradient with noise, in colour and in grey, plain and progressive.
    QImage colour(67, 41, QImage::Format_RGB32);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x)
            colour.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (255 - x * 3) % 256));
    const QString plain = tmp.path() + u"/plain.jpg"_s;
    const QString grey = tmp.path() + u"/grey.jpg"_s;
    const QString progressive = tmp.path() + u"/progressive.jpg"_s;
    ASSERT_TRUE(colour.save(plain, "JPEG", 85));
    ASSERT_TRUE(colour.convertToFormat(QImage::Format_Grayscale8).save(grey, "JPEG", 85));
    QImageWriter writer(progressive, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(colour));

    // Two stored pictures from the source tree are compared along with the three written here.
    const QString resources = QStringLiteral(FEEDWRIGHT_SOURCE_DIR "/resources/pictures/");
    const QStringList files{plain, grey, progressive, resources + u"A Dog.jpg"_s, resources + u"Icon1281.jpg"_s};
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        ExpectSamePixels(Picture::FromFile(path).Image(), QImage(path));
    }

    // Damaged: cut short, it is what Qt makes of it (the usual way).
    QFile whole(plain);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString cut = tmp.path() + u"/cut.jpg"_s;
    QFile cutFile(cut);
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    // Only the first half of the bytes is kept. Whether Qt then gives a null image or a partial
    // one, Picture must give the same.
    cutFile.write(bytes.left(bytes.size() / 2));
    cutFile.close();
    const QImage fromQt(cut);
    const Picture damaged = Picture::FromFile(cut);
    EXPECT_EQ(damaged.IsNull(), fromQt.isNull());
    if (!fromQt.isNull())
        ExpectSamePixels(damaged.Image(), fromQt);
}

TEST(Graphics, StringWidth_GrowsWithTheText)
{
    Picture picture(10, 10);
    Graphics g = picture.Graphic();
    g.SetTextSize(12);
    // Longer text must measure wider at the same size, and the null string must measure exactly 0.
    EXPECT_GT(g.StringWidth(u"Feedwright"_s), g.StringWidth(u"F"_s));
    EXPECT_EQ(g.StringWidth(QString()), 0.0);
}

} // namespace
