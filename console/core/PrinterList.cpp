/*
 * Shows the console's printer rows in one item model that two views share: a tree view for the
 * detailed list and a list view for large or small icons, switched by the stacked widget. Both
 * views use the tree view's selection model, so a selection made in one also holds in the other.
 * FillPrinterList rebuilds the model from State().rows, using the options' visible columns, and
 * restores the column widths, column order and selected address. Columns are matched to header
 * sections by their title text, and each row's first item carries the row's hardware address,
 * which later lookups use to check that an item still belongs to its table row.
 */
#include "console/core/PrinterList.h"

#include <algorithm>

#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "console/core/ConsoleState.h"
#include "console/core/Pictures.h"
#include "console/core/PrinterStatus.h"

namespace console {

namespace {

// Widths in the options are in twips: a 100-pixel column is stored as 1500, and 1500 is read back
// as 100 pixels.
constexpr int kTwipsPerPixel = 15;
// The data role on each row's first item that holds the row's hardware address.
constexpr int kMacRole = Qt::UserRole + 1;

// The name column, and any column number not listed, both give the row's name.
QString ColumnText(const PrinterRow& row, std::size_t column) {
    switch (column) {
        case kDescriptionColumn:
            return row.description;
        case kStatusColumn:
            return RowStatusText(row.status, row.detected);
        case kIpColumn:
            return row.ip;
        case kIpxColumn:
            return row.ipx;
        case kMacColumn:
            return row.mac;
        case kPortColumn:
            return row.portName;
        case kWindowsPrinterColumn:
            return row.windowsPrinter;
        default:
            return row.name;
    }
}

// A row has an item for each visible column, and its first item when none is.
int ItemsPerRow() {
    const auto& columns = State().options.columns;
    return std::max(1, static_cast<int>(std::count_if(columns.begin(), columns.end(),
                                                      [](const auto& column) { return column.visible; })));
}

// The icons are made once, on the first call; slots 1 to 9 come from StatusIconPicture and slot 0
// stays an empty icon.
const QIcon& Icon(int number) {
    static const std::array<QIcon, 10> icons = [] {
        std::array<QIcon, 10> made;
        for (int i = 1; i < 10; ++i) {
            made[static_cast<std::size_t>(i)] = StatusIconPicture(i);
        }
        return made;
    }();
    return icons[static_cast<std::size_t>(number)];
}

// In the large icons every item has its grid cell: its size is the cell's, without measuring its name
// (ten thousand names measured cost more than the rest of the view's layout).
class GridCells : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // In small icon mode the grid size is QSize(), which is invalid, so the item's measured size
    // is used instead.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* view = qobject_cast<const QListView*>(option.widget);
        return view != nullptr && view->gridSize().isValid() ? view->gridSize()
                                                             : QStyledItemDelegate::sizeHint(option, index);
    }
};

}  // namespace

// The list's items. A refill tells the views once that everything changed, rather than once per
// row: ten thousand rows, each announced, cost the two views more than making them.
class PrinterList::Items : public QStandardItemModel {
  public:
    using QStandardItemModel::QStandardItemModel;
    // The fill must run between the reset's begin and end; the blocker sits inside the reset, so
    // the two reset signals still reach both views.
    void Refill(const std::function<void()>& fill) {
        beginResetModel();
        {
            const QSignalBlocker quiet(this);
            fill();
        }
        endResetModel();
    }
};

