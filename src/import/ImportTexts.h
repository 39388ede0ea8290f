#pragma once
// What the import tells the user: its caption, the item that skips a sheet, and the
// group captions of the preview's lists (the count follows in parentheses).
#include <QString>

namespace orlimet::ImportTexts {

inline QString caption() { return QStringLiteral("导入Excel报表"); }
inline QString skipItem() { return QStringLiteral("（不导入此表）"); }

inline QString matchedGroup() { return QStringLiteral("已匹配的行"); }
inline QString emptyGroup() { return QStringLiteral("模板中未填的行"); }
inline QString unusedGroup() { return QStringLiteral("文件中未使用的行"); }
inline QString unreadGroup() { return QStringLiteral("未能读取的数值"); }
inline QString notesGroup() { return QStringLiteral("说明"); }
inline QString differenceGroup() { return QStringLiteral("与文件合计不符"); }

} // namespace orlimet::ImportTexts
