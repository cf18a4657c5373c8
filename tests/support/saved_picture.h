#pragma once

// A picture already taken, saved as testui::saveScreenshot saves one (the PNG is
// written beside the test, under the build folder's test-artifacts); returns the
// file's path.

#include <QString>

class QImage;

namespace testui {

QString savePicture(const QImage& picture, const QString& name);

}  // namespace testui
