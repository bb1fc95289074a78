/*
 * Runs one session on a virtual clock: the session opens first, and a failure there is returned
 * before any frame runs, otherwise the way the run ended is handed to Finish, whose result goes
 * back to the caller.
 */
#include "platform/headless/headless_host.h"

#include <memory>

#include "session/disk_files.h"
#include "session/session.h"
#include "session/virtual_clock_host.h"

namespace orbilux {

Result<RunEnd> RunHeadless(const Options& options) {
  Session session(options, std::make_unique<DiskFiles>(options));
  if (Status opened = session.Open(true); !opened) return tl::unexpected(opened.error());
  VirtualClockHost host;
  const PcSettings settings{options.refreshHz.value_or(kDefaultRefreshHz), options.uncapped};
  const DemoEnd end = session.Run(host, settings);
  return session.Finish(host, end);
}

}  // namespace orbilux
