/*
 * Turns a program's argument list into stored option values and a list of operands, or into an
 * exit status with the message already printed. Both public overloads hand over to one parser,
 * which looks a name up in the program's own options and then in the host table; without host
 * options that table is empty. Values are written through the pointers the tables carry, and
 * nothing is reset first, so the optionals should be empty before a call. Reading stops at the
 * first mistake, and what was stored before it stays.
 */
#include "cli/command_options.h"

#include <array>
#include <cstdio>
#include <filesystem>

#include "cli/printable.h"

namespace cli {

namespace {

using HostOptionTable = std::array<CommandOption, 9>;

// The host options, each given into its member of values.
HostOptionTable HostOptionsInto(HostOptions& values) {
  // The rows point into values, so the table must not outlive it. A new row needs the array's size
  // raised with it; a size too large would leave a row with a null pointer.
  return {{
      {"--door", "", "run as a BBS door on standard input and output", &values.door},
      {"--dropfile", "PATH", "as --door, the caller from the board's drop file PATH",
       &values.dropFile},
      {"--node", "N", "as --door, the caller on node N (without a drop file)", &values.node},
      {"--telnet", "", "as --door, the connection speaks telnet", &values.telnet},
      {"--no-telnet", "", "as --door, the connection never gets telnet commands", &values.noTelnet},
      {"--charset", "SET", "as --door, the caller's characters: cp437 or utf8 (else asked)",
       &values.charset},
      {"--ice", "", "as --door, the caller's terminal takes iCE colour", &values.ice},
      {"--idle", "MINUTES", "as --door, end after MINUTES without a key (5; 0 never)",
       &values.idle},
      {"--log", "FILE", "as --door, append the sysop's log line to FILE", &values.log},
  }};
}

// Negative, so that it can't be confused with an exit status: 0 after help or version, 2 after a
// mistake.
constexpr int Run = -1;
constexpr int UsageError = 2;

// What is refused quotes the command line, which may hold anything.
int Refuse(const CommandLine& line, const std::string& what) {
  // A string_view need not end in a null byte, so the program's name is printed with its length as
  // the precision.
  std::fprintf(stderr, "%.*s: %s (see %.*s --help)\n", static_cast<int>(line.program.size()),
               line.program.data(), Printable(what).c_str(), static_cast<int>(line.program.size()),
               line.program.data());
  return UsageError;
}

void PrintHelpLine(std::string_view left, std::string_view help) {
  std::printf("  %-22.*s %.*s\n", static_cast<int>(left.size()), left.data(),
              static_cast<int>(help.size()), help.data());
}

void PrintHelp(const CommandLine& line, std::span<const CommandOption> hostOptions) {
  std::string usage = "Usage: " + std::string(line.program) + " [OPTION]...";
  if (!line.operands.empty()) usage += " " + std::string(line.operands);
  std::printf("%s\n%.*s\n\nOptions:\n", usage.c_str(), static_cast<int>(line.summary.size()),
              line.summary.data());
  for (auto options : {line.options, hostOptions}) {
    for (const CommandOption& option : options) {
      std::string left(option.name);
      if (!option.valueName.empty()) left += " " + std::string(option.valueName);
      PrintHelpLine(left, option.help);
    }
  }
  PrintHelpLine("-h, --help", "show this help and exit");
  PrintHelpLine("-V, --version", "show the version and exit");
}

// Only the whole name matches, so a shortened one counts as unknown. The pointer returned leads
// into the table given.
const CommandOption* FindOption(std::span<const CommandOption> options, std::string_view name) {
  for (const CommandOption& option : options)
    if (option.name == name) return &option;
  return nullptr;
}

}  // namespace

std::string_view PackVersion() { return KUV_VERSION; }

namespace {

int ReadOptions(const CommandLine& line, std::span<char* const> arguments,
                std::vector<std::string>& operands, std::span<const CommandOption> hostOptions) {
  size_t i = 0;
  for (; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (argument == "--") {
      ++i;
      break;
    }
    // The first operand ends the options, so that an operand may begin with a dash.
    if (argument.size() < 2 || argument[0] != '-') break;
    // Split at the first equals sign: --folder=x=y gives the name --folder and the value x=y.
    // Without one, equals is npos and the name is the whole argument.
    auto equals = argument.find('=');
    std::string_view name = argument.substr(0, equals);
    const CommandOption* option = FindOption(line.options, name);
    // The program's own option goes first and would hide a host option of the same name.
    if (option == nullptr) option = FindOption(hostOptions, name);
    bool help = name == "--help" || name == "-h";
    bool version = name == "--version" || name == "-V";
    bool builtIn = help || version;
    if (!builtIn && option == nullptr)
      return Refuse(line, "unknown option '" + std::string(name) + "'");
    bool takesValue = option != nullptr && !option->valueName.empty();
    // Checked before help and version are acted on, so --help=me is a mistake and prints no help.
    if (!takesValue && equals != std::string_view::npos)
      return Refuse(line, "option '" + std::string(name) + "' takes no value");
    // Help ends the reading here: arguments after it are not looked at, while a mistake before it
    // has already been refused.
    if (help) {
      PrintHelp(line, hostOptions);
      return 0;
    }
    if (version) {
      std::printf("%.*s (KuV release pack) %.*s\n", static_cast<int>(line.program.size()),
                  line.program.data(), static_cast<int>(PackVersion().size()),
                  PackVersion().data());
      return 0;
    }
    // The option can't be null here, since unknown names were refused and help and version have
    // returned. A value given as a separate word is taken whatever it looks like: --log --ice
    // stores "--ice" as the log's name. An option given twice keeps the later value.
    if (!takesValue) {
      *option->given = std::string();
    } else if (equals != std::string_view::npos) {
      *option->given = std::string(argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      *option->given = std::string(arguments[++i]);
    } else {
      return Refuse(line, "option '" + std::string(name) + "' needs a value " +
                              std::string(option->valueName));
    }
  }
  // Continues at the first operand, just after "--", or at the end when there are none.
  for (; i < arguments.size(); ++i) {
    if (operands.size() == line.operandLimit)
      return Refuse(line, "unexpected argument '" + std::string(arguments[i]) + "'");
    operands.emplace_back(arguments[i]);
  }
  return Run;
}

}  // namespace

int ReadCommandLine(const CommandLine& line, std::span<char* const> arguments,
                    std::vector<std::string>& operands, HostOptions& hostOptions) {
  HostOptionTable table = HostOptionsInto(hostOptions);
  int status = ReadOptions(
      line, arguments, operands,
      line.hostOptions ? std::span<const CommandOption>(table) : std::span<const CommandOption>());
  // The drop file and the log are named from the folder the program starts in, which the program
  // may leave for another (applygen's --apply-dir).
  for (std::optional<std::string>* path : {&hostOptions.dropFile, &hostOptions.log}) {
    // Left alone when the program won't run, and when the path was not given or is empty. If the
    // absolute path can't be made, the one given stays.
    if (status >= 0 || !*path || (*path)->empty()) continue;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(**path, error);
    if (!error) *path = absolute.string();
  }
  return status;
}

int ReadCommandLine(const CommandLine& line, std::span<char* const> arguments,
                    std::vector<std::string>& operands) {
  return ReadOptions(line, arguments, operands, {});
}

}  // namespace cli
