// The emulated PC: text video memory, cursor, video mode, the VGA's DAC and ports, the BIOS
// keyboard buffer, the frame and timer clocks, the timer interrupt, Ctrl-Break and program end.
// It knows nothing of the programs that run on it.
#pragma once
#include "clock.h"
#include "keyboard.h"
#include "program.h"
#include "vga_colour.h"
#include "video.h"
