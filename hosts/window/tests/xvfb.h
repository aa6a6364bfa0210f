// A private X server for the window tests: Xvfb on a display number it picks itself.
#pragma once
#include <sys/types.h>

#include <string>

namespace hosts::window_test {

class Xvfb {
 public:
  // Starts Xvfb and sets DISPLAY to it; Running() tells whether that worked.
  Xvfb();
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  bool Running() const { return pid_ > 0; }
  const std::string& Why() const { return why_; }

 private:
  pid_t pid_ = -1;
  std::string why_;
};

}  // namespace hosts::window_test
