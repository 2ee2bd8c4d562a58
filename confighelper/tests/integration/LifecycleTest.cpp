/*
 * Tests the library's start and cleanup without the fixture. Starting with no stored options fails
 * and opens no listener, and a port 162 already taken does not stop a start. Cleanup writes the
 * options text back, closes the listener and purges adapter entries. Binding UDP port 162 from the
 * test shows whether the library holds it. The shared memory view is expected only once its
 * backing file exists, and is checked in a child process.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "confighelper/tests/integration/HelperFixture.h"
#include "platform/store/ConfigStore.h"
#include "platform/window/RuntimeFolder.h"

namespace helpertest {
namespace {

// A UDP socket of the test on port 162; -1 when the port is taken.
int BindTrapPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(162);
    // The socket binds to any local address, so a listener on port 162 anywhere on the host makes
    // this fail.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void WriteStartupValues() {
    // sizeof counts the terminator, so the stored text ends properly.
    const char options[] = "1,2,3";
    const char jobFile[] = "/tmp/jobs.txt";
    ASSERT_EQ(WriteRegistryValue(plat::kStoreLocalMachine, plat::kDisplayKey, "Options", options,
                                 sizeof options, plat::kStoreValueText),
              0);
    ASSERT_EQ(WriteRegistryValue(plat::kStoreLocalMachine, plat::kPrintJobsKey, "JobFile", jobFile,
                                 sizeof jobFile, plat::kStoreValueText),
              0);
}

std::string StoredOptions() {
    char text[64] = {};
    std::uint32_t size = sizeof text - 1;
    return ReadRegistryValue(plat::kStoreLocalMachine, plat::kDisplayKey, "Options", text, &size) == 0
               ? text
               : "<missing>";
}

TEST(Lifecycle, WithoutStoredOptionsNothingStarts) {
    plat::StoreDeleteKey(plat::kStoreLocalMachine, plat::kDisplayKey);
    char options[64] = "";
    std::uint32_t size = sizeof options;
    EXPECT_EQ(HelperInitialize(7, options, &size), kHelperStoreFailed);
    const int fd = BindTrapPort();
    // Even a failed start leaves port 162 free.
    EXPECT_GE(fd, 0) << "no listener holds UDP port 162";
    close(fd);
    EXPECT_EQ(HelperCleanUp("abc", 4), 0);
}

TEST(Lifecycle, ATakenTrapPortDoesNotStopTheStart) {
    WriteStartupValues();
    const int fd = BindTrapPort();
    ASSERT_GE(fd, 0);
    char options[64];
    std::uint32_t size = sizeof options;
    EXPECT_EQ(HelperInitialize(7, options, &size), 0);
    EXPECT_STREQ(options, "1,2,3");
    // The size counts the terminator: five characters plus one.
    EXPECT_EQ(size, 6u);
    close(fd);
    EXPECT_EQ(HelperCleanUp("abc", 4), 0);
}

TEST(Lifecycle, CleanUpStoresTheOptionsClosesTheListenersAndPurgesTheStore) {
    WriteStartupValues();
    const std::string unused = std::string(plat::kAdapterOnlyKey) + "\\00005E10AA01";
    const std::string used = std::string(plat::kAdapterOnlyKey) + "\\00005E10AA02";
    // Entry AA01 gets category 2 only, while AA02 gets category 6 and is marked detected.
    SetNumber(unused, "Category", 2);
    SetNumber(used, "Category", 6);
    SetNumber(used, "Detected", 1);
    char options[64];
    std::uint32_t size = sizeof options;
    ASSERT_EQ(HelperInitialize(7, options, &size), 0);
    const char given[] = "abcdeXYZ";
    // With a count of 5, "abcdeXYZ" is stored as "abcd", one character fewer than the count.
    EXPECT_EQ(HelperCleanUp(given, 5), 0);
    EXPECT_EQ(StoredOptions(), "abcd");
    EXPECT_STREQ(given, "abcdeXYZ") << "the caller's text is not touched";
    const int fd = BindTrapPort();
    EXPECT_GE(fd, 0) << "the listener is closed";
    close(fd);

    // The unused entry is gone entirely.
    EXPECT_FALSE(ReadNumber(unused, "Category"));
    EXPECT_EQ(ReadNumber(used, "Category"), 4u) << "kept for its port, without the reported category";
    // Cleanup resets the detected mark to 0.
    EXPECT_EQ(ReadNumber(used, "Detected"), 0u);
    plat::StoreDeleteKey(plat::kStoreLocalMachine, plat::kAdapterOnlyKey);
}

// What the shared memory test sees, as an exit code: 0 when all held, else the first check that
// failed.
enum SharedMemorySeen { kAsExpected, kMappedBeforeItWasMade, kNotMade, kNotMapped, kAnotherView };

SharedMemorySeen SeeSharedMemory(const std::string& path) {
    // Before the backing file exists, no view can be mapped.
    if (HelperInitializeSharedMem() != nullptr) {
        return kMappedBeforeItWasMade;
    }
    const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
    // The file is made 4096 bytes long before the next map attempt.
    if (fd < 0 || ftruncate(fd, 4096) != 0) {
        return kNotMade;
    }
    close(fd);
    auto* view = static_cast<char*>(HelperInitializeSharedMem());
    if (view == nullptr) {
        return kNotMapped;
    }
    // Writing into the view shows that it is writable.
    std::strcpy(view, "seen");
    // A second call must return the same view, not map a new one.
    return HelperInitializeSharedMem() == view ? kAsExpected : kAnotherView;
}

// The library keeps its view for the process once it mapped one, so the test looks in a child
// process of its own, and can run again in this one.
TEST(Lifecycle, SharedMemoryOnlyWhenSomeoneMadeIt) {
    const std::string path = plat::RuntimeFolder() + "/PSINFO.SM";
    // Removing the file first makes the child start with no backing file; removing it afterwards
    // lets the test run again.
    std::remove(path.c_str());
    // The child's exit code is the first failed check; the empty pattern accepts any stderr
    // output.
    EXPECT_EXIT(std::_Exit(SeeSharedMemory(path)), ::testing::ExitedWithCode(kAsExpected), "");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace helpertest
