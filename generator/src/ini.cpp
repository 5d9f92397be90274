#include "generator/ini.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/text_file.h"

using platform::Instr;
using platform::Trim;
using platform::Upper;

namespace {

std::string ReadLines(platform::TextReader& reader) {
  std::string text;
  while (!reader.Eof()) {
    text += reader.ReadLine();
    text += '\0';
  }
  return text;
}

}  // namespace

std::string ReadTextFile(const std::string& path) {
  platform::TextReader reader(path);
  if (!reader.IsOpen()) return "";
  return ReadLines(reader);
}

std::string ReadConfigFile(const std::string& path) {
  // Only a regular file is read: a folder or a pipe in its place would read
  // as empty or never end.
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    platform::TextReader reader(path);
    if (reader.IsOpen()) return ReadLines(reader);
  }
  static std::mutex mutex;
  static std::set<std::string> said;
  std::lock_guard<std::mutex> lock(mutex);
  // Keyed by the full path: the same name in another folder is another file.
  if (said.insert(platform::CurrentDir() + "/" + path).second) {
    std::fprintf(stderr, "ERROR: Cannot read %s, using the built-in defaults\n", path.c_str());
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
