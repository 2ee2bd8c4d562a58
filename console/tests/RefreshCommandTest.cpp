// The Refresh command (F5) where the network lets no request out, and one cancelled in its dialog.
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "console/core/PrinterList.h"
#include "console/core/frmProgress.h"
#include "console/tests/CommandsFixture.h"
#include "console/tests/OffTheNetwork.h"

namespace consoletest {
namespace {

// No simulated LAN either: IPX and DLC are absent from the start.
class RefreshCommandTest : public CommandsFixture {
  protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        lan_ = qgetenv("VORLANE_LAN");
        qunsetenv("VORLANE_LAN");
    }
    void TearDown() override {
        CommandsFixture::TearDown();
        qputenv("VORLANE_LAN", lan_);
    }
    QByteArray lan_;
};

TEST_F(RefreshCommandTest, ADetectionThatCouldSendNothingSaysSoAndClaimsNoSuccess) {
    OpenConsole(false);
    QStringList lines;
    console::SetMessageHook([&](const console::MessageShown& shown) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* progress = qobject_cast<console::frmProgress*>(widget)) {
                for (int line = 0; line < progress->Lines()->count(); ++line) {
                    lines << progress->Lines()->item(line)->text();
                }
                SavePicture(progress, "frmProgress-nothing-sent");
            }
        }
        lines << "box: " + shown.text;
        return int{console::kOk};
    });
    {
        const OffTheNetwork offline;
        ASSERT_TRUE(offline.Left());
        FromKey(Qt::Key_F5);
    }
    const QString nothingSent =
        "Detection could not run: no request could be sent. Check the network settings.";
    EXPECT_TRUE(lines.contains("box: " + nothingSent)) << lines.join(" | ").toStdString();
    EXPECT_FALSE(lines.contains("Operation Complete.")) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines.isEmpty() ? QString() : lines.last(), "box: " + nothingSent);
    EXPECT_FALSE(console::State().commandBusy);
}

// Cancel once the print server has answered, while the library still listens: the dialog goes long
// before the detection's window would have closed, without a word, and the list and the store stay
// as they were (empty), the answer notwithstanding.
TEST_F(RefreshCommandTest, CancelInTheDialogStopsTheDetectionAndKeepsTheList) {
    constexpr int kDetectionSeconds = 60;  // a window of twice this
    StartCards("card Kept mac=00005E330001 ip=127.0.33.1\n");
    ASSERT_EQ(plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kSnmpKey)
                  ->WriteNumber("AutoDetectTimeout", kDetectionSeconds),
              plat::kStoreOk);
    OpenConsole(false);
    ASSERT_EQ(Model()->rowCount(), 0);
    bool cancelled = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<console::frmProgress*>(QApplication::activeModalWidget());
        if (!cancelled && progress != nullptr &&
            !progress->Lines()->findItems(".", Qt::MatchExactly).isEmpty()) {
            cancelled = true;
            SavePicture(progress, "frmProgress-cancel");
            progress->CancelButton()->click();
        }
    });
    watch.start(10);
    QElapsedTimer clock;
    clock.start();
    FromKey(Qt::Key_F5);
    EXPECT_TRUE(cancelled);
    EXPECT_LT(clock.elapsed(), kDetectionSeconds * 1000) << "the detection stopped at the Cancel";
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(Model()->rowCount(), 0);
    const auto adapters = plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, plat::kAdapterOnlyKey);
    EXPECT_TRUE(!adapters || adapters->SubkeyNames().empty()) << "nothing stored";
    EXPECT_FALSE(console::State().commandBusy);
}

}  // namespace
}  // namespace consoletest
