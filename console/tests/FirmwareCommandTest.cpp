// The main window's Upgrade Firmware command: no keep-alive goes to any print server while its
// dialog is open, without TCP/IP there is no upgrade to start, the server it starts is its own, and
// Start upgrades only a card chosen in the dialog's list.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <fstream>

#include "console/core/ChosenRow.h"
#include "console/core/FirmwareServerWindow.h"
#include "console/core/PrinterList.h"
#include "console/core/TrapKeepAlive.h"
#include "console/core/dialogs/frmAFilter.h"
#include "console/properties/frmTftp.h"
#include "console/tests/CommandsFixture.h"
#include "console/tests/OffTheNetwork.h"
#include "platform/window/WindowDirectory.h"

namespace consoletest {
namespace {

constexpr const char* kGetsTakenOid = "1.3.6.1.2.1.11.15.0";
constexpr int kCards = 1000;
constexpr int kKeepAliveMs = 20;
constexpr int kWaitMs = 30000;
constexpr const char* kDownloadFileOid = "1.3.6.1.4.1.32473.11.5.1.12.2.8.0";

// While it lives, each firmware dialog that comes up is handed to `act` once (which closes it).
class FirmwareDialogWatch {
  public:
    explicit FirmwareDialogWatch(std::function<void(console::frmTftp&)> act) : act_(std::move(act)) {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<console::frmTftp*>(QApplication::activeModalWidget());
            if (dialog != nullptr && dialog != seen_) {
                seen_ = dialog;
                ++opened_;
                act_(*dialog);
                if (dialog->isVisible()) {
                    dialog->close();
                }
            }
        });
        poll_.start();
    }
    int Opened() const { return opened_; }

  private:
    std::function<void(console::frmTftp&)> act_;
    QTimer poll_;
    console::frmTftp* seen_ = nullptr;
    int opened_ = 0;
};

class FirmwareCommandTest : public CommandsFixture {
  protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        // A thousand cards answer a broadcast slowly in a sanitized build.
        plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kSnmpKey)
            ->WriteNumber("AutoDetectTimeout", 3);
    }
    std::int64_t Gets(const std::string& card) { return cards_.Number(card, kGetsTakenOid); }
};

TEST_F(FirmwareCommandTest, NoKeepAliveGoesOutWhileTheUpgradeDialogIsOpenAndItRunsAgainAfter) {
    StartCards("cards 1000 Card mac=00005E600001 ip=127.0.40.1 protocols=ip engine=external\n");
    OpenConsole();
    ASSERT_EQ(console_->List()->Model()->rowCount(), kCards);
    Select("00005E600001");
    // The keep-alive timer, on since start-up, now ticks every 20 ms: its rounds reach the last card.
    QTimer* keeper = console_->TrapKeeper();
    keeper->setInterval(kKeepAliveMs);
    const std::int64_t atStart = Gets("Card-1000");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Gets("Card-1000") > atStart; }, kWaitMs));

    // The command comes while a round is under way: it stops there, and nothing more goes out
    // while the dialog is up, through many ticks.
    console::TrapKeepAlive& keepAlive = console_->KeepAlive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keepAlive.RoundRunning(); }, kWaitMs));
    bool checked = false;
    FirmwareDialogWatch watch([&](console::frmTftp& dialog) {
        SavePicture(&dialog, "frmTftp-keep-alive");
        EXPECT_FALSE(keeper->isActive());
        EXPECT_FALSE(keepAlive.RoundRunning());
        EXPECT_LT(keepAlive.LastRoundSent(), static_cast<std::size_t>(kCards))
            << "the round in flight stopped";
        const std::int64_t first = Gets("Card-1");
        const std::int64_t last = Gets("Card-1000");
        QTest::qWait(15 * kKeepAliveMs);
        EXPECT_EQ(Gets("Card-1"), first);
        EXPECT_EQ(Gets("Card-1000"), last);
        checked = true;
    });
    FromMenu("mnuFlash");
    ASSERT_TRUE(checked) << "the firmware dialog came up";

    // Closed, the keep-alive is back as it was and reaches every print server again.
    EXPECT_TRUE(keeper->isActive());
    EXPECT_EQ(keeper->interval(), kKeepAliveMs);
    const std::int64_t afterwards = Gets("Card-1000");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Gets("Card-1000") > afterwards; }, kWaitMs));
}

TEST_F(FirmwareCommandTest, WithoutTcpIpTheCommandSaysSoAndOpensNoDialog) {
    StartCards(CardLine("Lone", "00005E610001", "127.0.41.1", "ip", 0));
    OpenConsole();
    Select("00005E610001");
    FirmwareDialogWatch watch([](console::frmTftp&) {});
    {
        const OffTheNetwork offline;
        ASSERT_TRUE(offline.Left());
        FromMenu("mnuFlash");
    }
    EXPECT_EQ(watch.Opened(), 0);
    ASSERT_FALSE(boxes_.Shown().empty());
    EXPECT_EQ(boxes_.Shown().back().text, "Firmware Upgrade: TCP/IP protocol stack is disabled");
    EXPECT_TRUE(console_->TrapKeeper()->isActive()) << "the keep-alive was not touched";
    EXPECT_TRUE(console_->Action("mnuFlash")->isEnabled());
}

// What the process's descriptors lead to.
QStringList Descriptors(pid_t pid) {
    QStringList targets;
    const QDir folder(QString("/proc/%1/fd").arg(pid));
    for (const QString& name : folder.entryList(QDir::Files | QDir::System)) {
        targets << QFileInfo(folder.filePath(name)).symLinkTarget();
    }
    return targets;
}