PrinterList::PrinterList(QWidget* parent)
    : QStackedWidget(parent), model_(new Items(this)), details_(new QTreeView), icons_(new QListView) {
    setObjectName("grdDetails");
    details_->setModel(model_);
    details_->setRootIsDecorated(false);
    details_->setUniformRowHeights(true);
    details_->setAlternatingRowColors(true);
    details_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    details_->setSelectionBehavior(QAbstractItemView::SelectRows);
    details_->setContextMenuPolicy(Qt::CustomContextMenu);
    details_->header()->setSectionsClickable(true);
    details_->header()->setSortIndicatorShown(false);
    details_->header()->setStretchLastSection(false);  // each column keeps the width it is given
    icons_->setModel(model_);
    // Sharing the selection model lets SelectedMac and SelectMac use only the detailed view's
    // selection, whichever view is on screen.
    icons_->setSelectionModel(details_->selectionModel());
    icons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    icons_->setContextMenuPolicy(Qt::CustomContextMenu);
    icons_->setResizeMode(QListView::Adjust);
    icons_->setWordWrap(true);
    icons_->setItemDelegate(new GridCells(icons_));
    // The icon view is added first and so is shown until SetViewMode chooses a view.
    addWidget(icons_);
    addWidget(details_);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
        // Without mouse tracking, entered would fire only while a button is held, and PointerMoved
        // would not come as the pointer moves.
        view->setMouseTracking(true);
        connect(view, &QAbstractItemView::clicked, this, &PrinterList::ItemClicked);
        connect(view, &QAbstractItemView::activated, this, &PrinterList::ItemActivated);
        connect(view, &QAbstractItemView::entered, this, &PrinterList::PointerMoved);
        // A right click on an item first makes it current and reports it as clicked, so the
        // current printer is set before the menu; a click on empty space still asks for the menu.
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
            const QModelIndex index = view->indexAt(at);
            if (index.isValid()) {
                view->setCurrentIndex(index);
                emit ItemClicked();
            }
            emit ContextMenuWanted(view->viewport()->mapToGlobal(at));
        });
    }
    connect(details_->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The title is sent instead of the section number, because section numbers change with the
        // set of visible columns.
        emit HeaderClicked(model_->headerData(section, Qt::Horizontal).toString());
    });
}

QStandardItemModel* PrinterList::Model() const {
    return model_;
}

void PrinterList::SetViewMode(int mode) {
    if (mode == kDetails) {
        setCurrentWidget(details_);
        return;
    }
    // Large icons: a 110 by 72 grid that GridCells uses, filled left to right with 32-pixel icons;
    // small icons: a wrapping top-to-bottom list with 16-pixel icons and no grid.
    const bool large = mode == kLargeIcons;
    icons_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    icons_->setFlow(large ? QListView::LeftToRight : QListView::TopToBottom);
    icons_->setWrapping(true);
    icons_->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    icons_->setGridSize(large ? QSize(110, 72) : QSize());
    icons_->setSpacing(large ? 0 : 2);
    setCurrentWidget(icons_);
}

void PrinterList::ForEachSection(const std::function<void(int, std::size_t)>& visit) const {
    for (int section = 0; section < model_->columnCount(); ++section) {
        const QString title = model_->headerData(section, Qt::Horizontal).toString();
        // A section whose title matches no column gets no call; a title shared by two columns
        // gives a call for each.
        for (std::size_t column = 0; column < kColumnCount; ++column) {
            if (State().columnTitles[column] == title) {
                visit(section, column);
            }
        }
    }
}

// The widths, and the order the person dragged the columns into: the columns shown take the places
// that they held in the order among them, the hidden ones keep theirs.
void PrinterList::SaveListColumns() {
    // kColumnCount stands for a section that has no column.
    std::vector<std::size_t> columnOf(static_cast<std::size_t>(model_->columnCount()), kColumnCount);
    ForEachSection([this, &columnOf](int section, std::size_t column) {
        State().options.columns[column].width = details_->columnWidth(section) * kTwipsPerPixel;
        columnOf[static_cast<std::size_t>(section)] = column;
    });
    std::vector<std::size_t> shown;
    for (int visual = 0; visual < details_->header()->count(); ++visual) {
        const auto section = static_cast<std::size_t>(details_->header()->logicalIndex(visual));
        if (section < columnOf.size() && columnOf[section] < kColumnCount) {
            shown.push_back(columnOf[section]);
        }
    }
    // Example: an order of A,B,C,D with B hidden, dragged to D,A,C, gives shown = D,A,C; the slots
    // of A, C and D take D, A and C in turn, so the order becomes D,B,A,C.
    auto next = shown.begin();
    for (std::size_t& column : State().options.columnOrder) {
        if (next != shown.end() && std::find(shown.begin(), shown.end(), column) != shown.end()) {
            column = *next++;
        }
    }
}

