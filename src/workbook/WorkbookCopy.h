#pragma once
// A scratch copy of a workbook's contents, for work that must not touch the original
// (a file written as people read it, totals computed ahead of an import).
namespace orlimet {

class Workbook;

// Replaces out's contents with copies of wb's sheets (cells, layout, drop-downs) and
// styles, with every formula computed afresh. The edit history is not copied.
void copyWorkbookContent(const Workbook& wb, Workbook& out);

} // namespace orlimet