// The server started for the dialog stays in the console's session and process group, so that an
// ending sent to the group (a demo's end) reaches it; it holds none of the console's descriptors but
// the standard three (a lock the console inherited among them), and is reaped once it ends.
TEST_F(FirmwareCommandTest, TheServerIsTheConsolesOwnChildAndHoldsNoneOfItsDescriptors) {
    StartCards(CardLine("Lone", "00005E610001", "127.0.41.1", "ip", 0));
    OpenConsole();
    Select("00005E610001");
    const QTemporaryDir folder;
    const QString lockPath = folder.filePath("run.lock");
    const int lock = ::open(lockPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT, 0600);  // inheritable
    ASSERT_GE(lock, 0);
    pid_t server = 0;
    pid_t session = -1;
    pid_t group = -1;
    QStringList held;
    FirmwareDialogWatch watch([&](console::frmTftp&) {
        const auto entry = plat::WindowDirectory::Find(console::StoredFirmwareWindow());
        ASSERT_TRUE(entry.has_value());
        server = entry->owner.pid;
        session = getsid(server);
        group = getpgid(server);
        held = Descriptors(server);
    });
    FromMenu("mnuFlash");
    ::close(lock);
    ASSERT_EQ(watch.Opened(), 1) << (boxes_.Shown().empty() ? "" : boxes_.Shown().back().text.toStdString());
    ASSERT_NE(server, 0);
    EXPECT_EQ(session, getsid(0));
    EXPECT_EQ(group, getpgrp());
    EXPECT_FALSE(held.contains(QFileInfo(lockPath).canonicalFilePath())) << held.join(" ").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(QString("/proc/%1").arg(server)); }, kWaitMs))
        << "the released server was not reaped";
}

// The main window's choice is a card the dialog does not list (one without an address yet), or no
// card at all (the list filtered down to none): the dialog's list chooses none either, Space there
// chooses nothing, and Start by Enter or mouse asks for a card and tells no card to fetch the file. A listed
// card chosen in the main window is the one chosen in the dialog.
TEST_F(FirmwareCommandTest, StartWithNoCardChosenInTheListUpgradesNone) {
    const std::string macs[] = {"00005E620001", "00005E620002", "00005E620003"};
    StartCards(CardLine("Lobby", macs[0], "127.0.42.1", "ip", 0) +
               CardLine("Floor", macs[1], "127.0.42.2", "ip", 0) + "card Newbie mac=" + macs[2] +
               " ip=0.0.0.0 protocols=ip category=1 engine=office\n");
    OpenConsole();
    QTemporaryDir folder;
    const QString file = folder.filePath("firmware.bin");
    std::ofstream(file.toStdString()) << "VERSION 4.1\n";
    const auto downloads = [&] {
        std::vector<std::string> files;
        for (const std::string& mac : macs) {
            files.push_back(cards_.Command("get " + mac + " " + kDownloadFileOid));
        }
        return files;
    };
    const std::vector<std::string> before = downloads();
    const struct {
        const char* chosen;  // in the main window; null: the list filtered down to none
        const char* listed;  // chosen in the dialog's list
    } cases[] = {{"00005E620003", nullptr}, {"00005E620002", "Floor"}, {nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen != nullptr ? c.chosen : "none");
        boxes_.Clear();
        if (c.chosen != nullptr) {
            Select(c.chosen);
        } else {
            OnDialog<console::frmAFilter>([](console::frmAFilter& dialog) {
                dialog.Rules()->setCurrentRow(console::frmAFilter::kNameRule);
                QTest::keyClicks(dialog.Pattern(), "Nobody*");
                dialog.pbuOk_Click();
            });
            FromMenu("mnuFilter3");
            ASSERT_EQ(console_->List()->Model()->rowCount(), 0);
            ASSERT_TRUE(console_->Action("mnuFlash")->isEnabled());
        }
        bool shown = false;
        FirmwareDialogWatch watch([&](console::frmTftp& dialog) {
            shown = true;
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, kWaitMs));
            QTreeWidget* list = dialog.PrinterList();
            ASSERT_EQ(list->topLevelItemCount(), 2);
            if (c.listed != nullptr) {
                ASSERT_GE(console::ChosenRow(list), 0);
                EXPECT_EQ(list->topLevelItem(console::ChosenRow(list))->text(1), c.listed);
                return;
            }
            EXPECT_EQ(console::ChosenRow(list), -1);
            EXPECT_FALSE(list->currentIndex().isValid());
            SavePicture(&dialog, "frmTftp-nothing-chosen");
            list->setFocus(Qt::TabFocusReason);
            QTest::keyClick(list, Qt::Key_Space);
            dialog.FileNameBox()->setFocus(Qt::TabFocusReason);
            dialog.FileNameBox()->selectAll();
            QTest::keyClicks(dialog.FileNameBox(), file);
            QTest::keyClick(dialog.FileNameBox(), Qt::Key_Return);  // Start is the default button
            EXPECT_TRUE(dialog.StartButton()->isEnabled()) << "ready again";
            QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
            EXPECT_TRUE(dialog.StartButton()->isEnabled()) << "ready again";
            EXPECT_EQ(console::ChosenRow(list), -1);
        });
        FromMenu("mnuFlash");
        ASSERT_TRUE(shown);
        if (c.listed == nullptr) {
            ASSERT_EQ(boxes_.Shown().size(), 2u) << "by Enter and by mouse";
            for (const console::MessageShown& shown : boxes_.Shown()) {
                EXPECT_EQ(shown.text, "Select the Printer in List");
            }
        }
        EXPECT_EQ(downloads(), before) << "no card was told to fetch a file";
    }
}

}  // namespace
}  // namespace consoletest
