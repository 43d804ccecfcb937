#pragma once
// Standard output and error of kestrel-cli. A command writes its output with
// printf, fwrite or std::cout and returns; main() then tells whether every
// byte reached standard output. A failed write (a full disk, /dev/full, a
// closed standard output) is said once on stderr with its reason and gives
// kExitWriteFailed, whatever the command wrote before.

namespace kestrel::cli {

// The first thing main() does: a closed standard stream gets /dev/null in
// its place (standard output read-only, so that a write to it fails with
// "Bad file descriptor"), so that no file the program opens later takes its
// number and receives output or messages; stdout (and std::cout) then write
// through a stream that keeps the reason of the first failed write.
void PrepareStandardStreams();

// Flushes standard output. Returns code when everything was written;
// otherwise prints "kestrel-cli: cannot write to standard output: REASON" and
// returns kExitWriteFailed (code when that is already a failure of its own).
int FinishStandardOutput(int code);

}  // namespace kestrel::cli
