#pragma once

namespace fw {

struct ScreenInfo {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int AvailableLeft = 0, AvailableTop = 0, AvailableWidth = 0, AvailableHeight = 0;
    int Depth = 32;
};

// Screen n (0 is the main screen). Throws when there is no such screen.
ScreenInfo Screen(int n);

} // namespace fw
