#include "generator/ini.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "platform/error_report.h"
#include "platform/files.h"
#include "platform/text.h"

using platform::Instr;
using platform::Trim;
using platform::Upper;

namespace {

// The INI text of a file's bytes, line by line as the platform's text
// reader gives them: LF or NUL ends a line, CR is dropped, each line is
// followed by one NUL.
std::string IniText(const std::vector<uint8_t>& bytes) {
  std::string text;
  text.reserve(bytes.size() + 1);
  bool in_line = false;
  for (const uint8_t b : bytes) {
    if (b == '\n' || b == 0) {
      text += '\0';
      in_line = false;
    } else {
      in_line = true;
      if (b != '\r') text += static_cast<char>(b);
    }
  }
  if (in_line) text += '\0';
  return text;
}

// Why a configuration file's bytes give no settings at all, or "" when they
// may. Control characters (other than tab, line ends, form feed and the DOS
// end-of-file mark) mean binary data; without any "[" ... "]" no section
// can be found. An empty file is no fault: it just sets nothing.
std::string ConfigFault(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return "";
  for (const uint8_t b : bytes) {
    const bool control = b < 0x20 || b == 0x7F;
    if (control && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A) return "not a text file";
  }
  const auto open = std::find(bytes.begin(), bytes.end(), uint8_t{'['});
  if (open == bytes.end() || std::find(open, bytes.end(), uint8_t{']'}) == bytes.end()) {
    return "no [section] in it";
  }
  return "";
}

// The INI text of the file, or "" with `why` set to the reason when it
// cannot be read or made.
std::string ReadIniText(const std::string& path, std::string* why, bool check) {
  try {
    std::vector<uint8_t> bytes;
    if (!platform::ReadFileBytes(path, &bytes, why, kMaxIniFileBytes)) {
      if (why->empty()) *why = "cannot be read";
      return "";
    }
    if (check) {
      *why = ConfigFault(bytes);
      if (!why->empty()) return "";
    }
    return IniText(bytes);
  } catch (const std::bad_alloc&) {
    *why = "not enough memory";
    return "";
  }
}

}  // namespace

std::string ReadTextFile(const std::string& path) {
  std::string why;
  return ReadIniText(path, &why, false);
}

std::string ReadConfigFile(const std::string& path) {
  // Only a regular file is read (a folder or a pipe in its place would read
  // as empty or never end), and only one that holds sections as text.
  std::string why;
  std::string text = ReadIniText(path, &why, true);
  if (why.empty()) return text;
  static std::mutex mutex;
  static std::set<std::string> said;
  std::lock_guard<std::mutex> lock(mutex);
  // Keyed by the full path: the same name in another folder is another file.
  if (said.insert(platform::CurrentDir() + "/" + path + "\n" + why).second) {
    platform::ReportError("ERROR: Cannot read " + path + ": " + why + ", using the built-in defaults");
  }
  return "";
}

std::string ReadIniValue(const std::string& section, const std::string& key, const std::string& def,
                         const std::string& text) {
  const std::string upper = Upper(text);
  std::string header = "[";  // appended step by step: GCC 12 misreads "[" + s + "]" at -O3
  header += Upper(Trim(section));
  header += ']';
  const std::string k = Upper(Trim(key));
  const int a = Instr(upper, header, 1);
  if (a == 0) return def;
  // From the character after the line end that follows the header.
  const int from = a + static_cast<int>(header.size()) + 1;
  const int b = Instr(upper, k, from);
  if (b == 0) return def;
  const int c = Instr(upper, "[", from);
  if (c != 0 && b > c) return def;  // only found in a later section
  const int d = Instr(upper, "=", b + 1);
  if (d == 0) return def;
  const int e = Instr(upper, std::string(1, '\0'), d + 1);
  if (e == 0) return def;
  const std::string value = Trim(platform::Mid(text, d + 1, e - d - 1));
  return value.empty() ? def : value;
}

std::string ListIniSections(const std::string& text, std::vector<std::string>& names) {
  int count = 0;
  int pos = 1;
  for (;;) {
    const int open = Instr(text, "[", pos);
    if (open == 0) break;
    const int close = Instr(text, "]", open + 1);
    if (close == 0) break;
    ++count;
    if (names.size() <= static_cast<size_t>(count)) names.resize(static_cast<size_t>(count) + 1);
    names[static_cast<size_t>(count)] = platform::Mid(text, open + 1, close - open - 1);
    pos = close + 2;
  }
  return std::to_string(count);
}
