#pragma once

#include <QPoint>

// The handset has no title bar: it is moved by its top part, and while it
// moves the pointer stays over one fixed point of the window.
namespace dragzone {

inline constexpr int height = 100;        // rows 0 to 99 start a drag
inline constexpr QPoint anchor{100, 50};  // the window point kept under the pointer

constexpr bool contains(const QPoint &windowPos)
{
    return windowPos.y() < height;
}

constexpr QPoint windowTopLeft(const QPoint &globalPointer)
{
    return globalPointer - anchor;
}

}  // namespace dragzone