// The sections go into the stored order of their columns.
void PrinterList::ApplyColumnOrder() {
    std::vector<int> sectionOf(kColumnCount, -1);
    ForEachSection([&sectionOf](int section, std::size_t column) { sectionOf[column] = section; });
    // Each column in the stored order moves to the next visual place; visualIndex is read again
    // each time because earlier moves shift the positions.
    int visual = 0;
    for (std::size_t column : State().options.columnOrder) {
        if (sectionOf[column] >= 0) {
            details_->header()->moveSection(details_->header()->visualIndex(sectionOf[column]), visual++);
        }
    }
}

void PrinterList::FillPrinterList(bool keepColumns) {
    ConsoleState& state = State();
    // The selection is kept by hardware address, because the refill resets the model; SelectMac
    // restores it at the end.
    const QString selected = SelectedMac();
    // The current widths and drag order are stored before the headers are made anew.
    SaveListColumns();
    setUpdatesEnabled(false);
    const int rows = static_cast<int>(state.rows.size());
    model_->Refill([&] {
        // With the columns kept, the rows there are take the new texts in place: ten thousand rows
        // made anew, and as many thrown away, cost most of a refill.
        const int kept = keepColumns && model_->columnCount() == ItemsPerRow() ? rows : 0;
        // Example: with columns kept, 500 model rows and 300 table rows, the last 200 are removed;
        // when kept is 0, every row is removed and made anew.
        model_->removeRows(kept, std::max(0, model_->rowCount() - kept));
        // Titles follow kColumnCount order, not the stored order; ApplyColumnOrder moves the
        // sections afterwards.
        if (!keepColumns) {
            QStringList titles;
            for (std::size_t column = 0; column < kColumnCount; ++column) {
                if (state.options.columns[column].visible) {
                    titles << state.columnTitles[column];
                }
            }
            model_->setColumnCount(static_cast<int>(titles.size()));
            model_->setHorizontalHeaderLabels(titles);
        }
        for (int row = 0; row < rows; ++row) {
            const QString& mac = state.rows[static_cast<std::size_t>(row)].mac;
            // Rows the model still has are rewritten in place; the others are appended.
            if (row < model_->rowCount()) {
                RewriteRow(row, ItemsOf(row), mac);
            } else {
                AddRow(ItemsOf(row), mac);
            }
        }
    });
    // The views take their columns anew from the model: each gets its stored width back.
    ForEachSection([this](int section, std::size_t column) {
        details_->setColumnWidth(section, State().options.columns[column].width / kTwipsPerPixel);
    });
    ApplyColumnOrder();
    setUpdatesEnabled(true);
    SelectMac(selected);
}

// The first item shows the name whether or not the name column is visible, as the icon views do.
PrinterList::RowItems PrinterList::ItemsOf(int rowIndex) {
    const PrinterRow& row = State().rows[static_cast<std::size_t>(rowIndex)];
    // Starts as the status icon with the name as the only text, which is also the result when no
    // column is visible.
    RowItems items{Icon(StatusIcon(row.category, row.status)), {}, {row.name}};
    bool firstUsed = false;
    for (std::size_t column = 0; column < kColumnCount; ++column) {
        if (!State().options.columns[column].visible) {
            continue;
        }
        if (!firstUsed) {
            firstUsed = true;
            // Example: with the name hidden and Description, Status and IP visible, the texts are
            // description, status text and IP, and the name becomes the tooltip.
            if (column != kNameColumn) {
                items.texts.front() = ColumnText(row, column);
                items.toolTip = row.name;
            }
            continue;
        }
        items.texts << ColumnText(row, column);
    }
    return items;
}

void PrinterList::AddRow(const RowItems& items, const QString& mac) {
    QList<QStandardItem*> made;
    made.reserve(items.texts.size());
    // Only the first item holds the icon, the address and the tooltip; the other items hold text
    // only, and appendRow hands them to the model.
    auto* first = new QStandardItem(items.icon, items.texts.front());
    first->setData(mac, kMacRole);
    if (!items.toolTip.isEmpty()) {
        first->setData(items.toolTip, Qt::ToolTipRole);
    }
    made << first;
    for (qsizetype column = 1; column < items.texts.size(); ++column) {
        made << new QStandardItem(items.texts[column]);
    }
    model_->appendRow(made);
}

