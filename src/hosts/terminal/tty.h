// The terminal the program runs in: raw mode, the alternate screen, and the
// signals that must leave it as it was found, whichever way the program ends.
// One terminal per process: the state lives where signal handlers reach it.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/error.h"

namespace orbilux::tty {

// Saves the terminal's settings, opens it for non-blocking reads and writes
// and installs the handlers of the signals that end the process, which leave
// the terminal as it was found (those the host answers are HostSignals'). Changes nothing the user
// can see. A terminal that cannot be used is a Usage error, as having none is (then nothing is left
// changed).
Status Open();
// Closes what Open opened and puts the signal handlers back (after Leave).
void Close();

// What is written on entering and leaving (alternate screen, cursor, ...),
// and what ends a frame that was cut off, written before the leave sequence
// while a frame is open. Kept in fixed buffers so that a signal handler can
// write them.
void SetSequences(std::string_view enter, std::string_view leave, std::string_view frameEnd);
// Whether part of a frame went out and the rest did not (yet).
void SetFrameOpen(bool open);
// Raw mode (no echo, no line editing; Ctrl-C and Ctrl-Z still signal) and the
// enter sequence. False when the terminal refused the settings.
bool Enter();
// The leave sequence, waiting a bounded time for the terminal to take it,
// and the saved settings; does nothing when not entered. Safe in a signal
// handler.
void Leave();
bool Entered();
// True when the terminal did not take the last leave sequence in time (and
// no enter sequence since): it stopped reading, and anything more written to
// it could wait for good.
bool Stalled();

int InputFd();
int OutputFd();

// Terminal size in cells and, where the terminal tells it, in pixels.
struct Size {
  int columns = 80, rows = 24;
  int pixelWidth = 0, pixelHeight = 0;
};
Size QuerySize();

// Writes all bytes, waiting at most `timeoutMillis` in all for the terminal
// to take them. Safe in a signal handler. False when they did not all go.
bool WriteAll(const char* data, size_t length, int timeoutMillis);

}  // namespace orbilux::tty
