// The operating system's services on Windows. Names are narrow strings in
// the active code page (UTF-8 by the program's manifest), as the C runtime
// takes them; they are widened for the calls that take UTF-16.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
// windows.h first: the others build on its types.
#include <windows.h>
//
#include <knownfolders.h>
#include <shlobj.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "os/os.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace orbilux::os {

namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;
constexpr int64_t kNanosPerTick = 100;  // FILETIME's and the timers' unit

std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

// The errno that a POSIX call would have set for a Win32 error.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    default: return EIO;
  }
}

int LastErrno() { return ErrnoOf(GetLastError()); }

bool UsableHandle(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         reinterpret_cast<intptr_t>(handle) != -2;  // the runtime's "no console"
}

// The runtime gives its descriptors' handles as integers.
HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
}

std::optional<FileFacts> FactsOfHandle(HANDLE handle) {
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
    errno = LastErrno();
    return std::nullopt;
  }
  FileFacts facts;
  if (type == FILE_TYPE_PIPE) facts.kind = FileKind::Pipe;
  if (type == FILE_TYPE_CHAR) facts.kind = FileKind::Device;  // a console, the null device
  if (type != FILE_TYPE_DISK) return facts;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle, &info) == 0) {
    errno = LastErrno();
    return std::nullopt;
  }
  facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder
                                                                       : FileKind::Regular;
  facts.id = {info.dwVolumeSerialNumber,
              (uint64_t{info.nFileIndexHigh} << 32) | uint64_t{info.nFileIndexLow}};
  facts.size = (uint64_t{info.nFileSizeHigh} << 32) | uint64_t{info.nFileSizeLow};
  return facts;
}

