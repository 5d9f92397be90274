#pragma once
// The generator's small INI reader. A file is read into one string in which
// every line is followed by a NUL; sections, keys and values are found by
// case-insensitive text search:
//  - the key is any text fragment after the section header (in a key, a value
//    or a comment), the first match wins, so a key contained in a longer one
//    ("Clouds" in "CloudScaleX") must stand before it in a section;
//  - the search stops at the next "[" of the text;
//  - the value runs from the first "=" after the match to the line end, with
//    blanks trimmed.

#include <cstdint>
#include <string>
#include <vector>

// The largest INI file that is read: 16 MiB, thousands of times the
// shipped presets.ini and palette.ini (a few KiB each). A larger one is
// refused unread, so a huge file in its place costs neither memory nor
// time.
inline constexpr uint64_t kMaxIniFileBytes = uint64_t{16} << 20;

// The INI text of the file: every line (LF ends it, CR dropped, NUL ends it
// too) followed by one NUL. "" when the file cannot be opened, is no
// regular file (a FIFO is refused without waiting), is larger than
// kMaxIniFileBytes or memory runs out.
std::string ReadTextFile(const std::string& path);

// ReadTextFile for a configuration file the generator needs (presets,
// palettes): when it is missing, no readable regular file, not text
// (control characters other than tab, line ends, form feed and the DOS
// end-of-file mark) or without any "[...]" section, the line "ERROR: Cannot
// read <path>: <reason>, using the built-in defaults" goes where the user
// looks (platform::ReportError: standard error and the program's status
// bar), once per file and reason for the run, and the text is "" (every
// value then takes its default). The reason is the system's message, "not a
// regular file", "larger than 16 MiB" (kMaxIniFileBytes), "not enough
// memory", "not a text file" or "no [section] in it". An empty file is no
// error.
std::string ReadConfigFile(const std::string& path);

// The value of key in section of text; the default when the section, the key
// (before the next "["), its "=" or its line end is missing, or the value is
// empty.
std::string ReadIniValue(const std::string& section, const std::string& key, const std::string& def,
                         const std::string& text);

// The names between "[" and "]" in order, written to names[1], names[2], ...
// (entry 0 unused, the vector grown as needed); returns the count as text.
std::string ListIniSections(const std::string& text, std::vector<std::string>& names);
