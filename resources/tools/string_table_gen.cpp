// Turns the string table's .tsv files into a sorted C++ array.
// Line format: id, one tab, text. "\n", "\t" and "\\" in the text are escapes; lines that start
// with "#" and blank lines are skipped. An id given twice with different texts is an error.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'n') { out += '\n'; ++i; continue; }
      if (next == 't') { out += '\t'; ++i; continue; }
      if (next == '\\') { out += '\\'; ++i; continue; }
    }
    out += text[i];
  }
  return out;
}

std::string CLiteral(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7F || c == '?') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: string_table_gen OUT.cpp [TABLE.tsv...]\n";
    return 2;
  }
  std::map<int, std::string> entries;
  for (int a = 2; a < argc; ++a) {
    std::ifstream in(argv[a]);
    if (!in) {
      std::cerr << argv[a] << ": cannot open\n";
      return 1;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      const size_t tab = line.find('\t');
      int id = 0;
      try {
        size_t used = 0;
        id = std::stoi(line.substr(0, tab), &used);
        if (tab == std::string::npos || used != tab) throw std::invalid_argument("id");
      } catch (const std::exception&) {
        std::cerr << argv[a] << ":" << lineNo << ": expected id<TAB>text\n";
        return 1;
      }
      // Areas share some texts ("None"); the same id with the same text is fine.
      const std::string text = Unescape(line.substr(tab + 1));
      const auto [it, added] = entries.emplace(id, text);
      if (!added && it->second != text) {
        std::cerr << argv[a] << ":" << lineNo << ": string id " << id << " given twice with different texts\n";
        return 1;
      }
    }
  }
  std::ofstream out(argv[1]);
  out << "// Generated from resources/strings/*.tsv; do not edit.\n"
         "#include \"core/string_table_entry.h\"\n\n"
         "namespace core {\n\n"
         "const StringTableEntry kStringTable[] = {\n";
  for (const auto& [id, text] : entries) out << "    {" << id << ", " << CLiteral(text) << "},\n";
  if (entries.empty()) out << "    {-1, \"\"},\n";
  out << "};\n\nconst unsigned kStringTableSize = " << entries.size() << ";\n\n}  // namespace core\n";
  return out ? 0 : 1;
}
