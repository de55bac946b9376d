#include "platform/framework/Picture.h"

#include "platform/framework/FolderItem.h"
#include "platform/framework/Graphics.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fw;
using namespace Qt::StringLiterals;

namespace {

TEST(Picture, Graphic_DrawsOutlinesAndScaledSourceRectangles)
{
    Picture picture(10, 10, 32);
    EXPECT_EQ(picture.Image().pixelColor(5, 5), QColor(Qt::white));
    {
        Graphics g = picture.Graphic();
        g.SetForeColor(Qt::red);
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
    ASSERT_TRUE(picture.Image().save(tmp.path() + u"/Icon1281.jpg"_s, "PNG"));

    const FolderItemRef file = FolderItem::FromPosix(tmp.path() + u"/Icon1281.jpg"_s);
    const Picture loaded = file->OpenAsPicture();
    ASSERT_FALSE(loaded.IsNull());
    EXPECT_EQ(loaded.Width(), 3);
    EXPECT_EQ(loaded.Height(), 2);
    EXPECT_EQ(file->LastErrorCode(), 0);

    const FolderItemRef missing = FolderItem::FromPosix(tmp.path() + u"/A Dog.jpg"_s);
    EXPECT_TRUE(missing->OpenAsPicture().IsNull());
    EXPECT_EQ(missing->LastErrorCode(), ErrorCode::FileNotFound);
}

TEST(Graphics, StringWidth_GrowsWithTheText)
{
    Picture picture(10, 10);
    Graphics g = picture.Graphic();
    g.SetTextSize(12);
    EXPECT_GT(g.StringWidth(u"Feedwright"_s), g.StringWidth(u"F"_s));
    EXPECT_EQ(g.StringWidth(QString()), 0.0);
}

} // namespace
