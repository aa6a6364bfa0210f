// kuv_packer <art.ans> <output.cpp> <CppSymbol> [--exact-blanks] [--set NAME=value]...
// Packs an art source into a C++ source that defines `extern const toolkit::PackedScreen
// CppSymbol`, in the namespace the symbol names (applygen::TitleImage) where it names one.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/packer/art_source.h"
#include "tools/packer/screen_encoder.h"

namespace tools::packer {

namespace {

// Binary mode keeps CR, LF and Ctrl-Z as they are in the file. The error leaves out the path
// because Main puts the source's name before the message.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PackError("cannot read the art source");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string CppSource(const std::string& source, const std::string& symbol,
                      const std::vector<uint8_t>& bytes, int cells) {
  // Splits at the last "::", so a::b::Title goes into namespace a::b as Title, and a symbol
  // without one stays in the global namespace.
  size_t last = symbol.rfind("::");
  std::string space = last == std::string::npos ? "" : symbol.substr(0, last);
  std::string name = last == std::string::npos ? symbol : symbol.substr(last + 2);
  std::ostringstream out;
  out << "// Packed from " << source << " by kuv_packer at build time.\n"
      << "#include \"toolkit/packed_screen.h\"\n\n";
  if (!space.empty()) out << "namespace " << space << " {\n\n";
  out << "namespace {\n"
      << "// " << cells << " cells painted.\n"
      << "constexpr uint8_t Bytes[" << bytes.size() << "] = {";
  for (size_t i = 0; i < bytes.size(); ++i)
    out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(bytes[i]) << ",";
  // A const object at namespace scope has internal linkage by default; the extern declaration
  // before the definition lets other sources link to it.
  out << "\n};\n}  // namespace\n\n"
      << "extern const toolkit::PackedScreen " << name << ";\n"
      << "const toolkit::PackedScreen " << name << "{Bytes, " << bytes.size() << "};\n";
  if (!space.empty()) out << "\n}  // namespace " << space << "\n";
  return out.str();
}

}  // namespace

// Returns 2 for too few arguments, 1 for a PackError and 0 once the output is written.
// Substitution, parsing and encoding all finish before the output is opened.
int Main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: kuv_packer <art.ans> <output.cpp> <CppSymbol> [--exact-blanks] "
                 "[--set NAME=value]...\n";
    return 2;
  }
  std::string source = argv[1];
  try {
    Settings settings;
    EncodeOptions options;
    for (int i = 4; i < argc; ++i) {
      std::string argument = argv[i];
      if (argument == "--exact-blanks") {
        options.exactBlanks = true;
      } else if (argument == "--set" && i + 1 < argc) {
        std::string pair = argv[++i];
        // The first '=' splits the pair, so a value may be empty or hold more of them: A=b=c sets
        // A to b=c. A name given twice keeps its last value.
        size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0)
          throw PackError("--set wants NAME=value, not \"" + pair + "\"");
        settings[pair.substr(0, equals)] = pair.substr(equals + 1);
      } else {
        throw PackError("unknown argument \"" + argument + "\"");
      }
    }
    ArtGrid grid = ParseArt(SubstituteSettings(ReadFile(source), settings));
    std::vector<uint8_t> bytes = EncodeScreen(grid, options);
    if (bytes.size() > 0xFFFF) throw PackError("the packed image exceeds 65,535 bytes");
    int cells = 0;
    // Cells the art did not write are left out of this count, which goes into a comment of the
    // output.
    for (const ArtCell& cell : grid) cells += cell.written ? 1 : 0;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << CppSource(source, argv[3], bytes, cells);
    // Flushing here brings out a write error while it can still be reported.
    if (!out.flush()) throw PackError(std::string("cannot write ") + argv[2]);
  } catch (const PackError& error) {
    std::cerr << "kuv_packer: " << source << ": " << error.what() << "\n";
    // An older output goes too, so a failed run doesn't leave one behind that looks current.
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}

}  // namespace tools::packer

int main(int argc, char** argv) { return tools::packer::Main(argc, argv); }
