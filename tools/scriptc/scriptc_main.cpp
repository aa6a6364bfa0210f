// scriptc <script.txt> <output.cpp> <Symbol>: compiles a speech script into the C++ table
// `const SpeechScript <Symbol>` (newsview/speech_script.h).
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/scriptc/script_compiler.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: scriptc <script.txt> <output.cpp> <Symbol>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  std::string table;
  try {
    // Compiling comes before the output file is opened, so a refused script neither creates nor
    // truncates it.
    table = tools::scriptc::TableEntries(tools::scriptc::CompileScript(source.str()));
  } catch (const tools::scriptc::ScriptError& error) {
    std::cerr << argv[1] << ":" << error.line << ": " << error.what() << "\n";
    return 1;
  }
  // A qualified symbol (newsview::NewsScript) is defined in its namespace.
  std::string symbol = argv[3];
  // Splits at the last "::": "newsview::NewsScript" gives the namespace "newsview" and the name
  // "NewsScript", and "a::b::C" gives "a::b" and "C". Without "::" the namespace is empty and no
  // namespace lines are written.
  size_t last = symbol.rfind("::");
  std::string space = last == std::string::npos ? "" : symbol.substr(0, last);
  std::string name = last == std::string::npos ? symbol : symbol.substr(last + 2);
  std::ofstream out(argv[2], std::ios::binary);
  out << "// Compiled by scriptc from " << argv[1] << "; edit that file, not this one.\n"
      << "#include \"newsview/speech_script.h\"\n\n";
  if (!space.empty()) out << "namespace " << space << " {\n\n";
  out << "namespace {\n"
      << "constexpr ScriptStep " << name << "Steps[] = {\n"
      << table << "};\n"
      << "}  // namespace\n\n"
      << "const SpeechScript " << name << "{" << name << "Steps};\n";
  if (!space.empty()) out << "\n}  // namespace " << space << "\n";
  // Closing flushes the buffer, so the check below sees late write errors as well as a failed
  // open.
  out.close();
  if (!out) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
