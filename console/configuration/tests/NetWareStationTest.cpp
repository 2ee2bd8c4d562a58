// The NetWare page against a scripted station in place of the simulated NetWare network (the card's
// simulator hosts none here): every call of the page and of its dialogs leaves the console answering
// while it waits, a station that never ends its tree scan gets a message rather than a console
// that hangs, and the add queue dialog names each list that fails.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>

#include "console/configuration/tests/NetWarePageFixture.h"
#include "console/core/StringTable.h"
#include "console/netware/NetWareLibraries.h"
#include "console/netware/frmAddQueue.h"
#include "console/netware/frmLogin.h"
#include "netware/ScanRounds.h"
#include "tests/ScriptedNetWareStation.h"

namespace console {
namespace {

const char* const kAdapter = "00C0DE0000B2";
const std::string kCardLine = "card Wait mac=00C0DE0000B2 ip=127.0.2.2 protocols=ip engine=office\n";

class NetWareStationTest : public NetWarePageFixture {
  protected:
    NetWareStationTest() : NetWarePageFixture(kAdapter) {}

    void SetUp() override {
        NetWarePageFixture::SetUp();
        OpenConsole(kCardLine);
        StartStation();
    }
    virtual void StartStation() {
        std::string error;
        ASSERT_TRUE(station_.Start(error)) << error;
        for (const char* line : kPageNetWare) {
            ASSERT_EQ(station_.Control(line), "ok") << line;
        }
    }
    void TearDown() override {
        station_.Watch({});
        NetWarePageFixture::TearDown();
    }

