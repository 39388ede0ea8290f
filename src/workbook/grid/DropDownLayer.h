#pragma once
// The workbook's drop-down objects as combo boxes over their cells: kept in step with
// the model, placed over the shown sheet as it scrolls and zooms, hidden elsewhere.
#include <QObject>
#include <QString>

#include <map>

class QComboBox;

namespace orlimet {

class GridView;
class Workbook;

class DropDownLayer : public QObject {
    Q_OBJECT
public:
    DropDownLayer(Workbook& wb, GridView* view);

    // Creates, fills and removes combos to match the workbook's drop-downs.
    void sync();
    // Moves each combo over its cells (after scrolling, zooming or a sheet change).
    void place();
    QComboBox* comboFor(int id) const;

private:
    void choose(int id, int position);
    QString captionLeftOf(int sheet, int row, int col) const;

    Workbook& wb_;
    GridView* view_;
    std::map<int, QComboBox*> combos_;
};

} // namespace orlimet
