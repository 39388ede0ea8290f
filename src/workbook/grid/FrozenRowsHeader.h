#pragma once
// The grid's row headings: the numbers of the frozen heading rows stay at the top
// while the rest scrolls, as the rows themselves do.
#include <QHeaderView>

namespace orlimet {

class GridView;

class FrozenRowsHeader : public QHeaderView {
public:
    explicit FrozenRowsHeader(GridView* view);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GridView* view_;
};

} // namespace orlimet
