#pragma once

#include <QImage>
#include <QString>

#include <vector>

// The application's icon for the desktop's menus and task bars, drawn from
// the same vectors as the handset's logo at every size a hicolor theme
// expects.
namespace artwork {

const std::vector<int> &appIconSizes();

// Where the icon of a size lives under resources/, in the theme's layout.
QString appIconPath(int pixels);

QImage renderAppIcon(int pixels);

}  // namespace artwork
