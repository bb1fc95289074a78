#include "hosts/headless/headless_host.h"

#include <memory>

#include "host/stop_signals.h"
#include "outputs/flight_link.h"
#include "session/session.h"
#include "session/virtual_clock_host.h"
#include "session_files/disk_files.h"

namespace orbilux {
namespace {

// The virtual clock, stopped between frames by a stop signal as the other
// hosts are: the outputs are completed and put in place, then the program
// ends by the signal.
class HeadlessHost final : public VirtualClockHost {
 public:
  bool StopRequested() const override { return StopSignalled(); }
  int StopSignal() const override { return StopSignalCaught(); }
};

}  // namespace

Result<RunEnd> RunHeadless(const Options& options) {
  const StopSignals signals;
  Session session(options, std::make_unique<DiskFiles>(options), LoadKeySource);
  if (Status opened = session.Open(true); !opened) return tl::unexpected(opened.error());
  HeadlessHost host;
  const PcSettings settings{options.refreshHz.value_or(kDefaultRefreshHz), options.uncapped};
  const DemoEnd end = session.Run(host, settings);
  return session.Finish(host, end);
}

}  // namespace orbilux
