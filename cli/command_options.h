// The programs' command line, read the same way by each: long options before any operand,
// "--" to end them, -h/--help and -V/--version for every program.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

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

// The options that choose the host a program runs on, and where they are set.
extern std::optional<std::string> DoorOption;      // --door
extern std::optional<std::string> DropFileOption;  // --dropfile PATH
extern std::optional<std::string> NodeOption;      // --node N
extern std::optional<std::string> TelnetOption;    // --telnet
extern std::optional<std::string> NoTelnetOption;  // --no-telnet
extern std::optional<std::string> CharsetOption;   // --charset cp437|utf8
extern std::optional<std::string> IceOption;       // --ice
extern std::optional<std::string> IdleOption;      // --idle MINUTES
extern std::optional<std::string> LogOption;       // --log FILE
extern const std::span<const CommandOption> HostOptions;

// The version of the release pack the programs come from.
std::string_view PackVersion();

// Reads the arguments after the program's name into the options and operands. Returns -1 when
// the program is to run; otherwise the exit status, having printed the help or the version (0)
// or a one-line error on stderr (2).
int ReadCommandLine(const CommandLine& line, std::span<char* const> arguments,
                    std::vector<std::string>& operands);

}  // namespace pc
