// What the program asks of the operating system beyond standard C++: one
// function for each call that POSIX and Windows make differently, with a POSIX
// side (os_posix.cpp) and a Win32 side (os_win32.cpp). They stand for the
// system calls they replace and fail like them: -1 or false with errno set,
// or an errno value returned, so the callers' messages stay as they were.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orbilux::os {

// Whether a backslash separates a path's folders, as on Windows, or is a
// character of a name, as on POSIX systems.
#ifdef _WIN32
inline constexpr bool kBackslashSeparates = true;
#else
inline constexpr bool kBackslashSeparates = false;
#endif

// Whether the program's file carries its icon at every size, which the system
// shows on its windows (Windows' resources, the icon numbered 1).
#ifdef _WIN32
inline constexpr bool kIconInProgramFile = true;
#else
inline constexpr bool kIconInProgramFile = false;
#endif

// Whether the system has the POSIX terminal the terminal host draws on;
// Windows' console is none.
#ifdef _WIN32
inline constexpr bool kPosixTerminal = false;
#else
inline constexpr bool kPosixTerminal = true;
#endif

// --- Standard streams

// At start: a standard stream the program was started without is held by the
// null device, opened for reading only, so writes to it fail as they should
// and no file the run opens takes its number. On Windows the streams are
// binary, and a program without a console writes to its parent's console,
// where there is one, through the streams that were not redirected; what it
// prints there ends its lines as the console's do (CR LF), while standard
// input is read as it is.
void HoldStandardStreams();
// Bytes written to `fd` go out as they are, as on POSIX systems: on Windows,
// where standard output and error start out as text (a CR before each LF), a
// file written to standard output is switched to binary by its writer.
void WriteBytesAsTheyAre(int fd);
// The null device opened for writing, not inherited; -1 and errno.
int OpenNullDevice();
// A copy of `fd` numbered 3 or above, not inherited; -1 and errno.
int DuplicateDescriptor(int fd);
// Makes `fd` (0, 1 or 2) the same file as `from`, as dup2 does; -1 and errno.
int ReplaceStandardStream(int from, int fd);

// --- Time

// Monotonic time in nanoseconds, from an arbitrary origin.
int64_t MonotonicNanos();
// CPU time the process has used, user and system, in nanoseconds.
int64_t ProcessCpuNanos();
// Sleeps until MonotonicNanos() reaches `deadline`, to well below a
// millisecond. False when a signal cut it short.
bool SleepUntil(int64_t deadline);
// `when` in the local time zone.
std::tm LocalTime(std::time_t when);

// --- Files