void PrinterList::RewriteRow(int modelRow, const RowItems& items, const QString& mac) {
    // Expects the row to have one item per text, which FillPrinterList ensures by keeping rows
    // only when the column count equals ItemsPerRow.
    QStandardItem* first = model_->item(modelRow, 0);
    first->setIcon(items.icon);
    first->setText(items.texts.front());
    first->setData(mac, kMacRole);
    // An empty tooltip clears the role, so a name left from an earlier first column does not stay.
    first->setData(items.toolTip.isEmpty() ? QVariant() : QVariant(items.toolTip), Qt::ToolTipRole);
    for (qsizetype column = 1; column < items.texts.size(); ++column) {
        model_->item(modelRow, static_cast<int>(column))->setText(items.texts[column]);
    }
}

QString PrinterList::SelectedMac() const {
    const QModelIndex index = details_->selectionModel()->currentIndex();
    // The current index counts only when its whole row is selected; the address is read from
    // column 0, whatever column is current.
    if (!index.isValid() || !details_->selectionModel()->isRowSelected(index.row(), QModelIndex())) {
        return {};
    }
    return model_->item(index.row(), 0)->data(kMacRole).toString();
}

void PrinterList::SelectCurrentPrinter() {
    ConsoleState& state = State();
    // Cleared first, so a missing selection or an address that no row holds leaves no current row;
    // the first matching row wins.
    state.currentRow = -1;
    const QString mac = SelectedMac();
    if (mac.isEmpty()) {
        return;
    }
    for (std::size_t row = 0; row < state.rows.size(); ++row) {
        if (SameMac(state.rows[row].mac, mac)) {
            state.currentRow = static_cast<int>(row);
            return;
        }
    }
}

std::vector<int> PrinterList::RowsOf(const QString& mac) const {
    std::vector<int> found;
    const std::vector<PrinterRow>& rows = State().rows;
    // A row counts only when both the table row and its model item hold the address; the walk
    // stops at the shorter of the two.
    for (int row = 0; row < static_cast<int>(rows.size()) && row < model_->rowCount(); ++row) {
        if (SameMac(rows[static_cast<std::size_t>(row)].mac, mac) &&
            SameMac(model_->item(row, 0)->data(kMacRole).toString(), mac)) {
            found.push_back(row);
        }
    }
    return found;
}

void PrinterList::SelectMac(const QString& mac) {
    const std::vector<int> rows = mac.isEmpty() ? std::vector<int>() : RowsOf(mac);
    if (rows.empty()) {
        return;
    }
    // Only the first matching row is selected; the whole row is selected in the shared selection
    // model.
    const QModelIndex index = model_->index(rows.front(), 0);
    details_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    details_->scrollTo(index);
}

int PrinterList::StatusSection() const {
    const DisplayOptions& options = State().options;
    if (!options.columns[kStatusColumn].visible) {
        return -1;
    }
    int section = 0;
    // Sections are logical indices made in kColumnCount order, so dragging does not change them.
    // Example: columns 0 and 2 visible before Status give section 2.
    for (std::size_t column = 0; column < kStatusColumn; ++column) {
        section += options.columns[column].visible ? 1 : 0;
    }
    return section;
}

void PrinterList::ShowStatus(const QString& mac, std::int32_t status, std::uint32_t category) {
    // Wraps the one notice in a hash keyed by MacKey, the same key that ShowStatuses looks up.
    ShowStatuses({{MacKey(mac), {status, category}}});
}

void PrinterList::ShowStatuses(const QHash<QString, ShownStatus>& byMac) {
    const int section = StatusSection();
    const std::vector<PrinterRow>& rows = State().rows;
    for (int row = 0; row < static_cast<int>(rows.size()) && row < model_->rowCount(); ++row) {
        QStandardItem* first = model_->item(row, 0);
        const auto shown = byMac.constFind(MacKey(rows[static_cast<std::size_t>(row)].mac));
        // Skips rows with no notice and rows whose item holds a different address, so that a model
        // not yet refilled is left alone.
        if (shown == byMac.cend() || !SameMac(first->data(kMacRole).toString(), shown.key())) {
            continue;
        }
        first->setIcon(Icon(StatusIcon(shown->category, shown->status)));
        if (section >= 0 && section < model_->columnCount()) {
            // The status text is built as for a detected row; when the status column is hidden,
            // only the icon changes.
            model_->item(row, section)->setText(RowStatusText(shown->status, 1));
        }
    }
}

}  // namespace console
