// What Chromium's processes and their threads cost, from /proc: the
// benchmarks of the page sample it before and after a run.
import { readdirSync, readFileSync } from 'node:fs';

export const kTicksPerSecond = 100;  // /proc's clock ticks (USER_HZ)

function ticksOf(stat) {
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
}

// CPU ticks (user + system) of each process under `root`, by Chromium's
// process type; with `threadsOf` (a process type), also those of each
// thread of the processes of that type, by the thread's name, as
// threads[name].
export function cpuByType(root, threadsOf = null) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const { ppid, ticks } = ticksOf(readFileSync(`/proc/${name}/stat`, 'utf8'));
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push({ pid: Number(name), ticks });
    } catch {
      // gone meanwhile
    }
  }
  const totals = {};
  const threads = {};
  const addThreads = (pid) => {
    let tasks = [];
    try {
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch {
      return;  // gone meanwhile
    }
    for (const task of tasks) {
      try {
        const stat = readFileSync(`/proc/${pid}/task/${task}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        threads[name] = (threads[name] || 0) + ticksOf(stat).ticks;
      } catch {
        // gone meanwhile
      }
    }
  };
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
      if (type === threadsOf) addThreads(child.pid);
      walk(child.pid);
    }
  };
  walk(root);
  if (threadsOf !== null) totals.threads = threads;
  return totals;
}

// The share of one core that processes of `type` took between two samples
// of cpuByType taken `seconds` apart.
export function coreShare(before, after, type, seconds) {
  return (100 * ((after[type] || 0) - (before[type] || 0))) / kTicksPerSecond / seconds;
}

// The share of one core each thread of the sampled type took between two
// samples, the busiest first: [[name, share], ...].
export function threadShares(before, after, seconds) {
  const shares = [];
  for (const [name, ticks] of Object.entries(after.threads || {})) {
    const was = (before.threads || {})[name] || 0;
    shares.push([name, (100 * (ticks - was)) / kTicksPerSecond / seconds]);
  }
  return shares.sort((a, b) => b[1] - a[1]);
}