// Who a file is: on POSIX its device and inode; on Windows its volume's
// serial number and its file index (stat's inode is 0 there).
struct FileId {
  uint64_t volume = 0;
  uint64_t file = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

enum class FileKind { Regular, Folder, Pipe, Device, Socket, Other };

struct FileFacts {
  FileKind kind = FileKind::Other;
  FileId id;                 // for regular files and folders
  unsigned permissions = 0;  // POSIX's mode bits; 0 on Windows
  uint64_t size = 0;         // a regular file's, as told
  bool nullDevice = false;   // /dev/null, or NUL on Windows
};

// What a path names (a link followed), or nothing with errno set (ENOENT
// where there is no such file).
std::optional<FileFacts> PathFacts(const std::string& path);
// What an open descriptor is, or nothing with errno set.
std::optional<FileFacts> DescriptorFacts(int fd);
// Whether `fd` is open and may be written.
bool OpenForWriting(int fd);
// `path` opened for reading, not inherited; on POSIX without blocking, so
// that a named pipe without a writer opens at once. -1 and errno.
int OpenForReading(const std::string& path);
// Waits until `fd`, which would have blocked, has something to read (or its
// end, or an error), or a stop signal came.
void AwaitInput(int fd);

// The folder a path is in and its last part ("x" -> ".", "x"). Windows takes
// both '/' and '\' and keeps a drive's root ("C:\x" -> "C:\", "x").
void SplitPath(std::string_view path, std::string& folder, std::string& name);
// The full path of an existing file, links resolved; empty when not found.
std::string FullPath(const std::string& path);
// `name` in `folder`, joined by the system's separator (a backslash on Windows)
// unless `folder` ends in one already.
std::string JoinPath(std::string_view folder, std::string_view name);
// Where the last separator of `path` is (Windows has two), or npos.
size_t LastSeparator(std::string_view path);
// Whether anything, a dangling link too, has the name `path`; errno when not.
bool NameTaken(const std::string& path);
// Where a write to `path` lands when `path` is a link that points at nothing
// yet: the name it points at, through every link (a relative one from the
// link's folder); `path` itself when it is no such link.
std::string DanglingLinkEnd(const std::string& path);
// `name` as names are compared in `folder`: as it is where names differ by
// case; with its letters folded where the folder ignores case (Windows; a
// case-insensitive folder on Linux); on Windows without the trailing dots
// and spaces it drops.
std::string NameAsCompared(const std::string& folder, std::string_view name);
// Whether this user may make files in `folder`; errno when not.
bool MayWriteIn(const std::string& folder);

// A new file beside `target` that no one else has (".NAME.XXXXXX" in its
// folder), open for reading and writing and not inherited, with `permissions` or, when
// none, those a new file gets. Its name goes to `temporary`; -1 and errno.
int CreateBeside(const std::string& target, std::optional<unsigned> permissions,
                 std::string& temporary);
// A new file `path` that did not exist before (no other run has the name),
// readable by all; -1 and errno (EEXIST when it was there).
int CreateExclusive(const std::string& path);
// An existing file that is not a regular one (a device, a pipe) opened for
// writing in place; -1 and errno.
int OpenForWritingInPlace(const std::string& path);
// What was written to `fd` on the disk. 0 or the errno.
int FlushToDisk(int fd);
// A shared library by its file name (dlopen; LoadLibrary), kept loaded;
// null where it cannot be, SharedLibraryError saying why.
void* OpenSharedLibrary(const char* name);
// A function of a library OpenSharedLibrary gave; null where it has none.
void* SharedLibrarySymbol(void* library, const char* name);
std::string SharedLibraryError();
// Writes all of `bytes` at `offset` of the file `fd` (made by CreateBeside),
// whatever its position. 0 or the errno.
int WriteAllAt(int fd, const void* bytes, size_t count, int64_t offset);
// Reads up to `count` bytes at `offset` of the file `fd` (made by
// CreateBeside): the count read, 0 at its end, -1 and errno.
int64_t ReadAt(int fd, void* bytes, size_t count, int64_t offset);
// Puts `from` in the place of `to` in one step, replacing a `to` that exists.
// 0 or the errno.
int MoveIntoPlace(const std::string& from, const std::string& to);
// Gives the file `from` the name `to` only if no file has it: 0, EEXIST when
// one has, or another errno. No file is ever replaced.
int MoveToFreeName(const std::string& from, const std::string& to);

// --- Where a user's files go

enum class UserFolderKind {
  Settings,  // POSIX: XDG_CONFIG_HOME or ~/.config; Windows: %APPDATA%
  State,     // POSIX: XDG_STATE_HOME or ~/.local/state; Windows: %LOCALAPPDATA%
  Pictures,  // POSIX: XDG_PICTURES_DIR or ~/Pictures; Windows: the Pictures folder
};
// The program's own folder ("orbilux") in the user's folder of that kind;
// empty when that is not known.
std::string UserFolder(UserFolderKind kind);
// What a message suggests where UserFolder(kind) is not known, before "use
// the option that names one": the variable it is found from on POSIX.
#ifdef _WIN32
inline constexpr std::string_view kUserFolderRemedy = "";
#else
inline constexpr std::string_view kUserFolderRemedy = "set HOME or ";
#endif
// The file `name` in UserFolder(kind); empty when that is.
std::string UserFile(UserFolderKind kind, std::string_view name);
// UserFile(kind, name) as --help names it for people, the way this system
// writes it: "$XDG_CONFIG_HOME/orbilux/NAME, else ~/.config/orbilux/NAME" on
// POSIX, "%APPDATA%\orbilux\NAME" on Windows. An empty `name` names the folder.
std::string UserFileText(UserFolderKind kind, std::string_view name);

// --- The desktop

// Sets the environment variable `name` to `value` unless it is set.
void SetEnvironmentDefault(const char* name, const char* value);

// Whether a display to open a window on is named (DISPLAY, WAYLAND_DISPLAY);
// Windows always has its desktop.
bool DisplayNamed();
// Whether this user may draw with a GPU: a DRI device open to them; on
// Windows, a primary display adapter other than the basic display driver.
bool GpuReachable();

// --- Stop signals

// Until EndStopSignals, what asks a program to end (SIGINT, SIGTERM, SIGHUP,
// and SIGPIPE, which a write to a reader that went away raises; on Windows
// Ctrl+C as SIGINT, Ctrl+Break as SIGBREAK and closing the console, logging
// off or shutting down as SIGTERM) is only noted (StopSignalPending). On
// POSIX systems each signal that came, these and the `heard` ones a host
// answers itself (the terminal's SIGWINCH, SIGTSTP, SIGCONT), is also put
// on one self-pipe: SignalWakeFd is readable while TakeSignal has one to
// give. A write to a reader that went away fails with EPIPE. A signal the
// program was started with ignored (nohup's SIGHUP) stays ignored.
inline constexpr size_t kMostHeardSignals = 4;
void BeginStopSignals(std::span<const int> heard = {});
void EndStopSignals();
// The first stop signal that came since BeginStopSignals, or 0: a read that
// waits on input (a key script on standard input) gives up once one came.
int StopSignalPending();
// Readable once a signal came, until TakeSignal has taken them all; -1 on
// Windows.
int SignalWakeFd();
// The next signal that came (stop signals among them), or 0 once none is
// left.
int TakeSignal();
// The signal a write to a reader that went away stands for: SIGPIPE; on
// Windows, which has none, its POSIX number, so that the status tells it.
#ifdef _WIN32
inline constexpr int kReaderGoneSignal = 13;
#else
inline constexpr int kReaderGoneSignal = SIGPIPE;
#endif
// Whether a write that just failed with `error` found its reader gone: EPIPE;
// on Windows also the runtime's EINVAL for a pipe closed or being closed.
bool ReaderGone(int error);
// Ends the process by `signal` as it would have ended had the signal not been
// caught (whoever sent it sees it: a shell stops its script after Ctrl-C);
// returns 128 + its number, the shell's way of telling it, should the process
// outlive it. Windows has no such end: the status alone tells it.
int EndBySignal(int signal);

}  // namespace orbilux::os
