// Reading a whole input the program takes in one piece (a key script, the
// script a link is made of) under a size bound checked while it is read: a
// huge file is refused without being read, and an endless one (a device, a
// pipe that never ends) once the bound is passed, never grown without end.
#pragma once

#include <cstddef>
#include <string>

#include "common/error.h"
#include "os/os.h"

namespace orbilux {

// The bytes of the file `path`, or of standard input for "-", if there are
// at most `limit` of them. A named file must be a regular file: a directory,
// a named pipe, a device or a socket is refused at once, without a wait for a
// writer and without a byte read. Standard input may be anything readable.
// An error is of the Usage kind and says only why ("it is a directory", "it
// is larger than 64 MiB", "No such file or directory"): the caller says what
// could not be read.
Result<std::string> ReadBounded(const std::string& path, size_t limit);

// The bytes of `fd`, read to its end, if there are at most `limit` of them.
// Waits for a descriptor that is not ready.
Result<std::string> ReadBoundedFrom(int fd, size_t limit);

// Why a file of `kind` is not read or written as a regular one: "it is a
// directory", "it is a named pipe", "it is a device", "it is a socket".
const char* NotRegularReason(os::FileKind kind);

// A size as the messages give it: "64 MiB", "16 KiB", "9 bytes".
std::string SizeText(size_t bytes);

}  // namespace orbilux
