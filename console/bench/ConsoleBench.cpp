/*
 * Keeps at most one simulated site with a console at a time. Site::Of reuses the current site when
 * the benchmark's argument equals its size; otherwise it closes that site and opens a new one. The
 * new site's simulator description splits the cards into four status groups. OpenDetected starts
 * the simulator, sets the detection timeout in the store, resets the console's state and runs the
 * first detection. PaintWatch times the gaps between 10 ms ticks of the event loop, split at a
 * mark. The memory figures are read from /proc/self/status.
 */
#include "console/bench/ConsoleBench.h"

#include <QCoreApplication>
#include <QFile>

#include "console/core/ConsoleState.h"
#include "platform/store/StoreKeyHandle.h"
#include "platform/store/StorePaths.h"

namespace consolebench {

namespace {

constexpr std::uint64_t kFirstMac = 0x00005E400001;
// Indices add straight onto this address, so carries cross octets: index 255 gives 127.0.4.0.
constexpr std::uint32_t kFirstIp = (127u << 24) | (3u << 8) | 1u;  // 127.0.3.1

// A function-local static holds the one site; Close resets it, and Of fills it again.
std::unique_ptr<Site>& Current() {
    static std::unique_ptr<Site> site;
    return site;
}

QString Dotted(std::uint32_t ip) {
    return QString("%1.%2.%3.%4").arg(ip >> 24).arg((ip >> 16) & 255).arg((ip >> 8) & 255).arg(ip & 255);
}

// One "cards" line per status group, the addresses counting on from one group to the next.
std::string Description(int count) {
    std::string lines;
    const int groups = static_cast<int>(std::size(kStatusGroups));
    for (int g = 0; g < groups; ++g) {
        // Integer division spreads any remainder over the groups and always ends at count: for 10
        // cards the groups start at 0, 2, 5 and 7 with sizes 2, 3, 2 and 3.
        const int first = count * g / groups;
        const int size = count * (g + 1) / groups - first;
        lines += "cards " + std::to_string(size) + " " + kStatusGroups[g].prefix +
                 " mac=" + CardMac(first).toStdString() + " ip=" + Dotted(kFirstIp + first).toStdString() +
                 " protocols=ip engine=mixed status=" + std::to_string(kStatusGroups[g].status) + "\n";
    }
    return lines;
}

double StatusMiB(const char* field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // -1 marks an unreadable file or, below, a field that is not found.
        return -1;
    }
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(field)) {
            // The value follows the field name in kB, e.g. "VmRSS:   123456 kB" gives 123456 /
            // 1024 ≈ 120.6 MiB.
            return line.mid(static_cast<qsizetype>(std::strlen(field)))
                       .trimmed()
                       .split(' ')
                       .front()
                       .toDouble() /
                   1024.0;
        }
    }
    return -1;
}

}  // namespace

QString CardMac(int index) {
    // Twelve uppercase hex digits, zero-padded: index 0 gives "00005E400001".
    return QString("%1").arg(kFirstMac + static_cast<std::uint64_t>(index), 12, 16, QChar('0')).toUpper();
}

Site* Site::Of(benchmark::State& bench) {
    const int count = static_cast<int>(bench.range(0));
    std::unique_ptr<Site>& site = Current();
    if (site != nullptr && site->count_ == count) {
        return site.get();
    }
    // The old site is closed before the new one is built, so two simulators never run at once.
    Close();
    site.reset(new Site(count));
    std::string error;
    if (!site->Open(error)) {
        // Dropping the half-opened site keeps the next call from reusing it as if it had opened.
        Close();
        bench.SkipWithError(error.c_str());
        return nullptr;
    }
    return site.get();
}

void Site::Close() {
    std::unique_ptr<Site>& site = Current();
    if (site == nullptr) {
        return;
    }
    if (site->window_ != nullptr) {
        site->window_->close();
        site->window_.reset();
        // Objects queued for deferred deletion by the closed window are deleted now rather than at
        // some later loop turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    site->cards_.Stop();
    plat::StoreDeleteKey(plat::kStoreLocalMachine, plat::kAdapterOnlyKey);
    site.reset();
}

std::unique_ptr<console::NewLook> OpenDetected(consoletest::SimulatorProcess& cards,
                                               const std::string& description, std::uint32_t detectSeconds,
                                               std::string& error) {
    if (!cards.Start(description, error)) {
        return nullptr;
    }
    plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kSnmpKey)
        ->WriteNumber("AutoDetectTimeout", detectSeconds);
    // The global state is reset so that rows from an earlier site are not counted again.
    console::State() = console::ConsoleState();
    auto window = std::make_unique<console::NewLook>();
    if (!window->Form_Load()) {
        error = "the console did not start";
        return nullptr;
    }
    window->show();
    window->FirstDetection();
    return window;
}

bool Site::Open(std::string& error) {
    window_ = OpenDetected(cards_, Description(count_), 2, error);
    if (window_ == nullptr) {
        return false;
    }
    // A short list means the 2-second detection missed some cards; such a site is refused rather
    // than measured.
    if (static_cast<int>(console::State().rows.size()) != count_) {
        error = "the first detection listed " + std::to_string(console::State().rows.size()) + " of " +
                std::to_string(count_) + " print servers";
        return false;
    }
    return true;
}

PaintWatch::PaintWatch() {
    ticker_.setInterval(10);
    QObject::connect(&ticker_, &QTimer::timeout, [this] { Tick(); });
}

void PaintWatch::Start() {
    clock_.start();
    last_ = 0;
    mark_ = -1;
    ticker_.start();
}

void PaintWatch::Mark() {
    mark_ = clock_.elapsed();
}

void PaintWatch::Tick() {
    const qint64 now = clock_.elapsed();
    // With last=100, mark=130 and now=180, this gap is 80, the part since the mark is 50, and the
    // part before it is 30.
    longestGap_ = std::max(longestGap_, now - last_);
    if (mark_ >= 0) {
        longestSinceMark_ = std::max(longestSinceMark_, now - std::max(last_, mark_));
    }
    // Before any mark, the whole gap counts as before the mark; for ticks after the mark,
    // beforeMark - last is negative, and max keeps the old figure.
    const qint64 beforeMark = mark_ < 0 ? now : std::min(now, mark_);
    longestBeforeMark_ = std::max(longestBeforeMark_, beforeMark - last_);
    last_ = now;
}

// The gap up to now counts too: the watched work may end long after the last tick.
void PaintWatch::Stop() {
    Tick();
    ticker_.stop();
}

bool RunLoopUntil(const std::function<bool()>& condition, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) {
            return false;
        }
        // processEvents returns within about 5 ms, so the condition and the deadline are checked
        // again often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double ResidentMiB() {
    return StatusMiB("VmRSS:");
}

double PeakResidentMiB() {
    return StatusMiB("VmHWM:");
}

}  // namespace consolebench
