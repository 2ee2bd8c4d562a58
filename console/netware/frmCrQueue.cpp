/*
 * Creates a print queue, either on a bindery server or in a directory tree, chosen by the global
 * CrQueueBindery (-1 means bindery). The form reads its starting state from the CrQueue globals
 * and checks the fields on every edit so that OK is enabled only when the required fields are
 * filled. OK runs the create call on a worker through WaitForNetWare and passes copies of the
 * texts into the call. The outcome goes back through CrQueueCreated (-1 on success) and
 * CrQueueName. ShowCreateQueueDialog clears CrQueueCreated and then runs the form modally.
 */
#include "console/netware/frmCrQueue.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "console/core/FormHelpers.h"
#include "console/core/LocalizeForm.h"
#include "console/core/Messages.h"
#include "console/core/dialogs/DialogKit.h"
#include "console/netware/NetWareForms.h"
#include "console/netware/NetWareGlobals.h"
#include "console/netware/NetWareLibraries.h"
#include "console/netware/NetWareWait.h"
#include "console/netware/frmBrowse.h"

namespace console {

namespace {

constexpr int kBaseId = 5300;
constexpr int kContextHint = 9230;
constexpr int kQueueNameHint = 9231;
constexpr int kVolumeHint = 9232;
constexpr int kBrowseHint = 9233;
constexpr int kCancelHint = 9234;
constexpr int kOkHint = 9235;

// Text made only of whitespace counts as empty, so a name of blanks leaves OK disabled.
bool Filled(const QLineEdit* box) {
    return !box->text().trimmed().isEmpty();
}

}  // namespace

frmCrQueue::frmCrQueue(QWidget* owner)
    : QDialog(owner),
      txtQueueName(NamedBox("txtQueueName")),
      txtContext(NamedBox("txtContext")),
      txtVolume(NamedBox("txtVolume")),
      cmdBrowse(NamedButton("cmdBrowse", "&Browse ...")),
      cmdOk(NamedButton("cmdOk", "&OK")),
      cmdCancel(NamedButton("cmdCancel", "&Cancel")),
      pnlOpGuide(new HintLine(this)),
      lblQueueName(NamedLabel("lblQueueName", "Queue Name:", txtQueueName)),
      lblContext(NamedLabel("lblContext", "Context:", txtContext)),
      lblVolume(NamedLabel("lblVolume", "Volume:", txtVolume)) {
    txtQueueName->setMinimumWidth(240);
    auto* fields = new QGridLayout;
    fields->addWidget(lblQueueName, 0, 0);
    fields->addWidget(txtQueueName, 0, 1);
    fields->addWidget(lblContext, 1, 0);
    fields->addWidget(txtContext, 1, 1);
    fields->addWidget(lblVolume, 2, 0);
    fields->addWidget(txtVolume, 2, 1);
    fields->addWidget(cmdBrowse, 2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(GuidePanel(pnlOpGuide, {lblQueueName, lblContext, lblVolume}));
    layout->addLayout(ButtonRow({cmdOk, cmdCancel}));
    // Each control gets its own hint id on the guide panel, and the panel shows that hint for the
    // control.
    pnlOpGuide->Attach(txtContext, kContextHint);
    pnlOpGuide->Attach(txtQueueName, kQueueNameHint);
    pnlOpGuide->Attach(txtVolume, kVolumeHint);
    pnlOpGuide->Attach(cmdBrowse, kBrowseHint);
    pnlOpGuide->Attach(cmdCancel, kCancelHint);
    pnlOpGuide->Attach(cmdOk, kOkHint);

    LocalizeForm(
        this, kBaseId,
        CaptionOrder() << cmdBrowse << cmdCancel << cmdOk << lblContext << lblVolume << lblQueueName);
    // OK is the default button, so Return presses it; cmdOk_Click still checks whether OK is
    // enabled.
    cmdOk->setDefault(true);
    // SetupControls must run before the first UpdateOkButton, so that the prefilled context
    // already counts.
    SetupControls();
    UpdateOkButton();
    // All three boxes trigger the check, including the two that stay disabled for a bindery queue,
    // where they count for nothing.
    for (QLineEdit* box : {txtQueueName, txtContext, txtVolume}) {
        connect(box, &QLineEdit::textChanged, this, &frmCrQueue::UpdateOkButton);
    }
    connect(cmdBrowse, &QPushButton::clicked, this, &frmCrQueue::cmdBrowse_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmCrQueue::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCrQueue::reject);
    adjustSize();
    // The form is placed after adjustSize so that its final size is used against the owner.
    PlaceAgainst(this, owner);
}

void frmCrQueue::SetupControls() {
    // Any value other than -1 means a directory queue, and only then are the context, volume and
    // browse controls usable.
    const bool directory = CrQueueBindery != -1;
    for (QWidget* control :
         std::initializer_list<QWidget*>{lblContext, txtContext, lblVolume, txtVolume, cmdBrowse}) {
        control->setEnabled(directory);
    }
    if (directory) {
        // The context comes from CrQueueContext only for a directory queue, and a bindery queue's
        // context box stays as built.
        txtContext->setText(CrQueueContext);
    }
}

// A directory queue needs its context and volume besides its name.
void frmCrQueue::UpdateOkButton() {
    const bool directory = CrQueueBindery != -1;
    cmdOk->setEnabled(Filled(txtQueueName) && (!directory || (Filled(txtContext) && Filled(txtVolume))));
}

void frmCrQueue::cmdBrowse_Click() {
    // The browse runs in directory mode for volumes and starts from the queue's tree and stored
    // context, not from the text in the box.
    BrowseBindery = 0;
    BrowseTree = CrQueueTree;
    BrowseContext = CrQueueContext;
    BrowseMode = "VOLUME";
    ShowBrowseDialog(this);
    if (BrowseAccepted == -1) {
        // Setting the text fires textChanged, which runs UpdateOkButton again with the new volume.
        txtVolume->setText(BrowseChoice);
    }
}

void frmCrQueue::cmdOk_Click() {
    // The handler returns at once while OK is disabled, so the field rules hold however the click
    // arrives.
    if (!cmdOk->isEnabled()) {
        return;
    }
    // The flag is cleared before the wait, so an early return for a cancelled wait leaves 0.
    CrQueueCreated = 0;
    const std::optional<NwResult> created = WaitForNetWare<NwResult>(
        [bindery = CrQueueBindery == -1, queue = NetWareText(txtQueueName->text()),
         server = NetWareText(CrQueueServer), tree = NetWareText(CrQueueTree),
         context = NetWareText(txtContext->text()), volume = NetWareText(txtVolume->text())]() mutable {
            // The lambda is mutable so that its captured tree bytes give the non-const data()
            // pointer the directory call takes. The bindery call uses only the server and queue
            // name.
            return bindery ? tessik::NwBiCreateQueue(server.constData(), queue.constData())
                           : tessik::NwNdsCreateQueue(tree.data(), queue.constData(), context.constData(),
                                                      volume.constData());
        });
    // A cancelled wait leaves the dialog open, with nothing said of a queue.
    if (!created) {
        return;
    }
    const NwResult result = *created;
    if (result == kNwOk) {
        CrQueueCreated = -1;
        CrQueueName = txtQueueName->text();
    } else {
        // On failure the warning is shown and the dialog still closes below, with CrQueueCreated
        // left at 0.
        ShowResult(result, kWarning);
    }
    accept();
}

void ShowCreateQueueDialog(QWidget* owner) {
    // Clearing the flag here makes a caller read 0 unless the create succeeded, even when exec
    // never accepts.
    CrQueueCreated = 0;
    frmCrQueue dialog(owner);
    dialog.exec();
}

}  // namespace console
