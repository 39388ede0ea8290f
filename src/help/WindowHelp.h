#pragma once
// Which help page belongs to which window, for F1: the windows are known by their
// object names (the names the program's windows carry), checked from the widget with
// the focus outwards, so a window inside the main window wins over the main window.
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace orlimet {

// (window object name, help page) for every window that has its own page.
const std::vector<std::pair<QString, QString>>& windowHelpPages();

// The page of the first name in chain (innermost first) that has one; empty when none.
QString helpPageForWindows(const QStringList& chain);

} // namespace orlimet
