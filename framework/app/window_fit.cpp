#include "framework/app/window_fit.h"

#include <algorithm>
#include <cstdint>

win32::RECT FitWindowInWorkArea(const win32::RECT& client, const win32::RECT& frame,
                                const win32::RECT& workArea) {
    // 64 bits: a hand-edited rectangle may reach the ends of the 32-bit range.
    const int64_t roomWidth =
        int64_t(workArea.right) - workArea.left - (int64_t(frame.right) - frame.left);
    const int64_t roomHeight =
        int64_t(workArea.bottom) - workArea.top - (int64_t(frame.bottom) - frame.top);
    if (roomWidth < 1 || roomHeight < 1) return client;
    int64_t width = std::max<int64_t>(int64_t(client.right) - client.left, 1);
    int64_t height = std::max<int64_t>(int64_t(client.bottom) - client.top, 1);
    if (width > roomWidth || height > roomHeight) {
        // Capped so that the 4:3 products stay within int.
        const int fourToThree =
            FourToThreeWidth(int(std::min<int64_t>(roomHeight, INT32_MAX / 800)));
        width = std::min({width, roomWidth, int64_t(fourToThree)});
        width = std::max<int64_t>(width, 1);
        height = std::clamp<int64_t>(FourToThreeHeight(int(width)), 1, height);
    }
    const int64_t left = std::clamp<int64_t>(client.left, int64_t(workArea.left) - frame.left,
                                             int64_t(workArea.right) - frame.right - width);
    const int64_t top = std::clamp<int64_t>(client.top, int64_t(workArea.top) - frame.top,
                                            int64_t(workArea.bottom) - frame.bottom - height);
    return {win32::LONG(left), win32::LONG(top), win32::LONG(left + width),
            win32::LONG(top + height)};
}
