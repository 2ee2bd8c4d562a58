#pragma once

class QAbstractItemView;

// A command acts on the row the person chose: the current row counts only while it is selected. A
// list filled or refreshed without a choice has no current row either, so that neither Space nor
// the focus coming to the list picks one for the person.
namespace console {

// The chosen row, or -1.
int ChosenRow(const QAbstractItemView* view);

// No row chosen and none current.
void ChooseNothing(QAbstractItemView* view);

}  // namespace console
