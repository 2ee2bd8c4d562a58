#include "console/core/ChosenRow.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace console {

int ChosenRow(const QAbstractItemView* view) {
    const QModelIndex current = view->currentIndex();
    const QItemSelectionModel* selection = view->selectionModel();
    return current.isValid() && selection != nullptr && selection->isSelected(current) ? current.row() : -1;
}

// Setting the current index through the view, not only its selection model, also keeps the view
// from making the first row current when it takes the focus.
void ChooseNothing(QAbstractItemView* view) {
    if (view->selectionModel() == nullptr) {
        return;
    }
    view->selectionModel()->clearSelection();
    view->setCurrentIndex(QModelIndex());
}

}  // namespace console
