// What Chromium's processes cost, from /proc: the benchmarks of the page
// sample it before and after a run.
import { readdirSync, readFileSync } from 'node:fs';

export const kTicksPerSecond = 100;  // /proc's clock ticks (USER_HZ)

// CPU ticks (user + system) of each process under `root`, by Chromium's
// process type.
export function cpuByType(root) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(fields[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push({ pid: Number(name), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // gone meanwhile
    }
  }
  const totals = {};
  const walk = (pid) => {
    for (const child of children.get(pid) || []) {
      let type = 'other';
      try {
        const match = /--type=([a-z-]+)/.exec(readFileSync(`/proc/${child.pid}/cmdline`, 'utf8'));
        if (match) type = match[1];
      } catch {
        // gone meanwhile
      }
      totals[type] = (totals[type] || 0) + child.ticks;
      walk(child.pid);
    }
  };
  walk(root);
  return totals;
}

// The share of one core that processes of `type` took between two samples
// of cpuByType taken `seconds` apart.
export function coreShare(before, after, type, seconds) {
  return (100 * ((after[type] || 0) - (before[type] || 0))) / kTicksPerSecond / seconds;
}
