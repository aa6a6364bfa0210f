// The screens the screenshot tool takes: each is made on the headless host, as the programs
// would show it, and captured as the VGA shows it at a chosen moment of virtual time.
#pragma once
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "hosts/picture/vga_picture.h"

namespace tools::screenshot {

// A key word for the run, typed ahead (at 0) or arriving at a moment of virtual time.
struct TimedKey {
  pc::Nanoseconds at;
  uint16_t keyword;
};

// An art source (.ans, as the packer reads it) packed and unpacked onto a black screen.
pc::ShownScreen ScreenOfArtSource(const std::string& source);
// The program's screen at virtual time at; a program that has ended by then leaves its last.
pc::ShownScreen ScreenOfRun(void (*program)(), pc::Nanoseconds at,
                            const std::vector<TimedKey>& keys);

}  // namespace tools::screenshot
