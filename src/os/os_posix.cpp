// The operating system's services on POSIX systems (Linux, the BSDs).
#include <dirent.h>
#include <dlfcn.h>
#ifdef __linux__
#include <linux/fs.h>
#endif
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/user_folder.h"
#include "os/os.h"

namespace orbilux::os {

namespace {

// Serves os.h with POSIX calls, mostly one per function, and passes failures on as errno left set
// or as a returned errno value. The path functions share SplitPath and JoinPath. The signal
// functions share the state below: BeginStopSignals makes the pipe and installs the handlers,
// these write signal numbers into the pipe and set flags, and TakeSignal and StopSignalPending
// read them outside the handlers. EndStopSignals puts back the actions BeginStopSignals saved, so
// the two belong in that order.
constexpr int64_t kNanosPerSecond = 1'000'000'000;

// Shared by PathFacts and DescriptorFacts, so a path and an open descriptor of the same file give
// equal ids.
FileFacts FactsOf(const struct stat& st) {
  FileFacts facts;
  facts.kind = S_ISREG(st.st_mode)                          ? FileKind::Regular
               : S_ISDIR(st.st_mode)                        ? FileKind::Folder
               : S_ISFIFO(st.st_mode)                       ? FileKind::Pipe
               : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? FileKind::Device
               : S_ISSOCK(st.st_mode)                       ? FileKind::Socket
                                                            : FileKind::Other;
  facts.id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  // Drops the file type and keeps the permission bits with set-user-ID, set-group-ID and sticky:
  // 0100644 becomes 0644.
  facts.permissions = static_cast<unsigned>(st.st_mode & 07777);
  facts.size = static_cast<uint64_t>(st.st_size);
  // The null device is known by its device number, not its name, so a descriptor or another node
  // for it counts too.
  if (S_ISCHR(st.st_mode)) {
    struct stat null {};
    facts.nullDevice =
        stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && null.st_rdev == st.st_rdev;
  }
  return facts;
}

int gWake[2] = {-1, -1};  // the self-pipe: read end, write end
// The first stop signal's number, 0 while none came. A handler may write only such a type safely
// while the program reads it.
volatile sig_atomic_t gPending = 0;
// Set after a handler wrote its byte: the pipe is read only then.
volatile sig_atomic_t gWoken = 0;
// Runs inside a handler, so it only calls write, which a handler may do. The pipe does not block:
// when it is full the byte is dropped instead of the handler hanging. The flag is set after the
// byte, so a reader that sees the flag can find the byte.
void Wake(int signal) {
  const auto byte = static_cast<unsigned char>(signal);
  if (gWake[1] >= 0) {
    [[maybe_unused]] const ssize_t ignored = write(gWake[1], &byte, 1);
  }
  gWoken = 1;
}
extern "C" void OnStopSignal(int signal) {
  // The handler may run between a failed call and the look at its errno, which write could change.
  const int savedErrno = errno;
  if (gPending == 0) gPending = signal;
  Wake(signal);
  errno = savedErrno;
}
// Leaves gPending alone, so a heard signal does not make StopSignalPending report a stop or end
// the wait in AwaitInput.
extern "C" void OnHeardSignal(int signal) {
  const int savedErrno = errno;
  Wake(signal);
  errno = savedErrno;
}
constexpr std::array<int, 4> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
// Entry i belongs to kStopSignals[i]; gOldHeard pairs with gHeard the same way, up to gHeardCount.
std::array<struct sigaction, kStopSignals.size()> gOldActions{};
std::array<int, kMostHeardSignals> gHeard{};
size_t gHeardCount = 0;
std::array<struct sigaction, kMostHeardSignals> gOldHeard{};

}  // namespace

// open gives the lowest free number, so going up from 0 it normally lands on the missing stream
// itself: with 0 open and 1 closed it returns 1 and nothing has to be copied.
void HoldStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    const int held = open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

void WriteBytesAsTheyAre(int /*fd*/) {}

int OpenNullDevice() { return open("/dev/null", O_WRONLY | O_CLOEXEC); }

int DuplicateDescriptor(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 3); }

int ReplaceStandardStream(int from, int fd) { return dup2(from, fd) < 0 ? -1 : 0; }

int64_t MonotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Widened before multiplying, so a narrower time_t cannot overflow.
  return int64_t{now.tv_sec} * kNanosPerSecond + now.tv_nsec;
}