    nwtest::ScriptedNetWareStation station_;
};

// A NetWare call waits for the station off the console's thread: the station holds each request
// until the console's thread has handled a posted event, and answers it only then. A call made on
// the console's thread holds the event there until the client gives up on the station.
TEST_F(NetWareStationTest, EveryNetWareCallLeavesTheConsoleAnswering) {
    std::mutex mutex;
    std::vector<std::string> calls, unanswered;
    station_.Watch([&](const std::vector<std::string>& fields) {
        auto handled = std::make_shared<std::promise<void>>();
        std::future<void> done = handled->get_future();
        QMetaObject::invokeMethod(
            qApp, [handled] { handled->set_value(); }, Qt::QueuedConnection);
        const bool answering = done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        std::lock_guard lock(mutex);
        (answering ? calls : unanswered).push_back(fields[0]);
    });
    OpenPage();
    WhenModal<frmAddQueue>([](frmAddQueue* dialog) {
        WhenModal<frmLogin>([](frmLogin* login) {
            Type(login->txtUserName, "ADMIN");
            Type(login->txtPasswd, "secret");
            login->cmdOk->click();
        });
        dialog->optFileServers->click();
        Pick(dialog->grdItems, "Q1");
        dialog->cmdOk->click();
        if (dialog->isVisible()) {
            dialog->cmdCancel->click();
        }
    });
    page_->cmdAdd->click();
    ASSERT_EQ(Row(0), QStringList({"Q1", "FS1", "PSERVER", "-"}));
    SelectRow(0);
    page_->cmdRemove->click();
    EXPECT_EQ(Cell(0, 1), "< No Queues >");

    std::lock_guard lock(mutex);
    for (const char* call : {"tree-scan", "list-objects", "server-tree", "bindery-login", "queue-scan",
                             "add-value", "remove-value"}) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call << " was made";
    }
    EXPECT_TRUE(unanswered.empty()) << ::testing::PrintToString(unanswered);
}

// Remove Q of a tree queue needs the tree, which the station never ends listing.
TEST_F(NetWareStationTest, ATreeScanThatNeverEndsGivesAMessage) {
    char tree[] = "ACME";
    ASSERT_EQ(tessik::NwNdsLogin(tree, "ADMIN", "ORG", "secret"), kNwOk);
    ASSERT_EQ(
        tessik::NwNdsAddSerList(kAdapter, tree, "Q1", "ENG.ORG", 3, "KDR0000B2", "ENG.ORG", "KDR0000B2_ps"),
        kNwOk);
    station_.Take("tree-scan",
                  [](const std::vector<std::string>&,
                     int earlier) -> std::optional<nwtest::ScriptedNetWareStation::Answer> {
                      // Gives in long after the library's bound, so that a console that goes round fails
                      // here.
                      if (earlier >= 4 * ScanRounds::kMostRounds) {
                          return std::nullopt;
                      }
                      return nwtest::ScriptedNetWareStation::Answer{plat::kNwSuccess, {"0", "OTHER"}};
                  });
    OpenPage();
    ASSERT_EQ(Row(0), QStringList({"Q1.ENG.ORG", "ACME", "PSERVER", "-"}));
    boxes_.Clear();
    SelectRow(0);
    page_->cmdRemove->click();
    ASSERT_EQ(boxes_.Shown().size(), 2u) << "the question, then the failure";
    EXPECT_EQ(boxes_.Shown()[1].text.toStdString(), LoadString(30002).toStdString());
    EXPECT_EQ(Row(0), QStringList({"Q1.ENG.ORG", "ACME", "PSERVER", "-"})) << "the queue stays";
    EXPECT_NE(CardRows().find("ACME\\Q1.ENG.ORG"), std::string::npos) << CardRows();
    SavePicture(page_.get(), "frmConfiguration-Netware-endless-tree");
}

// The add queue dialog's lists at its load: from its K-th request on, a call of the station fails
// (the "nearest" that both lists start with, once) or goes unanswered (a round of the file server
// scan, and every round after it), or no station answers at all. A list whose scan was cut short is
// a failure named, never a short list taken for the whole.
struct ListFailure {
    const char* name;
    bool network;
    const char* call;
    int failing;             // the first request of the call that fails (0 the first); -1 none
    bool unanswered;         // from then on; else that one request is refused
    std::vector<int> lines;  // the message's lines, by the id of the list's name
};

void PrintTo(const ListFailure& failure, std::ostream* out) {
    *out << failure.name;
}

constexpr int kFileServersFailed = 5131;
constexpr int kTreesFailed = 5132;

const ListFailure kListFailures[] = {
    {"NoNetWareNetwork", false, "nearest", -1, false, {kTreesFailed, kFileServersFailed}},
    {"TreesOnly", true, "nearest", 0, false, {kTreesFailed}},
    {"FileServersOnly", true, "nearest", 1, false, {kFileServersFailed}},
    {"FileServerScanFirstRoundUnanswered", true, "scan-objects", 0, true, {kFileServersFailed}},
    {"FileServerScanSecondRoundUnanswered", true, "scan-objects", 1, true, {kFileServersFailed}},
};

class AddQueueListTest : public NetWareStationTest, public ::testing::WithParamInterface<ListFailure> {
  protected:
    void StartStation() override {
        if (GetParam().network) {
            NetWareStationTest::StartStation();
        }
    }
};

TEST_P(AddQueueListTest, OneMessageNamesEachListThatFailed) {
    const ListFailure& failure = GetParam();
    const auto failed = [&failure](int id) {
        return std::find(failure.lines.begin(), failure.lines.end(), id) != failure.lines.end();
    };
    OpenPage();
    const int before = station_.Requests(failure.call);
    station_.Take(
        failure.call,
        [&](const std::vector<std::string>&,
            int earlier) -> std::optional<nwtest::ScriptedNetWareStation::Answer> {
            const int request = earlier - before;
            if (failure.failing < 0 || request < failure.failing ||
                (request > failure.failing && !failure.unanswered)) {
                return std::nullopt;
            }
            return nwtest::ScriptedNetWareStation::Answer{plat::kNwServerUnreachable, {}, failure.unanswered};
        });
    boxes_.Clear();
    if (!failed(kFileServersFailed)) {
        // The file server's queues are listed next, which asks for a login.
        WhenModal<frmLogin>([](frmLogin* login) { login->cmdCancel->click(); });
    }
    WhenModal<frmAddQueue>([&](frmAddQueue* dialog) {
        EXPECT_EQ(dialog->cmbNdsTrees->currentText() == LoadString(5130), failed(kTreesFailed));
        EXPECT_EQ(dialog->cmbFileServers->currentText() == LoadString(5130), failed(kFileServersFailed));
        SavePicture(dialog, QString("frmAddQueue-failed-") + failure.name);
        dialog->cmdCancel->click();
    });
    page_->cmdAdd->click();
    QStringList expected;
    for (const int id : failure.lines) {
        expected << LoadString(id) + " Unable to connect to file server";
    }
    std::vector<std::string> aboutLists;
    for (const MessageShown& shown : boxes_.Shown()) {
        if (shown.text.contains(LoadString(kTreesFailed)) ||
            shown.text.contains(LoadString(kFileServersFailed))) {
            aboutLists.push_back(shown.text.toStdString());
            EXPECT_EQ(shown.kind, kWarning);
        }
    }
    EXPECT_EQ(aboutLists, std::vector<std::string>{expected.join('\n').toStdString()});
}

INSTANTIATE_TEST_SUITE_P(Lists, AddQueueListTest, ::testing::ValuesIn(kListFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace console