// A handle that only asks about the file (folders too), links followed.
HANDLE OpenToAsk(const std::string& path) {
  return CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A file opened by the runtime, binary and not inherited.
int OpenRuntimeFile(const std::string& path, int flags) {
  return _wopen(Widen(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

// Where one of the standard streams goes when the program was started
// without it: the parent's console where there is one, else the null device
// (read only, so writes fail).
void HoldStream(int fd, bool console) {
  const bool input = fd == 0;
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (console) {
    handle = CreateFileW(input ? L"CONIN$" : L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  const bool onConsole = handle != INVALID_HANDLE_VALUE;
  if (!onConsole) {
    handle = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE) return;
  // The handle's own access decides what may be done with it.
  const int opened = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
  if (opened < 0) {
    CloseHandle(handle);
    return;
  }
  if (opened != fd) {
    _dup2(opened, fd);
    _close(opened);
  }
  static constexpr DWORD kWhich[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  SetStdHandle(kWhich[fd], HandleOf(fd));
  // msvcrt gives up a stream whose handle was missing at start (its
  // descriptor becomes -2, and freopen refuses it): it gets its own back.
  FILE* stream = fd == 0 ? stdin : fd == 1 ? stdout : stderr;
#ifndef _UCRT
  if (_fileno(stream) < 0) stream->_file = fd;
#else
  if (_fileno(stream) < 0)
    _wfreopen(onConsole ? (input ? L"CONIN$" : L"CONOUT$") : L"NUL",
              input || !onConsole ? L"rb" : L"wb", stream);
#endif
}

std::atomic<int> gPending = 0;  // set by the console's thread

void Stop(int signal) {
  int none = 0;
  gPending.compare_exchange_strong(none, signal);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT: Stop(SIGINT); return TRUE;
    case CTRL_BREAK_EVENT: Stop(SIGBREAK); return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // Windows ends the process once this returns: the run gets the few
      // seconds it allows to finish its files and exit by itself.
      Stop(SIGTERM);
      Sleep(4500);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

void HoldStandardStreams() {
  bool missing[3] = {};
  for (int fd = 0; fd <= 2; ++fd) missing[fd] = !UsableHandle(HandleOf(fd));
  // The parent's console, where there is one, also brings its Ctrl+C,
  // Ctrl+Break and closing to the program, redirected or not.
  const bool console = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (missing[fd]) HoldStream(fd, console);
  }
  // Standard input is read as it is (no end at Ctrl+Z, CR LF left to the
  // key script's reader); what is printed for people ends its lines as the
  // console's do, and a file written to standard output is made binary by
  // its writer (WriteBytesAsTheyAre).
  _setmode(0, _O_BINARY);
  _setmode(1, _O_TEXT);
  _setmode(2, _O_TEXT);
  // Messages go out as they are written, as on POSIX systems, even to a file.
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

void WriteBytesAsTheyAre(int fd) {
  if (fd == 1) std::fflush(stdout);
  _setmode(fd, _O_BINARY);
}

int OpenNullDevice() { return OpenRuntimeFile("NUL", _O_WRONLY); }

int DuplicateDescriptor(int fd) {
  HANDLE copy = nullptr;
  const HANDLE process = GetCurrentProcess();
  if (DuplicateHandle(process, HandleOf(fd), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS) ==
      0) {
    errno = LastErrno();
    return -1;
  }
  const int opened = _open_osfhandle(reinterpret_cast<intptr_t>(copy), 0);
  if (opened < 0) CloseHandle(copy);
  return opened;
}

int ReplaceStandardStream(int from, int fd) {
  if (_dup2(from, fd) != 0) return -1;
  static constexpr DWORD kWhich[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  if (fd >= 0 && fd <= 2) SetStdHandle(kWhich[fd], HandleOf(fd));
  return 0;
}

int64_t MonotonicNanos() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const int64_t count = now.QuadPart;
  return count / frequency * kNanosPerSecond + count % frequency * kNanosPerSecond / frequency;
}

int64_t ProcessCpuNanos() {
  FILETIME created{}, ended{}, kernel{}, user{};
  if (GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user) == 0) return 0;
  const auto ticks = [](const FILETIME& t) {
    return static_cast<int64_t>((uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) * kNanosPerTick;
}

bool SleepUntil(int64_t deadline) {
  // A high-resolution timer where Windows has one (10 since 1803), else the
  // plain one at the finest period the system timer allows.
  thread_local const HANDLE timer = [] {
    HANDLE made = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                         TIMER_ALL_ACCESS);
    if (made == nullptr) {
      timeBeginPeriod(1);
      made = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    }
    return made;
  }();
  for (int64_t left = deadline - MonotonicNanos(); left > 0; left = deadline - MonotonicNanos()) {
    LARGE_INTEGER due{};
    due.QuadPart = -((left + kNanosPerTick - 1) / kNanosPerTick);  // negative: relative
    if (timer == nullptr || SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) == 0) {
      Sleep(static_cast<DWORD>((left + 999'999) / 1'000'000));
      continue;
    }
    WaitForSingleObject(timer, INFINITE);
  }
  return true;
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_s(&local, &when);
  return local;
}

// Whether `path` names the null device: NUL, in any case, in any folder, with
// any extension ("C:\\x\\nul.txt" is NUL too).
bool NamesNullDevice(std::string_view path) {
  const size_t separator = path.find_last_of("/\\:");
  std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  name = name.substr(0, name.find('.'));
  return name.size() == 3 && (name[0] | 0x20) == 'n' && (name[1] | 0x20) == 'u' &&
         (name[2] | 0x20) == 'l';
}

std::optional<FileFacts> PathFacts(const std::string& path) {
  if (NamesNullDevice(path)) {
    FileFacts facts;
    facts.kind = FileKind::Device;
    facts.nullDevice = true;
    return facts;
  }
  const HANDLE handle = OpenToAsk(path);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = LastErrno();
    return std::nullopt;
  }
  std::optional<FileFacts> facts = FactsOfHandle(handle);
  CloseHandle(handle);
  return facts;
}

std::optional<FileFacts> DescriptorFacts(int fd) {
  const HANDLE handle = HandleOf(fd);
  if (!UsableHandle(handle)) {
    errno = EBADF;
    return std::nullopt;
  }
  return FactsOfHandle(handle);
}

bool OpenForWriting(int fd) {
  const HANDLE handle = HandleOf(fd);
  if (!UsableHandle(handle)) return false;
  PUBLIC_OBJECT_BASIC_INFORMATION info{};
  if (NtQueryObject(handle, ObjectBasicInformation, &info, sizeof info, nullptr) != 0) return true;
  return (info.GrantedAccess & (FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}

int OpenForReading(const std::string& path) { return OpenRuntimeFile(path, _O_RDONLY); }

// A descriptor the runtime opened waits in its reads.
void AwaitInput(int) {}

void SplitPath(std::string_view path, std::string& folder, std::string& name) {
  const size_t separator = path.find_last_of("/\\");
  const bool drive = path.size() >= 2 && path[1] == ':';
  size_t folderEnd = 0, nameStart = 0;
  if (separator == std::string_view::npos) {
    // "C:x" is x in drive C's current folder.
    folderEnd = nameStart = drive ? 2 : 0;
  } else {
    nameStart = separator + 1;
    // A root keeps its separator: "\x", "C:\x".
    folderEnd = separator == 0 || (drive && separator == 2) ? separator + 1 : separator;
  }
  folder = folderEnd == 0 ? std::string(".") : std::string(path.substr(0, folderEnd));
  name.assign(path.substr(nameStart));
}

std::string FullPath(const std::string& path) {
  const HANDLE handle = OpenToAsk(path);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::wstring final(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) {
      final.clear();
      break;
    }
    if (length < final.size()) {
      final.resize(length);
      break;
    }
    final.resize(length + 1);
  }
  CloseHandle(handle);
  // "\\?\C:\x" -> "C:\x", "\\?\UNC\host\x" -> "\\host\x".
  if (final.starts_with(L"\\\\?\\UNC\\")) {
    final.replace(0, 8, L"\\\\");
  } else if (final.starts_with(L"\\\\?\\")) {
    final.erase(0, 4);
  }
  return Narrow(final);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  if (!joined.empty() && joined.back() != ':' && !IsSeparator(joined.back())) joined += '\\';
  joined += name;
  return joined;
}

size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

bool NameTaken(const std::string& path) {
  if (GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  errno = LastErrno();
  return false;
}

// Windows' own links are followed by the system where they point somewhere;
// one that points at nothing is written as a name of its own.
std::string DanglingLinkEnd(const std::string& path) { return path; }

std::string NameAsCompared(const std::string&, std::string_view name) {
  std::wstring wide = Widen(name);
  while (!wide.empty() && (wide.back() == L'.' || wide.back() == L' ')) wide.pop_back();
  if (!wide.empty()) CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return Narrow(wide);
}

bool MayWriteIn(const std::string& folder) {
  // Windows' own rules (ACLs) decide at the write; a read-only folder's
  // attribute does not stop files being made in it.
  const DWORD attributes = GetFileAttributesW(Widen(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    errno = LastErrno();
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

int CreateBeside(const std::string& target, std::optional<unsigned>, std::string& temporary) {
  std::string folder, name;
  SplitPath(target, folder, name);
  const bool joined = folder.back() == ':' || IsSeparator(folder.back());
  LARGE_INTEGER seed{};
  QueryPerformanceCounter(&seed);
  auto state = static_cast<uint64_t>(seed.QuadPart) ^ (uint64_t{GetCurrentProcessId()} << 32);
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix(6, 'X');
    for (char& c : suffix) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      c = kLetters[(state >> 33) % (sizeof kLetters - 1)];
    }
    temporary = folder;
    if (!joined) temporary += '\\';
    temporary.append(".").append(name).append(".").append(suffix);
    // Read and write: a video's index is moved to its front by reading it back.
    const int fd = OpenRuntimeFile(temporary, _O_RDWR | _O_CREAT | _O_EXCL);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int CreateExclusive(const std::string& path) {
  return OpenRuntimeFile(path, _O_WRONLY | _O_CREAT | _O_EXCL);
}

int OpenForWritingInPlace(const std::string& path) { return OpenRuntimeFile(path, _O_WRONLY); }

int FlushToDisk(int fd) { return _commit(fd) == 0 ? 0 : errno; }

void* OpenSharedLibrary(const char* name) {
  return reinterpret_cast<void*>(LoadLibraryW(Widen(name).c_str()));
}

void* SharedLibrarySymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string SharedLibraryError() { return "Windows error " + std::to_string(GetLastError()); }

// The runtime's descriptors have no positioned reads and writes: the file's
// one position is set first (each output has its own descriptor).
int WriteAllAt(int fd, const void* bytes, size_t count, int64_t offset) {
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return errno;
  const auto* from = static_cast<const char*>(bytes);
  while (count > 0) {
    const unsigned part = static_cast<unsigned>(std::min<size_t>(count, 1u << 30));
    const int written = _write(fd, from, part);
    if (written < 0) return errno;
    from += written;
    count -= static_cast<size_t>(written);
  }
  return 0;
}

int64_t ReadAt(int fd, void* bytes, size_t count, int64_t offset) {
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return _read(fd, bytes, static_cast<unsigned>(std::min<size_t>(count, 1u << 30)));
}

int MoveIntoPlace(const std::string& from, const std::string& to) {
  if (MoveFileExW(Widen(from).c_str(), Widen(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
    return 0;
  }
  return LastErrno();
}

int MoveToFreeName(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING a name that is taken stays as it was.
  if (MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0) return 0;
  return LastErrno();
}

std::string UserFolder(UserFolderKind kind) {
  const KNOWNFOLDERID* id = &FOLDERID_RoamingAppData;  // %APPDATA%
  if (kind == UserFolderKind::State) id = &FOLDERID_LocalAppData;
  if (kind == UserFolderKind::Pictures) id = &FOLDERID_Pictures;
  PWSTR path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(*id, 0, nullptr, &path) == S_OK) folder = Narrow(path) + "\\orbilux";
  CoTaskMemFree(path);
  return folder;
}

std::string UserFile(UserFolderKind kind, std::string_view name) {
  const std::string folder = UserFolder(kind);
  return folder.empty() ? folder : JoinPath(folder, name);
}

std::string UserFileText(UserFolderKind kind, std::string_view name) {
  std::string file = "orbilux";
  if (!name.empty()) file.append("\\").append(name);
  switch (kind) {
    case UserFolderKind::Settings: return std::string("%APPDATA%\\").append(file);
    case UserFolderKind::State: return std::string("%LOCALAPPDATA%\\").append(file);
    case UserFolderKind::Pictures: return file.append(" in the Pictures folder");
  }
  return file;
}

void SetEnvironmentDefault(const char* name, const char* value) {
  if (std::getenv(name) == nullptr) _putenv_s(name, value);
}

bool DisplayNamed() { return true; }

bool GpuReachable() {
  // The primary display's adapter says when it is Windows' own driver for
  // hardware without one of its own, which draws Direct3D in software.
  DISPLAY_DEVICEW device{};
  device.cb = sizeof device;
  for (DWORD index = 0; EnumDisplayDevicesW(nullptr, index, &device, 0) != 0; ++index) {
    if ((device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) == 0) continue;
    return std::wcsstr(device.DeviceString, L"Microsoft Basic") == nullptr;
  }
  return true;
}

// Windows has no signals a host answers itself, and nothing polls for them.
void BeginStopSignals(std::span<const int> /*heard*/) {
  gPending = 0;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void EndStopSignals() { SetConsoleCtrlHandler(OnConsoleEvent, FALSE); }

int StopSignalPending() { return gPending; }

int SignalWakeFd() { return -1; }

int TakeSignal() { return 0; }

bool ReaderGone(int error) {
  if (error == EPIPE) return true;
  const DWORD why = GetLastError();
  return error == EINVAL &&
         (why == ERROR_NO_DATA || why == ERROR_BROKEN_PIPE || why == ERROR_PIPE_NOT_CONNECTED);
}

int EndBySignal(int signal) { return 128 + signal; }

}  // namespace orbilux::os
