// The SNMP page: the authentication trap switch and the five slots of the trap destination and
// community tables, read when the dialog loads and written, changed slots only, by OK.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include "console/configuration/AddressBoxes.h"
#include "console/configuration/ConfigurationSnmp.h"
#include "console/configuration/frmConfiguration.h"
#include "console/core/DeviceAccess.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"
#include "snmp/request/Community.h"

namespace console {

namespace {

const QString kTrapTable = "1.3.6.1.4.1.32473.11.5.1.12.6.2.2.1.";
const QString kCommunityTable = "1.3.6.1.4.1.32473.11.5.1.12.6.3.2.1.";
const QString kAuthTraps = "1.3.6.1.2.1.11.30.0";
constexpr int kAddressColumn = 2;  // trap table: address; community table: name
constexpr int kSecondColumn = 3;   // trap table: community; community table: access
constexpr int kStatusColumn = 4;
constexpr int kAddressPairText = 5056;
constexpr int kCommunityNameText = 5053;
constexpr int kLockOutWarning = 5090;
// The status column of both tables holds one of these: a row in use reads kActive, and a slot is
// retired by writing kNotInUse to it.
const QString kActive = "1";
const QString kNotInUse = "2";

// Slots count from zero here but rows count from one on the card, so Cell(kTrapTable,
// kStatusColumn, 0) is kTrapTable followed by "4.1".
QString Cell(const QString& table, int column, std::size_t slot) {
    return table + QString::number(column) + '.' + QString::number(slot + 1);
}

}  // namespace

// Both slot arrays are emptied first, so if the switch cannot be read the method returns with
// every slot blank and no slot shown again.
void frmConfiguration::LoadSnmpPage() {
    traps_ = {};
    communities_ = {};
    std::vector<QString> values;
    std::int32_t result = exchanges_.GetValues(adapter_, {kAuthTraps}, values);
    if (result != 0) {
        ReadFailed(result);
        return;
    }
    // An empty reply leaves the switch text empty, and only the text "1" checks the box.
    rows_[kRowAuthTraps].value = values.empty() ? QString() : values.front();
    chkEnableTraps->setChecked(rows_[kRowAuthTraps].value == "1");
    // The two columns of an active row of the table, in the order asked; none for a row not in use.
    const auto activeRow = [&](const QString& table, std::size_t slot, int first, int second) {
        std::vector<QString> pair;
        // The status read reuses values and sets the shared result, which ends both loops below at
        // the first failure; the two columns are read only for an active row.
        result = exchanges_.GetValues(adapter_, {Cell(table, kStatusColumn, slot)}, values);
        if (result == 0 && !values.empty() && values.front() == kActive) {
            result =
                exchanges_.GetValues(adapter_, {Cell(table, first, slot), Cell(table, second, slot)}, pair);
        }
        // Padding to two entries makes an unread or inactive row give two empty strings, which the
        // callers take as an empty slot.
        pair.resize(2);
        return pair;
    };
    // Trap rows are asked address first, so pair[0] is the address; slots after a failed read keep
    // their cleared values.
    for (std::size_t slot = 0; slot < traps_.size() && result == 0; ++slot) {
        const std::vector<QString> pair = activeRow(kTrapTable, slot, kAddressColumn, kSecondColumn);
        if (!pair[0].isEmpty()) {
            traps_[slot].address = pair[0];
            traps_[slot].community = pair[1];
        }
    }
    for (std::size_t slot = 0; slot < communities_.size() && result == 0; ++slot) {
        // The community table is asked access first and name second, so pair[0] holds the access
        // text, turned into a number with toInt.
        const std::vector<QString> pair = activeRow(kCommunityTable, slot, kSecondColumn, kAddressColumn);
        if (!pair[0].isEmpty()) {
            communities_[slot].access = pair[0].toInt();
            communities_[slot].name = pair[1];
        }
    }
    // A failure partway through is reported, yet the slots read so far are kept and shown.
    if (result != 0) {
        ReadFailed(result);
    }
    // ConfirmCommunityChange compares the edited communities against this copy of what was read.
    loadedCommunities_ = communities_;
    shownTrap_ = 0;
    shownCommunity_ = 0;
    ShowTrapSlot();
    ShowCommunitySlot();
}

void frmConfiguration::ShowTrapSlot() {
    // shownTrap_ stays within 0 to kSlotCount - 1 because StepTrapSlot refuses any step outside
    // that range; the title counts from one, so slot 0 shows as 1.
    const TrapSlot& slot = traps_[static_cast<std::size_t>(shownTrap_)];
    txtSnmpIP->SetText(slot.address);
    txtSNMP1Name->setText(slot.community);
    pnlTraverse->setTitle(LoadString(kAddressPairText) + ' ' + QString::number(shownTrap_ + 1));
}

void frmConfiguration::ShowCommunitySlot() {
    const CommunitySlot& slot = communities_[static_cast<std::size_t>(shownCommunity_)];
    txtSNMP2Name->setText(slot.name);
    chkRead->setChecked(ReadsAccess(slot.access));
    chkWrite->setChecked(WritesAccess(slot.access));
    pnlTraverseCN->setTitle(LoadString(kCommunityNameText) + ' ' + QString::number(shownCommunity_ + 1));
}

// The shown slots take what the boxes hold, changed or not only as the person made them.
void frmConfiguration::KeepTrapSlot() {
    // Only the halves flagged in changed are copied, so a slot the person did not touch keeps the
    // values read from the card.
    TrapSlot& slot = traps_[static_cast<std::size_t>(shownTrap_)];
    if ((slot.changed & kFirstHalfChanged) != 0) {
        slot.address = txtSnmpIP->Text();
    }
    if ((slot.changed & kSecondHalfChanged) != 0) {
        slot.community = txtSNMP1Name->text();
    }
}

void frmConfiguration::KeepCommunitySlot() {
    CommunitySlot& slot = communities_[static_cast<std::size_t>(shownCommunity_)];
    if ((slot.changed & kFirstHalfChanged) != 0) {
        slot.name = txtSNMP2Name->text();
    }
    if ((slot.changed & kSecondHalfChanged) != 0) {
        slot.access = AccessOf(chkRead->isChecked(), chkWrite->isChecked());
    }
}

// Each of the four address boxes must hold 0 to 255 before the slot is left; otherwise focus goes
// to the first bad box and the slot stays shown.
void frmConfiguration::StepTrapSlot(int step) {
    for (int box = 0; box < 4; ++box) {
        if (!ValidateRange(txtSnmpIP->Box(box), 0, 255)) {
            txtSnmpIP->Box(box)->setFocus();
            return;
        }
    }
    const int next = shownTrap_ + step;
    // A step past either end, such as -1 from slot 0, beeps and changes nothing.
    if (next < 0 || next >= kSlotCount) {
        QApplication::beep();
        return;
    }
    // The boxes are kept into the old slot before the index moves, or their edits would be lost
    // when the next slot is shown.
    KeepTrapSlot();
    shownTrap_ = next;
    ShowTrapSlot();
}

void frmConfiguration::StepCommunitySlot(int step) {
    const int next = shownCommunity_ + step;
    if (next < 0 || next >= kSlotCount) {
        QApplication::beep();
        return;
    }
    KeepCommunitySlot();
    shownCommunity_ = next;
    ShowCommunitySlot();
}

// With every changed flag cleared, SaveSnmpTables writes nothing; Cancel calls this before
// closing.
void frmConfiguration::ClearSnmpChanges() {
    for (TrapSlot& slot : traps_) {
        slot.changed = 0;
    }
    for (CommunitySlot& slot : communities_) {
        slot.changed = 0;
    }
}

// Renaming, removing or taking rights from the community this console reaches the card with would
// lock the console out: the person is asked first.
bool frmConfiguration::ConfirmCommunityChange() {
    // The shown slot is kept first, so edits still in the boxes count in the comparison.
    KeepCommunitySlot();
    const QString own = QString::fromLatin1(snmp::kRequestCommunity.data(),
                                            static_cast<qsizetype>(snmp::kRequestCommunity.size()));
    // The question is asked only when LosesConsoleCommunity finds a loss; any answer but kOk stops
    // OK.
    return !LosesConsoleCommunity(loadedCommunities_, communities_, own) ||
           ShowMessage(kLockOutWarning, kQuestion) == kOk;
}

// One object per request; the first refusal ends the save and is shown.
bool frmConfiguration::SaveSnmpTables() {
    KeepTrapSlot();
    KeepCommunitySlot();
    std::int32_t result = 0;
    // Once result is non-zero, every later set and status read is skipped; Sent records each set
    // against the SNMP page.
    const auto set = [&](const QString& oid, const QString& valueText) {
        if (result == 0) {
            result = exchanges_.SetValues(adapter_, {oid}, valueText);
            Sent(kSnmp, result);
        }
    };
    // A failed or skipped read returns false, the same as a status other than the one wanted.
    const auto statusIs = [&](const QString& table, std::size_t slot, const QString& wanted) {
        std::vector<QString> values;
        if (result == 0) {
            result = exchanges_.GetValues(adapter_, {Cell(table, kStatusColumn, slot)}, values);
        }
        return result == 0 && !values.empty() && values.front() == wanted;
    };
    for (std::size_t slot = 0; slot < traps_.size(); ++slot) {
        const TrapSlot& trap = traps_[slot];
        if (trap.changed == 0) {
            continue;
        }
        // A trap slot lacking an address or a community is retired through its status alone; its
        // other columns stay as the card holds them.
        if (!trap.HasAddress() || trap.community.isEmpty()) {
            set(Cell(kTrapTable, kStatusColumn, slot), ValueItem("1", kNotInUse));
            continue;
        }
        if ((trap.changed & kFirstHalfChanged) != 0) {
            set(Cell(kTrapTable, kAddressColumn, slot), ValueItem("3", trap.address));
        }
        if ((trap.changed & kSecondHalfChanged) != 0) {
            set(Cell(kTrapTable, kSecondColumn, slot), ValueItem("2", trap.community));
        }
        // A trap row is made active only when it reads not in use; any other status is left
        // unchanged.
        if (statusIs(kTrapTable, slot, kNotInUse)) {
            set(Cell(kTrapTable, kStatusColumn, slot), ValueItem("1", kActive));
        }
    }
    for (std::size_t slot = 0; slot < communities_.size(); ++slot) {
        const CommunitySlot& community = communities_[slot];
        if (community.changed == 0) {
            continue;
        }
        if (community.name.isEmpty()) {
            set(Cell(kCommunityTable, kStatusColumn, slot), ValueItem("1", kNotInUse));
            continue;
        }
        // The name is written only when changed, but the access is written for every changed slot
        // that has a name.
        if ((community.changed & kFirstHalfChanged) != 0) {
            set(Cell(kCommunityTable, kAddressColumn, slot), ValueItem("2", community.name));
        }
        set(Cell(kCommunityTable, kSecondColumn, slot), ValueItem("1", QString::number(community.access)));
        // Unlike a trap row, a community row is made active whenever it does not already read
        // active.
        if (result == 0 && !statusIs(kCommunityTable, slot, kActive)) {
            set(Cell(kCommunityTable, kStatusColumn, slot), ValueItem("1", kActive));
        }
    }
    // The authentication trap switch is written after both tables, and only when its row is marked
    // changed.
    if (rows_[kRowAuthTraps].changed) {
        set(kAuthTraps, ValueItem("1", rows_[kRowAuthTraps].value));
    }
    if (result != 0) {
        ShowResult(result, kWarning);
    }
    return result == 0;
}

}  // namespace console
