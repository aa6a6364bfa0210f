// The programs' command line, read the same way by each: long options before any operand,
// "--" to end them, -h/--help and -V/--version for every program.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct CommandOption {
  std::string_view name;       // "--apply-dir"
  std::string_view valueName;  // "DIR" for an option that takes a value; empty for a switch
  std::string_view help;
  // Set when the option is given: its value, or empty for a switch.
  std::optional<std::string>* given;
};

struct CommandLine {
  std::string_view program;   // the name --help and the error lines use
  std::string_view summary;   // one line of what the program does
  std::string_view operands;  // the operands' synopsis, such as "[ART-FILE]"; empty for none
  size_t operandLimit;        // how many operands it takes at most
  std::span<const CommandOption> options;
  bool hostOptions = false;  // takes HostOptions too: the programs that run on a host
};

// The options that choose the host a program runs on and how it runs as a door, as main read
// them.
struct HostOptions {
  std::optional<std::string> door;      // --door
  std::optional<std::string> dropFile;  // --dropfile PATH
  std::optional<std::string> node;      // --node N
  std::optional<std::string> telnet;    // --telnet
  std::optional<std::string> noTelnet;  // --no-telnet
  std::optional<std::string> charset;   // --charset cp437|utf8
  std::optional<std::string> ice;       // --ice
  std::optional<std::string> idle;      // --idle MINUTES
  std::optional<std::string> log;       // --log FILE
};

// The version of the release pack the programs come from.
std::string_view PackVersion();

// Reads the arguments after the program's name into the options, the host's options (for a line
// that takes them) and operands. Returns -1 when the program is to run; otherwise the exit status,
// having printed the help or the version (0) or a one-line error on stderr (2).
int ReadCommandLine(const CommandLine& line, std::span<char* const> arguments,
                    std::vector<std::string>& operands, HostOptions& hostOptions);
// The same for a line that takes no host options.
int ReadCommandLine(const CommandLine& line, std::span<char* const> arguments,
                    std::vector<std::string>& operands);

}  // namespace cli
