/*
 * Fills the NetWare dialogs' two-column grids from NameList texts and walks the directory one
 * context at a time. A fill first splits the list into tokens. It then shows one mark row, or
 * clears the grid, sizes its columns and adds a row per entry, with both cells carrying the row's
 * kind for IsContainerRow, IsObjectRow and GridRowName. Two file-wide flags serve every grid: busy
 * holds while any GridChange lives, and filled tells whether the last fill added real rows.
 * FillNdsTree and ExpandNdsNode derive the parent or child context, browse it on a worker through
 * BrowseNds, then show it in the context box.
 */
#include "console/netware/NameListGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

#include "console/core/FormHelpers.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"
#include "console/netware/NetWareForms.h"
#include "console/netware/NetWareLibraries.h"
#include "console/netware/NetWareWait.h"

namespace console {

namespace {

constexpr int kEmptyMark = 306;
constexpr int kBrowseError = 307;
// Each cell keeps its row's kind under this role: 'C' for a container, 'O' for an object, a null
// character for a mark row.
constexpr int kKindRole = Qt::UserRole;
constexpr int kPictureColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kPictureMargin = 15;
constexpr char kContainer = 'C';
constexpr char kObject = 'O';

bool busy = false;
bool filled = false;

// Marks the grid busy for as long as it lives.
class GridChange {
  public:
    // Saves the earlier value and restores it on destruction, so nested changes (FillGrid, then
    // ShowGridMark, then ClearGrid) keep busy set until the outermost one ends.
    GridChange() : was_(busy) { busy = true; }
    ~GridChange() { busy = was_; }
    GridChange(const GridChange&) = delete;
    GridChange& operator=(const GridChange&) = delete;

  private:
    bool was_;
};

void AddRow(QTableWidget* grid, const QString& name, QChar kind, const QIcon& picture) {
    const int row = grid->rowCount();
    grid->insertRow(row);
    auto* pictureCell = new QTableWidgetItem(picture, QString());
    auto* nameCell = new QTableWidgetItem(name);
    for (QTableWidgetItem* cell : {pictureCell, nameCell}) {
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        cell->setData(kKindRole, kind);
    }
    grid->setItem(row, kPictureColumn, pictureCell);
    grid->setItem(row, kNameColumn, nameCell);
}

// The picture column as wide as the wider picture and a margin; the names take the rest.
void SizeColumns(QTableWidget* grid, const GridPictures& pictures) {
    const QSize size = grid->iconSize();
    // Example: both pictures 16 pixels wide at the grid's icon size give a picture column 31
    // pixels wide.
    const int picture =
        std::max(pictures.object.actualSize(size).width(), pictures.container.actualSize(size).width());
    grid->setColumnWidth(kPictureColumn, picture + kPictureMargin);
    grid->horizontalHeader()->setStretchLastSection(true);
}

// Every token of a NameList; a malformed record ends the list.
QStringList ListTokens(const QString& list) {
    QStringList tokens;
    NameListReader reader;
    bool done = list.isEmpty();
    // The reader keeps its place between calls: only the first call gets the list, later ones an
    // empty text. Empty tokens are dropped, but the token returned together with done still
    // counts. An empty list makes no call and gives no tokens.
    for (QString token = done ? QString() : reader.Next(list, done);; token = reader.Next({}, done)) {
        if (!token.isEmpty()) {
            tokens << token;
        }
        if (done) {
            return tokens;
        }
    }
}

// An empty grid about to take real rows.
void StartRows(QTableWidget* grid, const GridPictures& pictures) {
    ClearGrid(grid);
    SizeColumns(grid, pictures);
    filled = true;
}

QChar RowKind(const QTableWidget* grid, int row) {
    // Out-of-range rows, including -1 for no current row, and rows without a name cell give a null
    // kind.
    const QTableWidgetItem* cell =
        row >= 0 && row < grid->rowCount() ? grid->item(row, kNameColumn) : nullptr;
    return cell != nullptr ? cell->data(kKindRole).toChar() : QChar();
}

}  // namespace

bool GridBusy() {
    return busy;
}

bool GridFilled() {
    return filled;
}

void ClearGrid(QTableWidget* grid) {
    const GridChange change;
    grid->clearContents();
    grid->setRowCount(0);
}

void HighlightGridRow(QTableWidget* grid, int row) {
    if (busy || row < 0 || row >= grid->rowCount()) {
        return;
    }
    grid->setCurrentCell(row, kNameColumn);
    grid->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, grid->columnCount() - 1), true);
}

