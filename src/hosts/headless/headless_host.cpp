// The headless host: nobody in front of it, on the virtual clock. (Its row of
// the host table, run/host_rows.h, says the same to the command line.)
//  [x] --frames: ends after a frame
//  [x] --keys - (the key script on standard input)
//  [x] stop signals: SIGINT, SIGTERM, SIGHUP end the run between frames
//  [ ] captures, pause, gamepads, --stats, --loop, --cells, --refresh host,
//      window options
#include "hosts/headless/headless_host.h"

#include <memory>

#include "host/host_signals.h"
#include "os/os.h"
#include "outputs/flight_link.h"
#include "session/session.h"
#include "session/virtual_clock_host.h"
#include "session_files/disk_files.h"

namespace orbilux {
namespace {

// The virtual clock, stopped between frames by a stop signal as the other
// hosts are: the outputs are completed and put in place, then the program
// ends by the signal.
class HeadlessHost final : public VirtualClockHost, public HostObserver {
 public:
  HostObserver* Observer() override { return this; }
  bool StopRequested() const override { return os::StopSignalPending() != 0; }
  int StopSignal() const override { return os::StopSignalPending(); }
  Status WriteFarewell(const Picture& farewell, std::FILE* stream) override {
    return WriteFarewellText(farewell, stream);
  }
};

}  // namespace

Result<RunEnd> RunHeadless(const Options& options) {
  const HostSignals signals;
  Session session(options, std::make_unique<DiskFiles>(options), LoadKeySource);
  if (Status opened = session.Open(HostNamed("headless").Row().clock); !opened)
    return tl::unexpected(opened.error());
  HeadlessHost host;
  const PcSettings settings{options.refreshHz.value_or(kDefaultRefreshHz), options.uncapped};
  const DemoEnd end = session.Run(host, settings);
  return session.Finish(host, end);
}

}  // namespace orbilux
