#pragma once
// The tools' wait for a key press in the console.

// Waits for one key on standard input and returns. On a terminal a single
// key is enough (no Return needed); from a pipe or file it reads one byte.
// The end of input or a read error ends the wait as well, so a program
// without a terminal never hangs here.
void WaitConsoleKey();
