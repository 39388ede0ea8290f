#pragma once
// The folder picker of the openPath module: a folder dialog through the dialog seam.
#include <QString>

namespace orlimet {

class Settings;
class UiServices;

// The chosen folder with the platform's separators, a root with its trailing
// separator ("D:\", "/"), any other folder without one; empty text when cancelled.
// An empty title shows "选择目录".
// With settings, the dialog starts in the folder chosen last and the choice is remembered.
QString browseForFolder(UiServices& ui, const QString& title, const Settings* settings = nullptr);

} // namespace orlimet