void ShowGridMark(QTableWidget* grid, const QString& mark) {
    const GridChange change;
    ClearGrid(grid);
    AddRow(grid, mark, QChar(), QIcon());
    filled = false;
}

void FillGrid(QTableWidget* grid, const QString& list, const GridPictures& pictures) {
    const QStringList tokens = ListTokens(list);
    const GridChange change;
    if (tokens.size() < 2) {
        ShowGridMark(grid, LoadString(kEmptyMark));
        return;
    }
    StartRows(grid, pictures);
    // Tokens pair up as name then kind, so fewer than two hold no record, and a trailing name
    // without a kind is skipped: with five tokens, rows come from tokens 0 and 2 only.
    for (qsizetype name = 0; name + 1 < tokens.size(); name += 2) {
        const bool container = tokens[name + 1] == QChar(kContainer);
        AddRow(grid, tokens[name], container ? kContainer : kObject,
               container ? pictures.container : pictures.object);
    }
}

void FillNameGrid(QTableWidget* grid, const QString& list, const GridPictures& pictures,
                  const QString& emptyMark) {
    const QStringList tokens = ListTokens(list);
    const GridChange change;
    if (tokens.isEmpty()) {
        ShowGridMark(grid, emptyMark);
        return;
    }
    StartRows(grid, pictures);
    for (const QString& name : tokens) {
        AddRow(grid, name, kObject, pictures.object);
    }
}

bool IsContainerRow(const QTableWidget* grid, int row) {
    return RowKind(grid, row) == QChar(kContainer);
}

bool IsObjectRow(const QTableWidget* grid, int row) {
    return RowKind(grid, row) == QChar(kObject);
}

QString GridRowName(const QTableWidget* grid, int row) {
    // A non-null kind means the name cell exists, so the item is dereferenced only then; mark rows
    // give an empty name.
    return RowKind(grid, row).isNull() ? QString() : grid->item(row, kNameColumn)->text();
}

QString ParentContext(const QString& context) {
    // Drops everything up to the first dot: "A.B.C" gives "B.C", while "C" or "[Root]", having no
    // dot, gives "[Root]".
    const qsizetype dot = context.indexOf('.');
    return dot < 0 ? QString(kRootContext) : context.mid(dot + 1);
}

QString ChildContext(const QString& name, const QString& context) {
    // "A" inside "B.C" becomes "A.B.C"; inside "[Root]" or an empty context it stays "A".
    return context == kRootContext || context.isEmpty() ? name : name + '.' + context;
}

std::optional<NwResult> BrowseNds(QTableWidget* grid, const QString& tree, const QString& context,
                                  const QString& className, const GridPictures& pictures) {
    // The texts are copied into byte arrays the worker owns; the lambda is mutable because the
    // library takes the tree as a non-const buffer.
    const std::optional<NetWareList> list = WaitForNetWareList(
        [tree = NetWareText(tree), context = NetWareText(context), className = NetWareText(className)](
            char* buffer, std::uint32_t* length, std::int32_t* count) mutable {
            return tessik::NwNdsBrowse(tree.data(), context.constData(), className.constData(), buffer,
                                       length, count);
        });
    if (!list) {
        return std::nullopt;
    }
    if (list->result != kNwOk) {
        ShowResult(list->result, kWarning);
        ShowGridMark(grid, LoadString(kBrowseError));
        return list->result;
    }
    FillGrid(grid, list->text, pictures);
    return kNwOk;
}

void FillNdsTree(QTableWidget* grid, const QString& tree, QLineEdit* context, const QString& className,
                 const GridPictures& pictures) {
    const QString parent = ParentContext(context->text());
    // Any returned result, failing or not, makes the box take the new context; only a cancelled
    // wait leaves it.
    if (BrowseNds(grid, tree, parent, className, pictures)) {
        context->setText(parent);
    }
}

void ExpandNdsNode(QTableWidget* grid, const QString& tree, QLineEdit* context, const QString& className,
                   const GridPictures& pictures) {
    const int row = grid->currentRow();
    // A mark row or no current row has no container kind, so nothing is browsed.
    if (!IsContainerRow(grid, row)) {
        return;
    }
    const QString child = ChildContext(GridRowName(grid, row), context->text());
    if (BrowseNds(grid, tree, child, className, pictures)) {
        context->setText(child);
    }
}

}  // namespace console
