/*
 * Builds the data and the shown widget that the grid tests share. Sjis turns UTF-8 literals into
 * the Shift-JIS strings the records hold. Record fills a data set from a GridPartner, AddRecord
 * appends it to a store, and AddNumberedRecords adds a numbered series. ShownGrid wires a store, a
 * display order, rows, a model and a view together and shows the view sized for ten rows. Its
 * Display refills the rows inside one model reset.
 */
#pragma once
// A shown grid over its own store, and partner records for the grid tests.

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/list/vadodediz_data_source.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/grid/vadodediz_string_grid.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel::test {

inline std::string Sjis(const char* utf8) {
    return QStringToSjis(QString::fromUtf8(utf8));
}

struct GridPartner {
    const char* siteName = "サイト";
    const char* entryId = "08AB00001";
    std::int32_t linkState = -1;
    std::array<std::int32_t, 4> insertBoxes{0, 0, 0, 0};
};

inline VadodedizDataSet Record(const GridPartner& p) {
    VadodedizDataSet r;
    r.SiteName = Sjis(p.siteName);
    r.EntryId = Sjis(p.entryId);
    r.LinkState = p.linkState;
    r.InsertBox1 = p.insertBoxes[0];
    r.InsertBox2 = p.insertBoxes[1];
    r.InsertBox3 = p.insertBoxes[2];
    r.InsertBox4 = p.insertBoxes[3];
    r.SiteUrl = "http://example.jp/";
    return r;
}

inline void AddRecord(VadodedizDataSource& store, const VadodedizDataSet& record) {
    // A new current record is made first; the buffer is then set and written at that record's
    // index.
    store.AddRecord();
    store.DataSet = record;
    store.WriteRecord(store.CurrentIndex());
}

// count records "サイトN" with entry IDs 08AB0000N (N from 1) in order.
inline void AddNumberedRecords(VadodedizDataSource& store, int count) {
    for (int i = 1; i <= count; ++i) {
        VadodedizDataSet r;
        r.SiteName = Sjis("サイト") + std::to_string(i);
        char id[16];
        std::snprintf(id, sizeof id, "08AB%05d", i);
        r.EntryId = id;
        // LinkState cycles 0, 1, 2, 3, 4, -1 for i = 1 to 6, so the states repeat every six
        // records.
        r.LinkState = i % 6 - 1;
        AddRecord(store, r);
    }
}

// A grid of 10 wholly visible rows below the header, shown offscreen.
struct ShownGrid {
    static constexpr int kVisibleRows = 10;

    // Each member takes the one before it by reference, so this declaration order is also the
    // construction order they need.
    VadodedizDataSource store;
    DisplayOrder order;
    VadodedizGridRows rows{store, order};
    VadodedizGridModel model{rows};
    VadodedizStringGrid grid{model};

    ShownGrid() {
        const int frame = 2 * grid.frameWidth();
        const int scrollBar = grid.horizontalScrollBar()->sizeHint().height();
        // The height fits the frame, the header, ten rows of kRowHeight, the horizontal scroll bar
        // and 4 spare pixels, so ten rows show whole with a little room below.
        grid.resize(640, frame + grid.horizontalHeader()->height() +
                             kVisibleRows * VadodedizStringGrid::kRowHeight + scrollBar + 4);
        grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid.show();
        QApplication::processEvents();
    }

    void Display(std::optional<std::int32_t> insertBoxId = std::nullopt) {
        model.Reset([&] { rows.DisplayRecords(insertBoxId); });
        QApplication::processEvents();
    }
    void Fill(int count) {
        AddNumberedRecords(store, count);
        Display();
    }
    std::pair<int, int> Selected() const {
        return {rows.Selection.StartRow, rows.Selection.EndRow};
    }
};

}  // namespace kestrel::test
