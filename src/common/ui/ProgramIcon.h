#pragma once
// The program's icon, drawn rather than shipped as an image file so every window
// and platform gets it from the one place.
#include <QIcon>

namespace orlimet {

QIcon programIcon();

} // namespace orlimet