int64_t ProcessCpuNanos() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto nanos = [](const timeval& t) {
    return int64_t{t.tv_sec} * kNanosPerSecond + int64_t{t.tv_usec} * 1000;
  };
  return nanos(usage.ru_utime) + nanos(usage.ru_stime);
}

// The deadline is absolute, so time lost before the call does not lengthen the sleep:
// 1'500'000'000 becomes 1 s and 500'000'000 ns.
bool SleepUntil(int64_t deadline) {
  const timespec until{static_cast<time_t>(deadline / kNanosPerSecond),
                       static_cast<long>(deadline % kNanosPerSecond)};
  // clock_nanosleep returns its error instead of setting errno. Only EINTR gives false.
  return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != EINTR;
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

std::optional<FileFacts> PathFacts(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return FactsOf(st);
}

std::optional<FileFacts> DescriptorFacts(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return FactsOf(st);
}

bool OpenForWriting(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  // The access mode is a value within the flags, not a bit of its own, so it is masked out before
  // comparing. A closed descriptor gives -1 and so false.
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

int OpenForReading(const std::string& path) {
  // O_NONBLOCK stays on the descriptor: a read with nothing there yet fails with EAGAIN, and
  // AwaitInput does the waiting. O_NOCTTY keeps a terminal opened here from becoming the
  // controlling one.
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

void AwaitInput(int fd) {
  pollfd in{fd, POLLIN, 0};
  // poll is interrupted even by handlers installed with SA_RESTART, so a heard signal leads to
  // another wait and a stop signal ends it.
  while (poll(&in, 1, -1) < 0 && errno == EINTR && gPending == 0) {
  }
}

// "a/b" gives "a" and "b", "/x" gives "/" and "x", "a/" gives "a" and an empty name. `path` must
// not view `folder` or `name`: `folder` is overwritten before the last part is copied.
void SplitPath(std::string_view path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind('/');
  const std::string_view folderPart = slash == std::string_view::npos
                                          ? std::string_view(".")
                                          : path.substr(0, slash == 0 ? 1 : slash);
  folder.assign(folderPart.data(), folderPart.size());
  const std::string_view namePart = slash == std::string_view::npos ? path : path.substr(slash + 1);
  name.assign(namePart.data(), namePart.size());
}

std::string FullPath(const std::string& path) {
  std::array<char, PATH_MAX> resolved{};
  return realpath(path.c_str(), resolved.data()) != nullptr ? std::string(resolved.data())
                                                            : std::string();
}

// An empty folder gives the name alone, not one at the root: "" and "x" make "x", "/" and "x" make
// "/x".
std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

size_t LastSeparator(std::string_view path) { return path.rfind('/'); }

bool NameTaken(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

std::string DanglingLinkEnd(const std::string& path) {
  std::string end = path;
  // As many links as the system itself follows in one path.
  constexpr int kMostLinks = 40;
  // With "d/a" linking to a missing "b", the first pass turns "d/a" into "d/b", and the second
  // finds nothing there and returns it. A ring of links ends at the bound.
  for (int i = 0; i < kMostLinks; ++i) {
    struct stat st {};
    if (lstat(end.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return end;
    if (stat(end.c_str(), &st) == 0) return path;  // it points at a file
    std::array<char, PATH_MAX> target{};
    const ssize_t length = readlink(end.c_str(), target.data(), target.size() - 1);
    if (length <= 0) return end;
    std::string next(target.data(), static_cast<size_t>(length));
    // `next` is not empty here, since a length of 0 returned above.
    if (next.front() != '/') {
      std::string folder, name;
      SplitPath(end, folder, name);
      next = JoinPath(folder, next);
    }
    end = std::move(next);
  }
  return end;
}

std::string NameAsCompared(const std::string& folder, std::string_view name) {
  std::string compared(name);
#if defined(__linux__) && defined(FS_CASEFOLD_FL)
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  long flags = 0;  // NOLINT(google-runtime-int): the ioctl's type
  // A folder that cannot be opened, or a file system that does not tell its flags, leaves the name
  // as it is.
  const bool folds = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL);
  if (fd >= 0) close(fd);
  if (folds) {
    for (char& c : compared) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
#else
  static_cast<void>(folder);
#endif
  return compared;
}

bool MayWriteIn(const std::string& folder) { return access(folder.c_str(), W_OK) == 0; }

// The file is made in the target's own folder so that MoveIntoPlace can rename it within one file
// system. "a/b" gives "a/.b.XXXXXX", the last six characters replaced by mkostemp.
int CreateBeside(const std::string& target, std::optional<unsigned> permissions,
                 std::string& temporary) {
  std::string folder, name;
  SplitPath(target, folder, name);
  temporary = folder + "/." + name + ".XXXXXX";
  // mkostemp writes the name it chose into its argument, so it needs a writable, terminated copy.
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  temporary.assign(pattern.data());
  if (!permissions) {
    // The mask can only be read by setting another, so it is put back at once. With a mask of 022
    // a new file gets 0644.
    const mode_t mask = umask(0);
    umask(mask);
    permissions = 0666 & ~mask;
  }
  // mkostemp makes the file for its owner alone, and fchmod is not subject to the mask. On failure
  // the file is removed, and errno is kept over close and unlink, which may change it.
  if (fchmod(fd, static_cast<mode_t>(*permissions)) != 0) {
    const int error = errno;
    close(fd);
    unlink(temporary.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

int CreateExclusive(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

int OpenForWritingInPlace(const std::string& path) {
  // Without O_CREAT a missing path fails with ENOENT instead of becoming a regular file.
  return open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
}

int FlushToDisk(int fd) { return fsync(fd) == 0 ? 0 : errno; }

// RTLD_NOW resolves the library's symbols at once, so a missing one fails here and not at a later
// call.
void* OpenSharedLibrary(const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); }

void* SharedLibrarySymbol(void* library, const char* name) { return dlsym(library, name); }

std::string SharedLibraryError() {
  // dlerror forgets the error once told, so a second call in a row gives the fallback text.
  const char* why = dlerror();
  return why != nullptr ? why : "no reason given";
}

// pwrite may take only part: if 4 of 10 bytes go out, the next turn writes 6 at `offset` + 4.
// EINTR is retried because the stop handlers interrupt calls.
int WriteAllAt(int fd, const void* bytes, size_t count, int64_t offset) {
  const auto* from = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t written = pwrite(fd, from, count, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    from += written;
    count -= static_cast<size_t>(written);
    offset += written;
  }
  return 0;
}

// May return fewer bytes than asked for before the end, so a caller that needs them all must go on
// reading.
int64_t ReadAt(int fd, void* bytes, size_t count, int64_t offset) {
  for (;;) {
    const ssize_t read = pread(fd, bytes, count, static_cast<off_t>(offset));
    if (read >= 0 || errno != EINTR) return read;
  }
}

int MoveIntoPlace(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int MoveToFreeName(const std::string& from, const std::string& to) {
  // A link fails where the name is taken: no other file is replaced.
  if (link(from.c_str(), to.c_str()) == 0) {
    // For a moment the file has both names. Once the link exists the move counts as done, whatever
    // unlink returns.
    unlink(from.c_str());
    return 0;
  }
  // Other errors go on to the rename, whose errno is then the one returned unless the name is
  // taken.
  if (errno == EEXIST) return EEXIST;
  // A file system without links: a name nobody has is taken by renaming.
  if (NameTaken(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string UserFolder(UserFolderKind kind) {
  const char* home = std::getenv("HOME");
  switch (kind) {
    case UserFolderKind::Settings:
      // Qualified because the plain name would find the one-argument function of this namespace.
      return orbilux::UserFolder(std::getenv("XDG_CONFIG_HOME"), home, ".config");
    case UserFolderKind::State:
      return orbilux::UserFolder(std::getenv("XDG_STATE_HOME"), home, ".local/state");
    case UserFolderKind::Pictures:
      return orbilux::UserFolder(std::getenv("XDG_PICTURES_DIR"), home, "Pictures");
  }
  return {};
}

std::string UserFile(UserFolderKind kind, std::string_view name) {
  const std::string folder = UserFolder(kind);
  // An empty folder must stay empty: JoinPath would make a name in the current folder of it.
  return folder.empty() ? folder : JoinPath(folder, name);
}

// Does not read the environment. The variables and folders repeat those of UserFolder and must
// change with them.
std::string UserFileText(UserFolderKind kind, std::string_view name) {
  std::string_view variable = "XDG_CONFIG_HOME";
  std::string_view home = ".config";
  if (kind == UserFolderKind::State) {
    variable = "XDG_STATE_HOME";
    home = ".local/state";
  } else if (kind == UserFolderKind::Pictures) {
    variable = "XDG_PICTURES_DIR";
    home = "Pictures";
  }
  std::string file = "/orbilux";
  if (!name.empty()) file.append("/").append(name);
  std::string text = "$";
  text.append(variable).append(file).append(", else ~/").append(home).append(file);
  return text;
}

// The 0 forbids overwriting; a variable set to an empty value counts as set.
void SetEnvironmentDefault(const char* name, const char* value) { setenv(name, value, 0); }

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // An empty variable names no display.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

bool GpuReachable() {
  constexpr const char* kDriDirectory = "/dev/dri";
  DIR* directory = opendir(kDriDirectory);
  if (directory == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    // Other entries, such as "." and "by-path", are passed over; one matching node this user can
    // both read and write is enough.
    if (!name.starts_with("renderD") && !name.starts_with("card")) continue;
    const std::string path = std::string(kDriDirectory) + "/" + entry->d_name;
    if (access(path.c_str(), R_OK | W_OK) == 0) {
      found = true;
      break;
    }
  }
  closedir(directory);
  return found;
}

void BeginStopSignals(std::span<const int> heard) {
  // Made once and kept: a handler may still be running when a run ends.
  if (gWake[0] < 0 && pipe2(gWake, O_NONBLOCK | O_CLOEXEC) != 0) gWake[0] = gWake[1] = -1;
  // Whatever an earlier run left in the pipe.
  unsigned char bytes[64];
  // The read end does not block, so an empty pipe ends the loop. Pipe and flags are cleared before
  // the handlers go in; later, a signal that had just come would be lost.
  while (gWake[0] >= 0 && read(gWake[0], bytes, sizeof bytes) > 0) {
  }
  gWoken = 0;
  gPending = 0;
  struct sigaction action {};
  // No SA_RESTART: a blocked call returns with EINTR, so the run can look at StopSignalPending.
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kStopSignals.size(); ++i) {
    // Only asks for the old action, so an ignored signal is never caught in between. It is saved
    // even when skipped, because EndStopSignals puts back the whole list.
    sigaction(kStopSignals[i], nullptr, &gOldActions[i]);
    // An ignored SIGPIPE is taken all the same: a write to a reader that
    // went away fails either way, and the run ends by it.
    if (gOldActions[i].sa_handler == SIG_IGN && kStopSignals[i] != SIGPIPE) continue;
    sigaction(kStopSignals[i], &action, nullptr);
  }
  // What a host answers itself interrupts no call: it is only noted.
  struct sigaction noted {};
  noted.sa_handler = OnHeardSignal;
  sigemptyset(&noted.sa_mask);
  noted.sa_flags = SA_RESTART;
  // Signals beyond kMostHeardSignals are left out.
  gHeardCount = std::min(heard.size(), gHeard.size());
  for (size_t i = 0; i < gHeardCount; ++i) {
    gHeard[i] = heard[i];
    sigaction(gHeard[i], &noted, &gOldHeard[i]);
  }
}

// The pipe and gPending stay as they are, so the signal that ended the run can still be asked for
// afterwards.
void EndStopSignals() {
  for (size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], &gOldActions[i], nullptr);
  }
  for (size_t i = 0; i < gHeardCount; ++i) sigaction(gHeard[i], &gOldHeard[i], nullptr);
  gHeardCount = 0;
}

int StopSignalPending() { return gPending; }

int SignalWakeFd() { return gWake[0]; }

// Once the pipe is found empty the flag is cleared, and the pipe read once
// more for a byte written just before that.
int TakeSignal() {
  if (gWoken == 0 || gWake[0] < 0) return 0;
  unsigned char byte = 0;
  if (read(gWake[0], &byte, 1) == 1) return byte;
  // A byte written after the failed read but before this line has its flag wiped here. The second
  // read finds it and sets the flag again; a later one sets the flag itself.
  gWoken = 0;
  if (read(gWake[0], &byte, 1) != 1) return 0;
  gWoken = 1;
  return byte;
}

bool ReaderGone(int error) { return error == EPIPE; }

// The default action must be back before raise, or the handler would catch the signal again.
// Unblocking matters too, since a blocked signal would only stay pending.
int EndBySignal(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  // Reached where the default action does not end the process; SIGINT, number 2, would give 130.
  return 128 + signal;
}

}  // namespace orbilux::os
