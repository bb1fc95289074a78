// The terminal the program runs in: raw mode, the alternate screen, and the
// signals that must leave it as it was found, whichever way the program ends.
// One terminal per process: the state lives where signal handlers reach it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orbilux::tty {

// Saves the terminal's settings, opens it for non-blocking reads and writes
// and installs the signal handlers. Changes nothing the user can see.
// Returns an empty text, or why it failed (then nothing is left changed).
[[nodiscard]] std::string Open();
// Closes what Open opened and puts the signal handlers back (after Leave).
void Close();

// What is written on entering and leaving (alternate screen, cursor, ...).
// Kept in fixed buffers so that a signal handler can write them.
void SetSequences(std::string_view enter, std::string_view leave);
// Raw mode (no echo, no line editing; Ctrl-C and Ctrl-Z still signal) and the
// enter sequence. False when the terminal refused the settings.
bool Enter();
// The leave sequence and the saved settings; does nothing when not entered.
// Safe in a signal handler.
void Leave();
bool Entered();

int InputFd();
int OutputFd();
int SignalFd();  // readable when a signal came: read it with TakeSignal

// The next signal that came, or 0 when none is left.
int TakeSignal();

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
