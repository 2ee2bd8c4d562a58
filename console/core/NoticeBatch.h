#pragma once

#include <QHash>
#include <QString>

#include <vector>

#include "console/core/Alerts.h"
#include "console/core/PrinterList.h"

namespace console {

// The alert a notice raises: the printer's name and its new status's text.
struct RaisedAlert {
    QString name;
    QString statusText;
    bool loss = false;  // traps lost before they were read: logged, with no box and no sound
};

// The status notices of one turn of the event loop: each sender keeps its new status at once; the
// rows and the list take each sender's last status once, at the end (a row painted once, however
// many notices it had); the alerts come in the order of their notices.
class NoticeBatch {
  public:
    // One notice line; a line that is not a notice, whose sender is unknown or whose status is not in
    // the table changes nothing. A loss line raises its alert whatever is monitored.
    void Take(const QString& line);
    // The rows and the list show each changed sender's last status.
    void ShowIn(PrinterList& list) const;
    const std::vector<RaisedAlert>& Alerts() const { return alerts_; }

  private:
    NoticeSenders senders_;
    QHash<QString, PrinterList::ShownStatus> changed_;  // by MacKey
    std::vector<RaisedAlert> alerts_;
};

}  // namespace console
