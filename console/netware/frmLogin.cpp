/*
 * Logs in either to a bindery server or to a directory tree, and NwLoginKind selects one of three
 * kinds. For the server-in-tree kind, a check box chooses between a bindery login and a tree
 * login, and TreeLogin settles which one applies. TreeLogin drives which context controls are
 * enabled and what OK requires. OK runs the login on a worker through WaitForNetWare. The outcome
 * is left in NwLoginResult (0 on success, -1 on failure or cancel), and a successful tree login
 * also sets NwLoginKind to the tree kind.
 */
#include "console/netware/frmLogin.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "console/core/FormHelpers.h"
#include "console/core/LocalizeForm.h"
#include "console/core/Messages.h"
#include "console/core/PasswordCharacters.h"
#include "console/core/dialogs/DialogKit.h"
#include "console/netware/NetWareForms.h"
#include "console/netware/NetWareGlobals.h"
#include "console/netware/NetWareLibraries.h"
#include "console/netware/NetWareWait.h"
#include "console/netware/frmBrowse.h"

namespace console {

namespace {

constexpr int kBaseId = 5200;
// These are the values of NwLoginKind that the form tells apart.
constexpr int16_t kBinderyServer = 1;
constexpr int16_t kServerInTree = 2;
constexpr int16_t kTree = 3;

}  // namespace

frmLogin::frmLogin(QWidget* owner)
    : QDialog(owner),
      txtUserName(NamedBox("txtUserName")),
      txtPasswd(NamedBox("txtPasswd")),
      txtContext(NamedBox("txtContext")),
      chkBinderyConn(new QCheckBox("Bindery Connection")),
      cmdBrowse(NamedButton("cmdBrowse", "&Browse")),
      cmdOk(NamedButton("cmdOk", "&OK")),
      cmdCancel(NamedButton("cmdCancel", "&Cancel")),
      lblUserName(NamedLabel("lblUserName", "User Name:", txtUserName)),
      lblPasswd(NamedLabel("lblPasswd", "Password:", txtPasswd)),
      lblContext(NamedLabel("lblContext", "Context:", txtContext)) {
    chkBinderyConn->setObjectName("chkBinderyConn");
    txtPasswd->setEchoMode(QLineEdit::Password);
    // The password box takes only characters the code page can represent, because its text goes to
    // the library as NetWareText bytes.
    RefuseCharactersOutsideCodePage(txtPasswd);
    txtUserName->setMinimumWidth(220);
    SelectAllOnFocus(txtUserName);
    SelectAllOnFocus(txtPasswd);

    auto* fields = new QGridLayout;
    fields->addWidget(lblUserName, 0, 0);
    fields->addWidget(txtUserName, 0, 1, 1, 2);
    fields->addWidget(lblPasswd, 1, 0);
    fields->addWidget(txtPasswd, 1, 1, 1, 2);
    fields->addWidget(chkBinderyConn, 2, 1, 1, 2);
    fields->addWidget(lblContext, 3, 0);
    fields->addWidget(txtContext, 3, 1);
    fields->addWidget(cmdBrowse, 3, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ButtonRow({cmdOk, cmdCancel}));

    LocalizeForm(this, kBaseId,
                 CaptionOrder() << chkBinderyConn << cmdCancel << cmdOk << cmdBrowse << lblPasswd
                                << lblUserName << lblContext);
    // The box is usable only for the server-in-tree kind and starts checked there, so that kind
    // begins as a bindery login. For the other kinds it stays disabled and unchecked.
    chkBinderyConn->setEnabled(NwLoginKind == kServerInTree);
    chkBinderyConn->setChecked(NwLoginKind == kServerInTree);
    // The stored context is shown for both tree kinds; a plain bindery server keeps an empty
    // context box.
    if (NwLoginKind != kBinderyServer) {
        txtContext->setText(NwLoginContext);
    }
    UpdateContextControls();
    UpdateOkButton();
    cmdOk->setDefault(true);

    connect(txtUserName, &QLineEdit::textChanged, this, &frmLogin::UpdateOkButton);
    connect(txtContext, &QLineEdit::textChanged, this, &frmLogin::UpdateOkButton);
    connect(chkBinderyConn, &QCheckBox::clicked, this, &frmLogin::chkBinderyConn_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmLogin::cmdBrowse_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmLogin::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::reject);
    adjustSize();
    PlaceAgainst(this, owner);
}

// A pure tree login is always a tree login. A server in a tree is one only when the box is
// unchecked; for example, kind 2 with the box checked is a bindery login.
bool frmLogin::TreeLogin() const {
    return NwLoginKind == kTree || (NwLoginKind == kServerInTree && !chkBinderyConn->isChecked());
}

void frmLogin::UpdateContextControls() {
    const bool tree = TreeLogin();
    for (QWidget* control : std::initializer_list<QWidget*>{lblContext, txtContext, cmdBrowse}) {
        control->setEnabled(tree);
    }
}

// A tree login needs a context as well as a user name, whichever kind of login it is.
void frmLogin::UpdateOkButton() {
    const bool user = !txtUserName->text().trimmed().isEmpty();
    const bool context = !txtContext->text().trimmed().isEmpty();
    // For example, a bindery login with user "ADMIN" and an empty context enables OK, and a tree
    // login needs both fields filled.
    cmdOk->setEnabled(user && (context || !TreeLogin()));
}

// Toggling the box changes TreeLogin, so the enabled controls and OK are both recomputed.
void frmLogin::chkBinderyConn_Click() {
    UpdateContextControls();
    UpdateOkButton();
}

void frmLogin::cmdBrowse_Click() {
    BrowseMode = "CONTEXT";
    BrowseTree = NwLoginTree;
    // The browse starts from the context typed in the box, not from the stored NwLoginContext.
    BrowseContext = txtContext->text();
    BrowseBindery = 0;
    ShowBrowseDialog(this);
    if (BrowseAccepted == -1) {
        txtContext->setText(BrowseChoice);
    }
}

void frmLogin::cmdOk_Click() {
    if (!cmdOk->isEnabled()) {
        return;
    }
    const bool tree = TreeLogin();
    // The texts go to the worker as copies; a cancelled login leaves the dialog as it is.
    const std::optional<NwResult> login = WaitForNetWare<NwResult>(
        [tree, user = NetWareText(txtUserName->text()), password = NetWareText(txtPasswd->text()),
         context = NetWareText(txtContext->text()), treeName = NetWareText(NwLoginTree),
         server = NetWareText(NwLoginServer)]() mutable {
            // A tree login passes the tree, user, context and password. A bindery login passes
            // only the server, user and password, so the typed context is ignored.
            return tree ? tessik::NwNdsLogin(treeName.data(), user.constData(), context.constData(),
                                             password.constData())
                        : tessik::NwBiLogin(server.data(), user.data(), password.data());
        });
    if (!login) {
        return;
    }
    const NwResult result = *login;
    if (result != kNwOk) {
        // On a failed login the dialog stays open for another try, and the result reads as failed
        // until a later try succeeds.
        NwLoginResult = -1;
        ShowResult(result, kWarning);
        return;
    }
    NwLoginResult = 0;
    // Only a tree login rewrites the kind. A server-in-tree login made as bindery keeps kind 2.
    NwLoginKind = tree ? kTree : NwLoginKind;
    accept();
}

// Both Escape and the Cancel button reach this override, so each marks the result as -1 before the
// dialog closes.
void frmLogin::reject() {
    NwLoginResult = -1;
    QDialog::reject();
}

// The result reads as a cancel unless the login succeeds, also when the dialog cannot come up.
void ShowLoginDialog(QWidget* owner) {
    NwLoginResult = -1;
    frmLogin dialog(owner);
    dialog.exec();
}

}  // namespace console
