/*
 * Loads each of four pictures from the application's Resources folder on the first call that finds
 * it, and keeps the result in a static cache for each picture.
 */
#include "program/core/Pictures.h"

#include "platform/framework/Application.h"
#include "platform/framework/FolderItem.h"

namespace {
// The cache stays null when there is no application, no Resources folder or no such file, and the
// null picture is returned. The load is tried again on the next call.
fw::Picture Load(fw::Picture& cache, const char* fileName)
{
    if (cache.IsNull()) {
        fw::Application* app = fw::TheApplication();
        if (fw::FolderItemRef resources = app ? app->ResourcesFolder() : nullptr) {
            if (fw::FolderItemRef file = resources->Child(QString::fromUtf8(fileName)))
                cache = file->OpenAsPicture();
        }
    }
    return cache;
}
} // namespace

fw::Picture ADog()
{
    static fw::Picture cache;
    return Load(cache, "A Dog.jpg");
}

fw::Picture FileNew32x32()
{
    static fw::Picture cache;
    return Load(cache, "FileNew32x32.jpg");
}

fw::Picture IconeArret32x32()
{
    static fw::Picture cache;
    return Load(cache, "IconeArret32x32.jpg");
}

fw::Picture Icon128()
{
    static fw::Picture cache;
    return Load(cache, "Icon1281.jpg");
}
